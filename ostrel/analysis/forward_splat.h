#pragma once
// Geometric maps by forward splatting: every non-white source pixel is
// carried to its destination position, kept in 1/256 pixel, and its
// darkness (255 - grey) is spread over the four destination pixels around
// it with bilinear weights. The destination starts white and only darkens,
// so white areas cost nothing and overlapping ink adds up to black, never
// beyond.
//
// Positions are 64-bit, so pages of any size stay exact; coefficients that
// would send a position past 2^40 pixels are clamped there first (such a
// pixel lands outside the page either way). Maps whose positions stay
// within 2^21 pixels run in 32 bits, with the same result.

#include "core/bmp.h"

// The rotation about (W / 2, H / 2) of an 8-bit source by the slope s
// (tangent): X = (x - cx) cos - (y - cy) sin + cx, Y = (x - cx) sin +
// (y - cy) cos + cy, positions taken at the pixels' corners, so that s = 0
// moves the page half a pixel up and to the left. `out` has the source's
// size. False for lack of memory.
bool GreyDeskewSplat(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, double slope);

// The map x' = a x + b y + c, y' = d x + e y + f of a 1-bit (set = 255) or
// 8-bit source, without offset: the identity copies an 8-bit page exactly.
// `out` has the source's size. False, `out` untouched, for a coefficient
// that is not finite (it maps no pixel anywhere), and for lack of memory.
struct AffineMap {
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
};
template <typename TIn>
bool DistortSplat(const Bmp<unsigned char>& out, const Bmp<TIn>& in, const AffineMap& map);

// The coefficients of DibDeskewZoomed: the rotation of a page reduced by
// kx x ky about (W / (2 kx), H / (2 ky)) by the slope skew / 1024 x ky / kx.
AffineMap DeskewZoomedMap(int width, int height, int skew, int kx, int ky);
