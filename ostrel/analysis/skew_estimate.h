#pragma once
// The skew of text lines from pairs of dark edge points: points where a dark
// stroke begins below a lighter row, paired with the points two 20-pixel
// bands to the right within 10 rows, give a histogram of slopes whose peak
// is the skew in 1/1024. The peak stands only where the page's projection
// profile puts its lines at the same slope. While the debug node
// skarboCompSkew is on, the points and the histogram bins of the peak rules
// (an isolated one-bin spike passed over for a broad second peak) are drawn
// and the operator may mark a point.

#include <cstdint>

#include "core/bmp.h"
#include "ostrel/dib_info.h"

struct SkewEstimateRecord {
    DibInfo* dib = nullptr; // the reduced page, read as 8-bit grey; null: empty
    int32_t kx = 0;         // the reduction factors, kept for the caller
    int32_t ky = 0;
    int32_t skew = 0;       // written only when the page bears out the peak
    bool measured = false;  // a peak was found and the page bears it out
};

struct SkewPoint {
    int32_t band; // x / 20
    int32_t x;
    int32_t y;
};

// True when the estimate ran to the end, with or without a peak; false,
// logged and the skew untouched, when a point could not be stored. Whether
// a skew was found that the page bears out is left in the record.
bool GreySkewEstimate(SkewEstimateRecord* record);

// The grey level at which, counting down from white, half of the whole
// view's pixels are reached; only the inner area (5 pixels in from every
// side) is counted, so a view whose inner area holds less than half of it
// has no median (-1).
int SkewPageMedian(const Bmp<unsigned char>& view);

// Whether (x, y), 1 <= x < width - 1, y >= 1, starts a dark stroke: the
// median of the three pixels around it below 230/256 of the page median and
// that of the three above it over it. A median of 0 or less takes nothing.
bool IsDarkEdgePoint(const Bmp<unsigned char>& view, int x, int y, int median);

// Where the edge of dark edge point (x, y) lies, in rows: between row y - 1
// and row y, where the medians of their three pixels cross the darkness
// threshold. The reduced page's grey places an edge within its row.
double DarkEdgeRow(const Bmp<unsigned char>& view, int x, int y, int median);

// Band ascending, then row ascending.
int CompareSkewPoints(const SkewPoint* a, const SkewPoint* b);

// The peak rules of the slope histogram: bins[i] counts slope i - 400, for
// kSlopeBins slopes. The count of the chosen peak, 0 for an empty histogram.
inline constexpr int kSlopeLimit = 400;
inline constexpr int kSlopeBins = 2 * kSlopeLimit;
int32_t ChooseSkewWeight(const int32_t* bins);

// The skew of the full page from the skew measured on it reduced by
// kx x ky: trunc(reduced x ky / kx + 0.5), within the int range.
int ScaleReducedSkew(int32_t reduced, int kx, int ky);
