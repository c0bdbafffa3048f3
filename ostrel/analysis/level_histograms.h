#pragma once
// Normalised level histograms of grey and colour views, their prefix sums,
// and the level table that matches one cumulative histogram to another.
//
// n bins (2..256) split the levels evenly: level l falls in bin l * n / 256.
// After counting, every count c of a view of N pixels becomes
// (c * F + 128) >> 8 with F = (2^30 + N / 2) / N, so a histogram sums to
// about 2^22 whatever the view's size and histograms of zones of different
// sizes compare as they stand. Views must not be empty.

#include <cstdint>

#include "core/bmp.h"

// The bin of every level for n bins.
void LevelBins(int n, uint8_t bins[256]);

// False, nothing written, for n outside 2..256.
bool GreyHistogram(int n, int32_t* hist, const Bmp<unsigned char>& in);
// Counts the channel mean (byte 0 + byte 1 + byte 2 + 1) / 3.
bool RgbLevelHistogram(int n, int32_t* hist, const Bmp<Rgb<unsigned char>>& in);
// Byte 2 into red, byte 1 into green, byte 0 into blue.
bool RgbChannelHistograms(int n, int32_t* red, int32_t* green, int32_t* blue, const Bmp<Rgb<unsigned char>>& in);
// hist[bin of byte 2][bin of byte 1][bin of byte 0], n x n x n counts.
bool RgbColourHistogram3D(int n, int32_t*** hist, const Bmp<Rgb<unsigned char>>& in);

// out[i] = in[0] + ... + in[i]; out may be in. False for n < 0.
bool CumulateHistogram(int n, int32_t* out, const int32_t* in);

// The non-decreasing table that sends each level i of the changed zone to
// the first reference level whose cumulative count reaches changed[i].
// False for n outside 0..256.
bool MatchHistogramTable(int n, uint8_t* table, const int32_t* reference, const int32_t* changed);
