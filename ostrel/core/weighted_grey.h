#pragma once
// A new grey bitmap made from a whole colour bitmap by the weighted grey
// rule: what the extended calls convert a colour source with, at equal
// weights 85/256 and offset 0.

#include <cstdint>

#include "ostrel/dib_info.h"

inline constexpr int16_t kEqualGreyWeights[3] = {85, 85, 85};

// An 8-bit bitmap of the size, row order and resolution of the 24-bit
// `colour`, each pixel RgbWeightedToGrey's byte for weights and offset (in
// 1/256). Null when memory runs out.
DibInfo* WeightedGreyOf(const DibInfo& colour, const int16_t weights[3], int offset);
