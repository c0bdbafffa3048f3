#pragma once
// Packed paths against their plain twins: a worker runs twice on copies of
// one output bitmap, once with every packed path turned off and once as the
// library chooses, and both outputs are held against an expected bitmap
// byte for byte, row padding included.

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

// `work` (DibInfo& out) -> bool runs on a copy of `out` per twin; both must
// give `result` and leave `expected`.
template <typename Work>
void ExpectTwins(const DibInfo& out, const DibInfo& expected, bool result, Work&& work)
{
    DibPtr plain = CloneDib(out);
    {
        const ForcePlainPaths forced;
        ASSERT_FALSE(PackedRowsNow());
        EXPECT_EQ(work(*plain), result) << "plain";
    }
    EXPECT_TRUE(SameBytes(*plain, expected)) << "plain";
    DibPtr packed = CloneDib(out);
    EXPECT_EQ(work(*packed), result) << "packed";
    EXPECT_TRUE(SameBytes(*packed, expected)) << "packed";
}

} // namespace ostrel_testing
