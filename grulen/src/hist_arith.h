#pragma once
// Counters and their sums wrap in 32 bits, as they did on the system the
// histograms were tuned on, instead of overflowing into undefined behaviour.

#include <cstdint>

namespace grulen::detail {

inline int32_t wrapAdd(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}

} // namespace grulen::detail
