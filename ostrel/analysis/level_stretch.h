#pragma once
// Contrast stretch: the band of levels lo..hi goes linearly onto 0..255,
// levels below it to 0 and above it to 255. lo is the first level whose
// cumulative count reaches the fraction a of the pixels, hi the last whose
// count leaves at least the fraction b above it; a band of no width keeps the
// identity. The colour forms measure the channel mean and stretch all three
// channels by the same table.
//
// Out and in must have the same width and height and may be the same view.
// False, nothing written, for differing sizes and, in the whole-view form,
// for a < 0, b < 0 or a + b > 1.

#include "core/bmp.h"

bool GreyStretchLevels(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, double a, double b);
bool RgbStretchLevels(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, double a, double b);

// The band is the median of the bands measured on tiles of t x t pixels
// (tiles of one column or one row and the empty tiles past the view's end
// count with a band of 0..0). False for t < 1; a and b are not checked.
bool GreyStretchLevelsTiled(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int t, double a,
                            double b);
bool RgbStretchLevelsTiled(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int t, double a,
                           double b);
