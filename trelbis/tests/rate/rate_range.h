#pragma once
// What the built-in readers are made for: module and row sizes, bar heights
// and counts, the narrow/wide difference, slants, Aztec sizes and forms. A
// page outside it is kept apart from the goal of the rate table.

#include <barpages/bar_pages.h>

#include <string>

namespace rate {

// Why the readers are not held to a page of this spec; empty within range.
std::string OutsideRange(const barpages::PageSpec& spec, const barpages::Truth& truth);

// Codabar, Code 39 and the 2 of 5 codes: bars and spaces of two widths.
bool TwoWidths(barpages::Kind kind);

} // namespace rate
