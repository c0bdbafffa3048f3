#pragma once
// One cluster of bar fragments as the linear driver measures it: its bars
// in x order, their skew, their top, bottom and guard lines, and the bar
// and space widths between them.

#include <cstdint>
#include <vector>

#include <hh/geometry16.h>

#include "linear/linear_decode.h"
#include "recognition/line_fragments.h"

// Ascending by the left of the ideal box; equal lefts keep no order.
void SortByIdealLeft(BarFragment* fragments, int32_t n);

// 1000 x the mean slope, truncated: the cluster's skew in 1/1024 radian.
int32_t ClusterSkew(const BarFragment* fragments, int32_t n);

// Puts the ideal ends and box back to the page's and, for a skew other
// than 0, turns the ends by minus the skew and rebuilds the ideal box
// around them with the rounded thickness.
void ReprojectFragments(BarFragment* fragments, int32_t n, int32_t skew);

// The medians of the ideal tops and bottoms, and the guard line when the
// first and last bar both reach more than 5 f below the bottom line and
// end within 3 f of each other. `factor` is the resolution factor f.
BarLines EstimateBarLines(const BarFragment* fragments, int32_t n, double factor);

// The flag that marks a guard bar: one whose bottom lies 3 f or more below
// the bottom line and less than 3 f from the guard line.
inline constexpr uint32_t kGuardBarFlag = 2;

// Sets kGuardBarFlag on the guard bars; none without a guard line.
void MarkGuardBars(BarFragment* fragments, int32_t n, const BarLines& lines, double factor);

// The union of the ideal boxes.
tagRect16 IdealUnion(const BarFragment* fragments, int32_t n);

// The width sequence of the bars in x order: 2n entries of each array, the
// space after the last bar 1000. 1.
int ThickCalculate(const BarFragment* fragments, int32_t n, int32_t* widths, double* real);

// Takes into the cluster every fragment of all[0 .. count - 1] of another
// cluster (or none) whose ideal box lies within rect horizontally and
// within 3 f of it vertically and overlaps no bar of the cluster by more
// than 1 f; it gets the cluster's number. The bars are sorted again.
// The number taken.
int32_t ExpandCluster(BarFragment* all, int32_t count, int16_t cluster, const tagRect16& rect, double factor,
                      std::vector<BarFragment>& bars);

// k x f + 0.5, truncated toward zero.
int32_t ScaledPixels(double k, double factor);
