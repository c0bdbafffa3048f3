// The load-time flags and the tiers of the packed paths on this processor.

#include "analysis/packed_paths.h"

#include <common/cpu_features.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using common::CpuHasMmx;

TEST(PackedPaths, ThisProcessorAndTheLoadTimeFlags)
{
    for (const PackedModule module :
         {PackedModule::kPixelOp, PackedModule::kRectMorphology, PackedModule::kWindowSums}) {
        EXPECT_EQ(PackedRows(module), CpuHasMmx());
        {
            // Both guards last only for this block, and the check after it needs them gone. The
            // limit comes second, to show that a wider tier does not lift the plain paths already
            // forced.
            const ForcePlainPaths outer;
            const LimitPackedPaths inner(PackedTier::kAvx2); // never widens
            EXPECT_FALSE(PackedRows(module));
            EXPECT_FALSE(PackedRowsNow());
            EXPECT_EQ(PackedTierNow(), PackedTier::kPlain);
        }
        EXPECT_EQ(PackedRows(module), CpuHasMmx());
    }
    EXPECT_EQ(PackedRowsNow(), CpuHasMmx());
#if defined(__x86_64__)
    // SSE2 is part of the x86-64 baseline, so it is the floor when AVX2 is absent.
    EXPECT_EQ(ProcessorTier(), __builtin_cpu_supports("avx2") ? PackedTier::kAvx2 : PackedTier::kSse2);
#endif
    EXPECT_EQ(PackedTierNow(), ProcessorTier());
    {
        const LimitPackedPaths sse2(PackedTier::kSse2);
        // The minimum relies on PackedTier being ordered from narrow to wide: a limit lowers a
        // tier and otherwise leaves it.
        EXPECT_EQ(PackedTierNow(), std::min(PackedTier::kSse2, ProcessorTier()));
        EXPECT_EQ(PackedRowsNow(), CpuHasMmx());
    }
}

} // namespace
