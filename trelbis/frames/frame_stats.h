#pragma once
// Statistics over frame measures: trimmed median, mean and deviation, the
// histogram mode and median, and the page's side file of parameters.

#include <cstdint>

// Over values[0 .. last]. When *median is non-zero on entry the values are
// sorted in place, last / trim (trim > 0) are dropped at each end unless
// that leaves fewer than one, and *median becomes the middle one; the mean
// (integer) and, when *deviation is non-zero on entry, the truncated
// standard deviation follow over the remaining values. 0.
int MedianMeanDev(int32_t* values, int32_t last, int32_t* mean, int32_t* deviation, int32_t* median, int32_t trim);
// The same over count values; -1 for a count below 1.
int MedianMeanDevCount(int32_t* values, int32_t count, int32_t* mean, int32_t* deviation, int32_t* median,
                       int32_t trim);

// The histogram of values[0 .. last]: its mode with the mode's count and its
// median (-32000 when never reached). Variant 2 counts each value at the
// next cell too. 0; -1 for another variant, -3 without memory.
int statis2(const int32_t* values, int32_t last, int32_t* median, int32_t* mode, int variant, int32_t* modeCount);

// Reads the side file of the page image (its extension replaced by "pr1"):
// the page type and resolution, which set the resolution factor. 1 for a
// page of type T, else 0; a file that cannot be read whole (16 bytes)
// counts as absent and leaves the factor as it was.
int ReadPageParams(const char* imagePath);

// The page type and resolution of the last side file read.
int BarPageType();
int BarPageResolution();
