#pragma once
// The fast Hough transform of a zone into an image: one output row per line
// slope, one column per line position, each pixel the average (8-bit
// output) or the sum (32-bit output) of the zone's pixels along a digital
// line that wraps cyclically across the output's width. It runs in place on
// the output, level by level, rows in bit-reversed order until a final
// permutation, like an in-place fast Fourier transform.
//
// Flags: kHoughMirrored lines whose position decreases along the line;
// kHoughCentred slopes centred on 0 (half a position per step); kHoughDown
// lines running down the zone, else across it (the zone is transposed).

#include <cstdint>

#include "core/bmp.h"

inline constexpr int kHoughMirrored = 1;
inline constexpr int kHoughCentred = 2;
inline constexpr int kHoughDown = 4;

// The smallest i with 2^i >= length; a length of 1 or less gives 0.
int CeilLog2(int64_t length);

// The low n bits of i reversed (n = 0 gives 0).
uint32_t BitReverse(uint32_t i, int n);

// Columns (line positions) and rows (slopes, also the resampled line
// length L) of the transform of a w x h zone: h x 2^CeilLog2(w) across,
// w x 2^CeilLog2(h) with kHoughDown.
struct HoughSize {
    int64_t width = 0;
    int64_t length = 0;
};
HoughSize HoughOutputSize(int w, int h, int flags);

// The transform of `in` into `out`, which must be at least HoughOutputSize
// large; its whole width is the cycle length. Pairs: 1 -> 8, 8 -> 8,
// 1 -> 32, 8 -> 32, 32 -> 32 bits (a set bit loads 255 into 8 bits, 1 into
// 32). False for an output too small or lack of memory.
template <typename TOut, typename TIn>
bool HoughTransformImage(const Bmp<TOut>& out, const Bmp<TIn>& in, int flags);

// One merge of two half-lines: u becomes the line of slope 2i and w that of
// slope 2i + 1, w read `shift` positions further (0 <= shift < width, the
// cycle length). 8-bit rows average, rounding up; 32-bit rows add. The
// scratch holds width + 1 values. The packed twins give the same values.
void HoughMergeRowsPlain(uint8_t* u, uint8_t* w, uint8_t* scratch, int width, int shift, bool mirrored);
void HoughMergeRowsPlain(uint32_t* u, uint32_t* w, uint32_t* scratch, int width, int shift, bool mirrored);
void HoughMergeRowsPacked(uint8_t* u, uint8_t* w, uint8_t* scratch, int width, int shift, bool mirrored);
void HoughMergeRowsPacked(uint32_t* u, uint32_t* w, uint32_t* scratch, int width, int shift, bool mirrored);

// Measures of a row of grey values v(0..W-1), and which is best:
//   0 the smallest value (minimum best); 1 the largest (maximum);
//   2 sqrt(sum v^2) / (sum v + 0.01) (maximum);
//   3 (sum sqrt v)^2 / (sum v + 0.01) (minimum);
//   4 sqrt(sum v^2) / ((sum sqrt v)^2 + 0.01) (maximum);
//   5 sum over i >= 1 of (v(i) - v(i - 1))^2 (maximum).
// False for another type.
bool RowProfileMeasure(double* measure, const unsigned char* row, int width, int type);

// The first row of the view with the best measure (a later row must be
// strictly better). False for another type, stopping at the first row, and
// for a view without rows.
bool BestProfileRow(int* row, double* measure, const Bmp<unsigned char>& view, int type);
