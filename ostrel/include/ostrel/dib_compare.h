#pragma once
// The setup and result records of the zone comparison exports (DibDiffer,
// DibMatchZone). Callers fill them field by field; the layouts are fixed.

#include <cstddef>
#include <cstdint>

// DibDiffer: the 64-bit limit of the sum form (negative: none), the method
// (0 absolute, 1 one-sided difference), an offset added to every channel and
// one offset per channel in pixel byte order (blue, green, red). A grey image
// takes (channel 0 + channel 1 + channel 2 + 1) / 3 + common offset.
struct SDibDifferSetup {
    uint32_t limitLow;
    int32_t limitHigh;
    int32_t method;
    int32_t commonOffset;
    int32_t channelOffset[3];
};
static_assert(sizeof(SDibDifferSetup) == 28);
static_assert(offsetof(SDibDifferSetup, limitHigh) == 4 && offsetof(SDibDifferSetup, method) == 8 &&
              offsetof(SDibDifferSetup, commonOffset) == 12 && offsetof(SDibDifferSetup, channelOffset) == 16);

// DibMatchZone: the starting acceptance limit (negative: none), the method,
// the brightness compensation (0 none; grey: any other value; colour: 1 one
// offset for all channels, others one per channel), the radius of the
// local-minimum neighbourhood and the noise threshold.
struct SDibMatchSetup {
    uint32_t limitLow;
    int32_t limitHigh;
    int32_t method;
    int32_t compensation;
    int32_t radius;
    int32_t threshold;
};
static_assert(sizeof(SDibMatchSetup) == 24);
static_assert(offsetof(SDibMatchSetup, method) == 8 && offsetof(SDibMatchSetup, compensation) == 12 &&
              offsetof(SDibMatchSetup, radius) == 16 && offsetof(SDibMatchSetup, threshold) == 20);

// One placement found by DibMatchZone: its difference sum and the offset of
// the reference zone's top-left corner inside the test zone.
struct SDibMatch {
    int64_t sum;
    int32_t x;
    int32_t y;
};
static_assert(sizeof(SDibMatch) == 16);
static_assert(offsetof(SDibMatch, sum) == 0 && offsetof(SDibMatch, x) == 8 && offsetof(SDibMatch, y) == 12);

// The 64-bit limit of a setup's two words.
constexpr int64_t DibLimit(uint32_t low, int32_t high)
{
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low);
}
