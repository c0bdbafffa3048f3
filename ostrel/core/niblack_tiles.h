#pragma once
// Tiled local statistics: a pixel is black when its squared deviation from
// the mean of the window of tiles around its tile, divided by the window's
// variance, exceeds the signed threshold G = |g| g, g = p2 * 0.01 * 0.04;
// windows whose variance is at most V = (p1 * 0.01)^2 / 0.04 are left
// white. Tiles are 2^c pixels square, windows (2 p3 + 1)^2 tiles cut to the
// image, summed from a running-sum grid so the radius costs nothing.
//
// Without local polarity a pixel counts only below the mean; with it, in a
// tile brighter than its window the pixels above the mean count instead.
// A wide window takes the mean and variance from radius 2 p3 while the
// variance test and the polarity keep radius p3.
//
// The two workers only clear bits of the target, which the caller has set
// white, and need it at least as large as the source. They differ on
// purpose: grey leaves partial edge tiles white, weighs the window by its
// pixels (sums divided by the pixel count, rounded) and tests the raw
// variance; colour takes partial tiles in, weighs the window by tiles (the
// tile means averaged, truncated) and floors each channel's variance at 1.
//
// False, target untouched, for p3 < 0, c outside 0..15, a target smaller
// than the source or a failed grid allocation.

#include "core/bmp.h"

bool GreyNiblackTiles(const Bmp<unsigned char>& source, const Bmp<BitPixel>& target, int p1, int p2, int p3, int c,
                      bool wideWindow, bool localPolarity);

// perChannel: the deviation is the sum of each channel's squared deviation
// over its own variance, not the summed squares over the summed variances.
bool RgbNiblackTiles(const Bmp<Rgb<unsigned char>>& source, const Bmp<BitPixel>& target, int p1, int p2, int p3,
                     int c, bool perChannel, bool wideWindow, bool localPolarity);
