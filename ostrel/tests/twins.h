#pragma once
// Packed paths against their plain twins: a worker runs on copies of one
// output bitmap once for each tier of packed paths, and every output is held
// against an expected bitmap byte for byte, row padding included.

#include <gtest/gtest.h>

#include <cstring>

#include "analysis/packed_paths.h"
#include "support/dib_pixels.h"

namespace ostrel_testing {

inline ::testing::AssertionResult SameBytes(const DibInfo& got, const DibInfo& want)
{
    const uint64_t size = LayoutBytesOf(want);
    if (LayoutBytesOf(got) != size)
        return ::testing::AssertionFailure() << "layouts differ";
    const auto* a = reinterpret_cast<const uint8_t*>(&got);
    const auto* b = reinterpret_cast<const uint8_t*>(&want);
    for (uint64_t i = 0; i < size; ++i)
        if (a[i] != b[i])
            return ::testing::AssertionFailure() << "byte " << i << " of the block is " << int(a[i]) << ", not "
                                                 << int(b[i]);
    return ::testing::AssertionSuccess();
}

inline const char* TierName(PackedTier tier)
{
    return tier == PackedTier::kPlain ? "plain" : tier == PackedTier::kSse2 ? "SSE2" : "AVX2";
}

// `work` (DibInfo& out) -> bool runs on a copy of `out` for each tier of
// packed paths this processor has, plain first; every run must give
// `result` and leave `expected`.
template <typename Work>
void ExpectTwins(const DibInfo& out, const DibInfo& expected, bool result, Work&& work)
{
    for (const PackedTier tier : {PackedTier::kPlain, PackedTier::kSse2, PackedTier::kAvx2}) {
        if (tier > ProcessorTier())
            break;
        const LimitPackedPaths limit(tier);
        ASSERT_EQ(PackedTierNow(), tier);
        DibPtr copy = CloneDib(out);
        EXPECT_EQ(work(*copy), result) << TierName(tier);
        EXPECT_TRUE(SameBytes(*copy, expected)) << TierName(tier);
    }
}
} // namespace ostrel_testing
