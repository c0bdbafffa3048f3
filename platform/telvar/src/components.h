#pragma once
// Dark components of a page from its runs, and the fit of each to its
// principal axis.

#include <telvar/telvar.h>

#include <cstdint>
#include <vector>

namespace telvar {

// Dark pixels x0 .. x1 of row y.
struct Run {
    int32_t y, x0, x1;
};

// The runs of each component, components numbered in the order of their
// first run (runs must come row by row, left to right in a row). Runs touch
// across rows when their pixels are 8-connected.
struct Components {
    std::vector<int32_t> first;  // component c owns order[first[c] .. first[c + 1])
    std::vector<int32_t> order;  // run indices
    int32_t Count() const { return static_cast<int32_t>(first.size()) - 1; }
};
Components LabelRuns(const std::vector<Run>& runs);

// The least fill of a line: dark pixels over the rectangle along its axis.
inline constexpr double kMinFill = 0.8;

// A component fitted to its axis.
struct Fit {
    tagTelvarFragment record;  // in page coordinates, or swapped when fitted so
    bool upright;              // the axis lies within 45 degrees of vertical
    double length;             // along the axis, pixel to pixel inclusive
    double fill;               // dark pixels over the rectangle along the axis; below
                               // kMinFill, specks touching its sides left out
};

// Fits component c; `swapped` fits it with x and y exchanged, as the
// horizontal lines are given.
Fit FitComponent(const std::vector<Run>& runs, const Components& comps, int32_t c, bool swapped);

} // namespace telvar
