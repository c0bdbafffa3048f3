#pragma once
// Size checks and pixel helpers shared by the codecs.

#include "bytes.h"

#include <imagekit/image.h>

#include <cstdint>
#include <span>
#include <vector>

namespace imagekit::detail {

// Checks a page a file asks for against the limits before anything is
// allocated for it: positive sizes, a kit depth, the sides, the pixel count,
// the row and stride x height in bounds.
Status checkSize(int64_t width, int64_t height, int bitsPerPixel, const Limits& limits, const char* module);
// Checks a codec's own working buffer (an RGBA page, an index plane).
Status checkBytes(uint64_t bytes, const Limits& limits, const char* module);
// Checks one working row of a codec (a 16-bit or alpha row, a tile's row).
Status checkRowBytes(uint64_t bytes, const Limits& limits, const char* module);

// No coding turns a byte into more than so many (a byte of uncompressed
// pixels into one): a header's page is checked against what the coded bytes
// present can decode to before anything is allocated for it, so that a file
// cut short, or one that declares a page its data never fills, costs no
// more than its bytes could.
//
// Deflate: a length of 258 and its distance coded in two bits.
inline constexpr uint64_t kDeflateMostPerByte = 1032;
// Run lengths: PackBits 128 bytes for 2; PCX 63 for 2; TGA 128 pixels for a
// packet of one pixel and its count; BMP RLE 255 pixels for 2 bytes.
inline constexpr uint64_t kRunsMostPerByte = 128;

// Some codings leave pixels out without spending data on them (a bitmap's
// end-of-line, delta and end-of-bitmap codes), or have no bound on what a
// byte can make (arithmetic coding): a page may hold this many bytes of
// pixels beyond what its bytes can be shown to fill.
inline constexpr uint64_t kUncodedPageBytes = uint64_t{64} << 20;

// A page that needs `needed` bytes of decoded samples from `coded` bytes of
// data, each decoding to at most `mostPerByte`, and up to `uncoded` bytes
// the coding may leave out: Truncated when they cannot make the page.
Status checkCoded(uint64_t needed, uint64_t coded, uint64_t mostPerByte, const char* module,
                  uint64_t uncoded = 0);

// `entries` cut or padded with black to 2^bits entries (none for 24 bits).
std::vector<Rgb> fullPalette(std::vector<Rgb> entries, int bitsPerPixel);

// `count` greys from black to white, or from white to black when falling.
std::vector<Rgb> greyLevels(int count, bool falling = false);

// The smallest kit depth (1, 4 or 8) whose palette holds `colours` entries.
int indexedDepth(std::size_t colours);

uint8_t luminance(Rgb colour);

inline uint8_t pixelAt(std::span<const uint8_t> row, int32_t x, int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default: return row[x];
    }
}

inline void setPixel(std::span<uint8_t> row, int32_t x, int bitsPerPixel, uint8_t value)
{
    switch (bitsPerPixel) {
    case 1: {
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<uint8_t>((value & 1) ? row[x >> 3] | mask : row[x >> 3] & ~mask);
        break;
    }
    case 4:
        row[x >> 1] = (x & 1) ? static_cast<uint8_t>((row[x >> 1] & 0xF0) | (value & 0x0F))
                              : static_cast<uint8_t>((row[x >> 1] & 0x0F) | (value << 4));
        break;
    default: row[x] = value;
    }
}

// Every pixel of the image set to `index`, the rows' padding left as it is.
void fillPixels(Image& image, uint8_t index);

// The page mirrored in place, left to right and or top to bottom; the
// rows' padding stays as it is.
void flipPixels(Image& image, bool leftToRight, bool topToBottom);

// A row of 1, 4 or 8 bits as stored in a file into an Image row; bits past
// the last pixel are not part of the image and are left zero.
void copyPackedRow(const uint8_t* source, int32_t width, int bitsPerPixel, std::span<uint8_t> row);
// Zeroes the bits of the row's last pixel byte that lie past its last pixel.
void clearPaddingBits(std::span<uint8_t> row, int32_t width, int bitsPerPixel);
// A row of 2-bit pixels into a 4-bit Image row.
void widenTwoBitRow(const uint8_t* source, int32_t width, std::span<uint8_t> row);

// One index byte per pixel into a packed row of 1, 4 or 8 bits; indexes
// above the depth's range are masked to it.
void packIndexes(std::span<const uint8_t> indexes, std::span<uint8_t> row, int bitsPerPixel);
// A packed row of 1, 4 or 8 bits into one index byte per pixel.
void unpackIndexes(std::span<const uint8_t> row, int bitsPerPixel, std::span<uint8_t> indexes);

// Conversions a writer needs when a format cannot hold the image's depth.
Result<Image> toTrueColour(const Image& image);
Result<Image> toGrey8(const Image& image);      // luminance of each pixel's colour
Result<Image> toIndexed8(const Image& image);   // a 1- or 4-bit image as 8 bits, same colours

// True when the image's palette colours are all grey (and it has one).
bool hasGreyPalette(const Image& image);

} // namespace imagekit::detail
