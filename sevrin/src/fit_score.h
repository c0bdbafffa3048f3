#pragma once
// How good a candidate of the text-fit search is: 0 keeps the field's font
// and spacing untouched, higher numbers give up more of the allowed height
// step and spacing reduction. Lower is better.

#include <cstdint>

namespace sevrin {

// heightReduction: how many device units the candidate is below the field's
// font; heightStep: S; spacing: the candidate's character spacing (0 or
// negative); smallestSpacing: -R.
int32_t FitScore(int32_t heightReduction, int32_t heightStep, int32_t spacing, int32_t smallestSpacing);

} // namespace sevrin
