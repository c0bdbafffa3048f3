#pragma once
// TIFF pages that only libtiff's RGBA converters render (YCbCr, CMYK, Lab,
// LogLuv, planes, alpha, 16-bit and odd depths), decoded into the page a few
// rows at a time. TIFFRGBAImageGet would decode a whole strip beside an RGBA
// raster of it, and a page stored in one strip would cost its pixels three
// to four times over; here the converters are fed from scanlines (from
// tiles, a tile at a time) that we read ourselves, so that beside the page
// lie only a group of rows and, for a tiled page, one tile. Where libtiff
// hands out no scanlines of a page (see readsScanlines), one strip.

#include "tiff_handle.h"

#include <imagekit/error.h>
#include <imagekit/image.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace imagekit::detail {

// Another handle on the same page, for reading one of its planes.
using TiffOpener = std::function<Result<std::unique_ptr<Tiff>>()>;

// Whether libtiff renders the current directory, with its reason when not.
Status checkRgba(Tiff& tiff);

// Bytes the road keeps beside the page while it reads the current directory.
uint64_t rgbaWorkingBytes(Tiff& tiff);

// Decodes the current directory into `image` (24 bits, the directory's
// size), each row where the file stores it: turning the page upright is
// left to the caller.
Status readRgba(Tiff& tiff, const TiffOpener& again, Image& image);

} // namespace imagekit::detail
