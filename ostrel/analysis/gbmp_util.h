#pragma once
// Small 3 x 3 operators on grey images. Each takes two views of one size;
// a mismatch is reported as a failed assertion of source "GBmpUtil" and the
// operator then returns without writing. All but RgbToGreyMean,
// GreyWideLaplacian and GreyEqualizeHistogram write only the inner pixels
// 1 <= y <= H - 2, 1 <= x <= W - 2 and keep the target's outer ring.
// Neighbours of c = (y, x): ul, u, ur above, l, r beside, dl, d, dr below.

#include "core/bmp.h"

// (blue + green + red) / 3 for every pixel.
void RgbToGreyMean(const Bmp<Rgb<unsigned char>>& rb, const Bmp<unsigned char>& gb);

// min(255, |dr - ul| + |ur - dl|).
void GreyRobertsGradient(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2);
// min(255, |(ul + 2u + ur) - (dl + 2d + dr)| + |(ur + 2r + dr) - (ul + 2l + dl)|).
void GreySobelGradient(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2);
// The mean of the opposite pair (diagonal, vertical, anti-diagonal,
// horizontal; the first on a tie) whose second difference is smallest, so
// that thin lines are smoothed along and never across.
void GreyOrientedSmooth(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2);
// (16 corners + 26 sides + 41 c) / 209.
void GreyWeightedSmooth(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2);
// A pixel strictly above (below) all eight neighbours takes the largest
// (smallest) of ul, u, ur, l; any other keeps its value.
void GreyRemoveSpikes(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2);
// For 3 <= y < H - 3, 3 <= x < W - 3: 255 - (the eight pixels at distance 3
// along rows, columns and diagonals - 8c), clamped to 0..255.
void GreyWideLaplacian(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2);
// Levels mapped through the cumulative histogram: k -> cum[k] 255 / (W H)
// for k >= 1, 0 -> 0.
void GreyEqualizeHistogram(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2);
