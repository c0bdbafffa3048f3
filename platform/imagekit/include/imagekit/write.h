#pragma once
// Writing image files. The format number alone chooses the format and its
// compression; a file name's extension plays no part. A file is replaced only
// when the whole new file has been written beside it (a temporary file in the
// same folder, then a rename), so a failed write leaves the old file as it was.
//
// What each format stores of an Image (1, 4, 8 or 24 bits):
// - BMP: every depth as it is; BmpRle: 8-bit (RLE8) and 4-bit (RLE4) only.
// - TIFF: every depth with LZW, PackBits or none; 8-bit images with the
//   rising or falling grey ramp as grey (min-is-black / min-is-white), other
//   palettes as palette colour; 1-bit black/white as bilevel. Huffman, G3
//   and G4 take 1-bit images only. TIFF JPEG stores grey palettes as 8-bit
//   grey and the rest as RGB.
// - JPEG (and progressive): 1 component when the palette is grey (or black
//   and white), else 3 components; palette images are expanded.
// - PNG: every depth; GIF: 1, 4, 8 bits, and 24 bits of at most 256 colours;
//   PCX and DCX: every depth; TGA: 8 and 24 bits, 1- and 4-bit images as
//   8-bit colour-mapped.
// A depth a format cannot hold fails with UnsupportedImage.

#include <imagekit/error.h>
#include <imagekit/format.h>
#include <imagekit/image.h>
#include <imagekit/read.h>
#include <imagekit_export.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace imagekit {

// The file's bytes in the given format.
IMAGEKIT_EXPORT Result<std::vector<uint8_t>> encodeImage(const Image& image, FormatNumber format);

// Writes the image to path in the given format, replacing any file there.
IMAGEKIT_EXPORT Status saveImage(const std::string& path, const Image& image, FormatNumber format);

// The giving end of writeRows.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Fill `bytes` (header.stride() bytes, Image layout) with row y, counted
    // from the top whatever the order. Returning false ends the write with Stopped.
    virtual bool row(int32_t y, std::span<uint8_t> bytes) = 0;
};

// Writes a page whose rows come from a RowSource, asked for in the given
// order. The header's palette must have 2, 16 or 256 entries for 1, 4, 8 bits.
IMAGEKIT_EXPORT Status writeRows(const std::string& path, FormatNumber format, const ImageHeader& header,
                                 RowOrder order, RowSource& source, const Limits& limits = {});

} // namespace imagekit
