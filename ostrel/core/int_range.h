#pragma once
// Sums and products of caller-given integers are worked out in 64 bits and
// brought back into int range, so that an extreme parameter gives the same
// answer as the largest sensible one rather than a wrapped value.

#include <algorithm>
#include <climits>
#include <cstdint>

inline int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}
