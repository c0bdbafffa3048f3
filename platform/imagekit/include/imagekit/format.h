#pragma once
// Format numbers of the imaging kit. A format number is the kit's number of a
// file format plus a subtype (the compression variant) times 65536; these are
// the numbers of the image-file library's format tables. Reading identifies a
// file by its content and gives the number with subtype 0; writing takes the
// full number and nothing else (never a file name's extension).

#include <imagekit_export.h>

#include <cstdint>

namespace imagekit {

using FormatNumber = uint32_t;

constexpr FormatNumber formatNumber(uint16_t kitNumber, uint16_t subtype = 0)
{
    return FormatNumber{kitNumber} + FormatNumber{subtype} * 65536u;
}
constexpr uint16_t kitNumberOf(FormatNumber format) { return static_cast<uint16_t>(format & 0xFFFFu); }
constexpr uint16_t subtypeOf(FormatNumber format) { return static_cast<uint16_t>(format >> 16); }

namespace format {
// 0 is "no format": identification never gives it, and writing refuses it
// (the tables' "Type determined by extension" is for the caller to resolve).
inline constexpr FormatNumber None = 0;

inline constexpr FormatNumber Bmp = formatNumber(2);        // read: all BMP kinds; write: uncompressed
inline constexpr FormatNumber BmpRle = formatNumber(2, 7);  // write: RLE8 (8-bit) or RLE4 (4-bit)
inline constexpr FormatNumber Dcx = formatNumber(8);        // multipage PCX; write: one page
inline constexpr FormatNumber Dib = formatNumber(9);        // read: a packed DIB without file header
inline constexpr FormatNumber Gif = formatNumber(14);
inline constexpr FormatNumber Jpeg = formatNumber(21);
inline constexpr FormatNumber JpegProgressive = formatNumber(21, 17);
inline constexpr FormatNumber Pcx = formatNumber(31);
inline constexpr FormatNumber Tga = formatNumber(39);
inline constexpr FormatNumber Tiff = formatNumber(40);      // write: uncompressed
inline constexpr FormatNumber TiffPackBits = formatNumber(40, 1);
inline constexpr FormatNumber TiffHuffman = formatNumber(40, 2); // CCITT modified Huffman, 1-bit only
inline constexpr FormatNumber TiffG3 = formatNumber(40, 3);      // 1-bit only
inline constexpr FormatNumber TiffG4 = formatNumber(40, 4);      // 1-bit only
inline constexpr FormatNumber TiffJpeg = formatNumber(40, 6);
inline constexpr FormatNumber TiffLzw = formatNumber(40, 8);
// Not in the image-file library's tables; the kit reads and writes it all the same.
inline constexpr FormatNumber Png = formatNumber(60);
} // namespace format

// The format's name for messages ("TIFF G4", "BMP RLE"); "" for a number the kit does not know.
IMAGEKIT_EXPORT const char* formatName(FormatNumber format);

// Whether the kit reads files of this kit number (the subtype is ignored).
IMAGEKIT_EXPORT bool canRead(FormatNumber format);

// Whether the kit writes this exact number, subtype included.
IMAGEKIT_EXPORT bool canWrite(FormatNumber format);

} // namespace imagekit
