#pragma once
// Reduction of a zone by whole factors kx along the rows and ky down the
// columns, or by real factors, into a destination made by the caller.
//
// Output column i summarises source columns i kx .. i kx + kx - 1 and output
// row j source rows j ky .. j ky + ky - 1; the last W mod kx columns and
// H mod ky rows take no part. So the output is floor(W / kx) x floor(H / ky)
// and only those pixels are written, except that 1-bit output rows are
// rewritten in whole bytes (the bits past the last cell end up 1 for modes 1
// and 3, 0 for mode 2). A zone narrower than kx or lower than ky writes
// nothing. 1-bit cells start at the zone's left edge.
//
// Modes, per cell of n = kx ky pixels (grey bytes and each colour channel
// alike; 1-bit pixels are 1 white, 0 black):
//   1-bit:  1 white when every pixel is white; 2 white when any is;
//           3 white when at least (n + 1) / 2 are;
//           0 (to grey) (whites 255 + n / 2) / n.
//   grey:   0 the mean (sum + n / 2) / n; 1 the minimum; 2 the maximum;
//           3 the minimum when mean - min < max - mean, else the maximum.
//
// On processors with packed byte instructions the grey and colour factors
// 2 x 2, 1 x 8 and 8 x 1 run the packed forms of downscale_packed.h, whose
// means are trees of rounded pairwise averages.
//
// False, nothing written, for factors below 1, a mode the worker does not
// serve, a destination smaller than the output, or working storage that
// cannot be had.

#include "core/bmp.h"

bool BwDownscale(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int kx, int ky, int mode); // modes 1..3
bool BwDownscaleToGrey(const Bmp<unsigned char>& out, const Bmp<BitPixel>& in, int kx, int ky, int mode); // 0
bool GreyDownscale(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int kx, int ky, int mode);
bool RgbDownscale(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int kx, int ky,
                  int mode);

// Real factors, mode 0 only. The output is trunc(W / cx) x trunc(H / cy),
// each at least 1; column i covers source columns b(i) .. b(i + 1) - 1 with
// b(i) = trunc(cx i + 0.5), rows alike, and holds the rounded mean (grey)
// or white fraction (1-bit) of its cell. Factors below 1 would make empty
// cells and are refused.
bool BwDownscaleToGreyReal(const Bmp<unsigned char>& out, const Bmp<BitPixel>& in, double cx, double cy, int mode);
bool GreyDownscaleReal(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, double cx, double cy,
                       int mode);
