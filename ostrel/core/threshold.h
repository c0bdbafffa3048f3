#pragma once
// The two per-pixel workers that the binarizations and the colour
// suppression end in. Each has a packed path, taken when the processor test
// passes, that writes the plain loop's bytes.

#include <cstdint>

#include "core/bmp.h"

// Writes target row y from source row y for every source row: a pixel is
// black (bit clear) when its level is below `level`, or with `invert` when
// it is at or above it; the spare low bits of the row's last byte are set.
// The target's rows are taken from their first byte (whole bitmaps); its
// rows below the source and bytes past (width + 7) / 8 are not touched.
// False, nothing written, when the target is narrower or lower than the
// source.
bool GreyThresholdToBw(const Bmp<BitPixel>& target, const Bmp<unsigned char>& source, uint8_t level, bool invert);

// Writes into the target's top-left corner, for every source pixel of bytes
// b0, b1, b2 (blue, green, red), ClampByte((offset + b0 w0 + b1 w1 + b2 w2 +
// 128) >> 8) in 32-bit arithmetic: weights and offset in 1/256, so a grey
// offset o is passed as o * 256. False, nothing written, when the target is
// narrower or lower than the source.
bool RgbWeightedToGrey(const Bmp<unsigned char>& target, const Bmp<Rgb<unsigned char>>& source,
                       const int16_t weights[3], int offset);
