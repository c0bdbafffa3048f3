#pragma once
// Grey statistics of zones: the dominant orientation from the row and column
// mean profiles, and the unbiased variance and covariance of zones.

#include "core/bmp.h"
#include "ostrel/dib_orientation.h"

// Sum over i = 1..count - 1 of (v[i] - mean)^2 / count, mean being the sum
// of v[1..count - 1] over count: entry 0 stands outside, the divisor not.
double ProfileVariance(const double* values, int count);

// The row profile (rows 1..H - 1, each the sum of columns 1..W - 1 over W)
// against the column profile (columns 1..W - 1 over H): Across when the
// rows vary at least as much, else Down. The weight, trunc(|a - b| 100 /
// (a + b + 1)), is how clearly one wins; 0, the orientation not written,
// when the profiles cannot be had. Colour pixels count as their channel
// mean.
int GreyDominantOrientation(const Bmp<unsigned char>& view, DibOrientation* orientation);
int RgbDominantOrientation(const Bmp<Rgb<unsigned char>>& view, DibOrientation* orientation);

// N (Q / N - (S / N)^2) / (N - 1) over the N pixels. False, nothing
// written, for fewer than two pixels, whose variance is undefined.
bool GreyZoneVariance(const Bmp<unsigned char>& view, double* out);

// N (SAB / N - SA / N SB / N) / (N - 1) over the pixels of `a`, reading `b`
// at the same positions. False, nothing written, for fewer than two pixels
// or a `b` smaller than `a`.
bool GreyZoneCovariance(const Bmp<unsigned char>& a, const Bmp<unsigned char>& b, double* out);
