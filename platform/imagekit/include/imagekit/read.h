#pragma once
// Reading image files. A file's format is always found from its content,
// never from its name. Pages count from 0. Every call reads the file whole
// into memory (up to Limits::maxFileBytes) and decodes from there, so no
// decoder can read past its data; a malformed, truncated or oversized file
// fails with an ErrorCode and leaves nothing behind. A page is checked
// against what its coded data can decode to before anything is allocated
// for it: a page its data cannot make fails with Truncated, whatever its
// header declares.
//
// The last file of several pages that was read stays in memory, with where
// each of its pages lies, for as long as it is found unchanged (the same
// file, size, modification and change times, its last change made before
// it was read): reading its pages one call at a time reads and walks it
// once, so that every page of a file costs in proportion to its pages.
//
// Beside the page it returns, a read keeps about a row of the file's
// samples (a row of sampling blocks for subsampled YCbCr), or one tile of a
// tiled TIFF. What stays larger: a JPEG coded in several scans (progressive,
// or one scan a component) keeps every coefficient of the page, two bytes a
// sample, until its last scan; an interlaced PNG with alpha or of 2-bit
// pixels keeps all its rows as libpng lays them out; a YCbCr TIFF of 4 x 4
// blocks on an odd number of blocks across, and a TIFF in the old-style JPEG
// coding (compression 6), keep one strip.
//
// What each format gives (see image.h for the pixel layout):
// - BMP (format::Bmp) and packed DIBs (format::Dib): 1, 4, 8 bits with their
//   colour table; 2 bits as 4; 16, 24, 32 bits (masks honoured) as 24;
//   uncompressed, RLE8, RLE4; 12-, 40-, 52-, 56-, 64-, 108-, 124-byte headers;
//   rows stored top-down or bottom-up.
// - TIFF: every page, in strips or tiles; bilevel, grey, palette at 1, 2, 4,
//   8 bits keep their values (min-is-white as a falling palette), 16-bit grey
//   as 8, RGB as 24, anything else libtiff can render (YCbCr, CMYK, planes)
//   as 24. Whatever the colour model and layout, a page stored in another
//   orientation is turned upright as libtiff's RGBA reader turns it for a
//   top-left raster: by flips alone, so that the orientations that transpose
//   (5 to 8) read as the flips of 1 to 4 and keep their width and height.
// - JPEG: grey as 8-bit grey, colour and CMYK as 24.
// - PNG: palette and grey images keep their depth (2 bits as 4), 16-bit
//   samples become 8, colour becomes 24; transparency is shown over white.
// - GIF: every frame is a page on the logical screen; 1, 4 or 8 bits. A
//   screen far larger than its frame's data could fill is left out: the
//   frame alone is the page, and a warning in the error list says so.
// - PCX, DCX (every page): 1, 4 (bit planes or packed), 8, 24 bits.
// - TGA: colour-mapped and grey as 8 bits, true colour as 24, plain or RLE.
//
// Identification: TIFF, JPEG, PNG, GIF, BMP, DCX and PCX by their
// signatures; a packed DIB by a header whose fields all make sense; TGA,
// which has no signature, by its footer or else by a sound header and
// enough bytes for its pixels.

#include <imagekit/error.h>
#include <imagekit/format.h>
#include <imagekit/image.h>
#include <imagekit_export.h>

#include <cstdint>
#include <span>
#include <string>

namespace imagekit {

struct FileInfo {
    FormatNumber format = format::None;   // kit number with subtype 0, as identified
    FormatNumber encoding = format::None; // the write format of the first page's coding
                                          // (format::TiffG4, format::BmpRle ...), else `format`
    int pageCount = 0;
    ImageHeader firstPage;                // size, depth, palette and resolution of page 0
};

// The format of a file or buffer by its content; UnknownFormat when the kit reads no such format.
IMAGEKIT_EXPORT Result<FormatNumber> identifyFile(const std::string& path, const Limits& limits = {});
IMAGEKIT_EXPORT Result<FormatNumber> identifyMemory(std::span<const uint8_t> data);

// Format, page count and the first page's header, without decoding pixels where the format allows.
IMAGEKIT_EXPORT Result<FileInfo> readFileInfo(const std::string& path, const Limits& limits = {});
IMAGEKIT_EXPORT Result<FileInfo> readInfoFromMemory(std::span<const uint8_t> data, const Limits& limits = {});

// One page decoded into an Image. A missing file gives FileNotFound.
IMAGEKIT_EXPORT Result<Image> loadImage(const std::string& path, int page = 0, const Limits& limits = {});
// The same from bytes in memory: the entry point for fuzzing.
IMAGEKIT_EXPORT Result<Image> loadImageFromMemory(std::span<const uint8_t> data, int page = 0,
                                                  const Limits& limits = {});

enum class RowOrder {
    TopFirst,    // row 0 (the top) first
    BottomFirst, // the last row first, as Windows DIBs and BMP files store them
};

// The receiving end of readPage. Rows are handed out one at a time in the
// order asked for; each holds header.stride() bytes in the Image layout.
class RowSink {
public:
    virtual ~RowSink() = default;
    // Called once, before any row. Returning false stops the read before
    // any pixel is decoded; readPage then fails with Stopped.
    virtual bool header(const ImageHeader& header) = 0;
    // y is the row's index from the top, whatever the order. Returning false
    // stops the read; readPage then fails with Stopped.
    virtual bool row(int32_t y, std::span<const uint8_t> bytes) = 0;
};

// Decodes one page straight into the store's memory (see PixelStore): the
// pixels are written once, where the caller keeps them; bytes the page does
// not set (row padding, pixels a file skips) keep what the store gave. The
// file is read once; the result describes it as readFileInfo does. On a
// failure the store's memory may hold part of the page.
IMAGEKIT_EXPORT Result<FileInfo> loadPageInto(const std::string& path, int page, PixelStore& store,
                                              const Limits& limits = {});

// Reads one page through a RowSink: the header first, then every row. The
// kit may decode the whole page before the first row, within Limits. A sink
// that only wants the header refuses it: nothing is decoded then.
IMAGEKIT_EXPORT Status readPage(const std::string& path, int page, RowOrder order, RowSink& sink,
                                const Limits& limits = {});

} // namespace imagekit
