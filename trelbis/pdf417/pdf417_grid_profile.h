#pragma once
// Periods and grids from the profiles of a PDF417 symbol's grey image: the
// codeword and row periods, and grids of lines laid on the profile's peaks.

#include <cstdint>

// Smooths with half-width a: mode 0 the box mean over 2a + 1 neighbours
// (cut at the ends, always divided by 2a + 1); mode 1 weights neighbour k
// by a + 1 - |k - i| and divides by (a + 1)^2.
bool SmoothProfile(double* out, const double* profile, int32_t length, int32_t halfWidth, int mode);

// The distance between the profile's strong peaks, from smallest to largest.
// False when the profile is shorter than 3 x largest or the range is unusable.
bool EstimatePeriod(double* period, const double* profile, int32_t count, int32_t smallest, int32_t largest);

// Lines from `start` one period apart, each snapped to the nearby peak of
// the smoothed profile; the mean profile value at the lines. positions holds
// at least length / 2 + 1 entries.
double TraceGrid(int32_t* positions, int32_t* count, const double* smoothed, int32_t length, double period,
                 int32_t start);

// The best traced grid over the starts within one period; -1 when the
// profile cannot hold three periods or the period is below 2.
double FitGrid(int32_t* positions, int32_t* count, const double* profile, int32_t length, double period,
               int32_t smoothing);

// The index of the interval of the grid that holds x, plus the fraction of
// it; -1 outside the grid.
double GridCoordinate(const int32_t* positions, int32_t count, double x);
