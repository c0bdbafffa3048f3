#pragma once
// Level tables applied to grey and colour views. A table of n levels (2..256)
// holds one byte per bin: level l becomes table[l * n / 256]. Out and in must
// have the same width and height and may be the same view; otherwise, or for
// n outside 2..256, the result is false and nothing is written.

#include <cstdint>

#include "core/bmp.h"

bool GreyApplyTable(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int n, const uint8_t* table);
// Byte 0 through the blue table, byte 1 through green, byte 2 through red.
bool RgbApplyChannelTables(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int n,
                           const uint8_t* red, const uint8_t* green, const uint8_t* blue);
bool RgbApplyTable(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int n,
                   const uint8_t* table);

// Grey = table[bin of byte 2][bin of byte 1][bin of byte 0].
bool RgbToGreyByTable3D(const Bmp<unsigned char>& out, const Bmp<Rgb<unsigned char>>& in, int n,
                        const uint8_t* const* const* table);
// The pixel becomes the colour table[bin of byte 2][bin of byte 1][bin of byte 0].
bool RgbApplyColourTable3D(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int n,
                           const Rgb<unsigned char>* const* const* table);
