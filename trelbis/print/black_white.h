#pragma once
// One-bit images of a module bitmap: the packed bitmap for callers, and two
// debug dumps, a TIFF file and a text picture.
//
// The module bitmaps here are rows of (width + 15) >> 3 bytes, top row
// first, the leftmost module in the most significant bit, a set bit dark.

#include <bit>
#include <cstdint>

struct DibInfo;

static_assert(std::endian::native == std::endian::little, "the dumps are written from little-endian records");

// A new zero-filled one-bit bitmap in a locked movable global block: the
// 40-byte header with the given resolutions, the colour table (0 black,
// 1 white), |height| lines of DibStride(width, 1) bytes. nullptr when a size
// is not positive (height may be negative: top-down), the block would pass
// 2 GiB, or memory runs out.
DibInfo* CreateBlackWhite(int width, int height, int xPelsPerMeter, int yPelsPerMeter);

// The bitmap as an uncompressed little-endian TIFF of one strip: a set bit
// black, the image (width + 15) >> 3 x 8 pixels wide, the resolutions as
// given (the file names no unit, so readers take inches). false when the
// file cannot be written or a size is not positive.
bool WriteBlackWhiteTiff(const char* path, int16_t width, int16_t height, int16_t xResolution,
                         int16_t yResolution, const unsigned char* bits);

// Longest line of the text dump.
inline constexpr int kBlackWhiteTextMaxWidth = 1023;

// The bitmap as text: one line a row, "X" for a dark module and a blank for
// a light one, each line ended by '\n'. false when the file cannot be
// written, a size is not positive, or width passes kBlackWhiteTextMaxWidth
// (nothing is written then).
bool WriteBlackWhiteText(const char* path, int width, int height, const unsigned char* bits);
