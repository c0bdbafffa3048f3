#pragma once
// The statistics level: a threshold chosen from the cumulative histogram,
// the neighbour pairs each level separates and the widths of dark runs, and
// the cleaning of bright ridges that may follow it.

#include "core/bmp.h"

// H[t]: pixels with value <= t; Eh[t], Ev[t]: horizontally (vertically)
// adjacent pairs whose smaller value is <= t and larger value > t, the
// pairs a threshold between t and t + 1 separates. A pixel in the first
// column (row) pairs with itself. An empty view gives zeros.
void GreyEdgeHistograms(int H[256], int Eh[256], int Ev[256], const Bmp<unsigned char>& view);

// Two candidate levels low <= high: the valley below the first peak of the
// ratio of separated pairs to dark area, smoothed over radius..0 levels,
// searched between the dark noise (the first `darkFraction` of the pixels)
// and the highest level below which fewer than `percentileFraction` lie;
// low goes down while H[high] <= ratio * H[low]. False, both -1, when no
// valley lies above the dark noise.
bool GreyStatLevels(int* low, int* high, const Bmp<unsigned char>& view, int radius, double darkFraction,
                    double percentileFraction, double ratio);

// For each level j in low..high+1, counts in T[j][len] the rows' runs of
// pixels below j, len long (shortest <= len <= longest, capped at 255), that
// end at a pixel >= j and began after one; T[j][0] holds their total. M[k]
// for k in low..high is the most frequent length in shortest..min(longest,
// 256) - 1, the first on ties, 0 when none was counted. Levels outside
// 0..255 are left out. False, T and M zero, for an empty view.
bool GreyDarkRunModes(int (*T)[256], int M[256], const Bmp<unsigned char>& view, int low, int high, int shortest,
                      int longest);

// high, or low when the most frequent dark run at high is shorter than at
// low or longer than `expectedWidth` (runs of 2 to 2 * expectedWidth
// counted). high when high < 0 or low lies outside 0..high.
int GreyStatChooseLevel(const Bmp<unsigned char>& view, int low, int high, int expectedWidth);

// The level of the statistics binarization of a grey zone: GreyStatLevels
// with radius 4, dark noise 500 pixels, percentile p1 % and ratio 1.5, then
// GreyStatChooseLevel with the expected width (p2 + p3 + 1) / 2. -1 when no
// level was found (the caller thresholds at its low byte, 255).
int GreyStatLevel(const Bmp<unsigned char>& view, int p1, int p2, int p3);

// Turns white each black pixel (x, y), distance <= x < width - distance,
// whose column keeps, over rows y - reach..y + reach, every black pixel
// brighter by more than `margin` than both pixels `distance` columns to its
// left and right: a thin bright ridge, not ink. Rows go top to bottom, and a
// pixel turned white counts as white for the rows below. False, nothing
// changed, for an empty view, views of different sizes or a negative
// distance.
bool BwClearBrightRidges(const Bmp<BitPixel>& bw, const Bmp<unsigned char>& grey, int distance, int reach,
                         int margin);
