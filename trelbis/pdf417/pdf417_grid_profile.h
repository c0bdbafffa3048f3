#pragma once
// Periods and grids from the profiles of a PDF417 symbol's grey image: the
// codeword and row periods, and grids of lines laid on the profile's peaks.

#include <cstdint>
#include <vector>

// Smooths with half-width a: mode 0 the box mean over 2a + 1 neighbours
// (cut at the ends, always divided by 2a + 1); mode 1 weights neighbour k
// by a + 1 - |k - i| and divides by (a + 1)^2.
bool SmoothProfile(double* out, const double* profile, int32_t length, int32_t halfWidth, int mode);

// The distance between the profile's strong peaks, from smallest to largest.
// False when the profile is shorter than 3 x largest or the range is unusable.
bool EstimatePeriod(double* period, const double* profile, int32_t count, int32_t smallest, int32_t largest);

// Lines from `start` one period apart, each snapped to the nearby peak of
// the smoothed profile, in place of what positions held; the mean profile
// value at the lines. The lines increase strictly within 1 .. length - 2;
// below a period of 4 a noisy profile can snap and carry them back far
// enough to put them one pixel apart, so length / period does not bound
// their number.
double TraceGrid(std::vector<int32_t>* positions, const double* smoothed, int32_t length, double period, int32_t start);

// The best traced grid over the starts within one period; -1 (positions
// empty) when the profile cannot hold three periods or the period is below 2.
double FitGrid(std::vector<int32_t>* positions, const double* profile, int32_t length, double period,
               int32_t smoothing);

// The index of the interval of the grid that holds x, plus the fraction of
// it; -1 outside the grid.
double GridCoordinate(const int32_t* positions, int32_t count, double x);

// Moves module lines one pixel towards a higher smoothed neighbour where the
// wider gap lies on that side (equal gaps: when the neighbours can follow).
// Lines at multiples of 17 (codeword starts), the first and the last stay.
// False, logging "!!!Damaged grid!!!", for fewer than 2 lines, lines not
// strictly increasing or touching the profile's ends.
bool RefineModuleGrid(int32_t* positions, int32_t count, const double* profile, int32_t length, int32_t halfWidth);

// Whether line k can move by step with the gain carried from its
// neighbour, moving it (and its own neighbours as needed) when it can.
bool ShiftGridLine(int32_t* positions, int32_t count, int32_t k, const double* smoothed, double gain, int32_t step);

// Moves each row line one pixel towards a higher smoothed neighbour unless
// it would leave 1 .. length - 2 or meet a neighbouring line.
bool RefineRowGrid(int32_t* positions, int32_t count, const double* profile, int32_t length, int32_t halfWidth);
