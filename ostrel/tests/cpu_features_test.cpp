// The processor test from the four CPUID words, and on this processor.

#include "analysis/cpu_features.h"
#include "analysis/packed_paths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks how processor features are decided and how they steer the packed paths. The first test
// feeds hand-made CPUID words to the pure decision functions, so it gives the same answer on any
// machine. The second asks the running processor and checks that the packed-row flags and tiers
// agree with it, also while scoped limits are in force.
constexpr uint32_t kMmx = 1u << 23;
constexpr uint32_t kSse = 1u << 25;
constexpr uint32_t kSse2 = 1u << 26;
// A bit of the fourth word, from the extended leaf; the three above are bits of the second.
constexpr uint32_t kExtendedMmx = 1u << 22;
constexpr uint32_t kAll = 0xFFFFFFFFu;

TEST(CpuFeatures, DecisionFromTheFourWords)
{
    struct Case {
        const char* what;
        CpuidWords words;
        bool mmx;
        bool sse2;
    };
    // MMX counts only together with SSE or a reported extended MMX bit: with highest extended leaf
    // 0x80000000, below 0x80000001, the fourth word is ignored and MMX alone gives false. SSE2
    // does not depend on the MMX bit.
    const Case cases[] = {
        {"highest basic leaf 0: every word ignored", {0, kAll, 0x80000008u, kAll}, false, false},
        {"MMX alone", {1, kMmx, 0x80000008u, 0}, false, false},
        {"MMX and SSE", {1, kMmx | kSse, 0, 0}, true, false},
        {"MMX, SSE and SSE2", {13, kMmx | kSse | kSse2, 0x80000008u, 0}, true, true},
        {"MMX and the extended MMX bit", {1, kMmx, 0x80000001u, kExtendedMmx}, true, false},
        {"extended MMX bit of an unreported extended leaf",
         {1, kMmx, 0x80000000u, kExtendedMmx},
         false,
         false},
        {"highest extended leaf compared unsigned", {1, kMmx, 0xFFFFFFFFu, kExtendedMmx}, true, false},
        {"highest basic leaf compared unsigned", {0x80000000u, kMmx | kSse, 0, 0}, true, false},
        {"SSE, SSE2 and extended MMX without MMX", {1, kSse | kSse2, 0x80000001u, kExtendedMmx}, false, true},
        {"every bit but MMX", {1, kAll & ~kMmx, 0x80000001u, kAll}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MmxFromCpuid(c.words), c.mmx);
        EXPECT_EQ(Sse2FromCpuid(c.words), c.sse2);
    }
}

TEST(CpuFeatures, ThisProcessorAndTheLoadTimeFlags)
{
#if defined(__x86_64__)
    // Every x86-64 processor has MMX, SSE and SSE2.
    EXPECT_TRUE(CpuHasMmx());
    EXPECT_TRUE(CpuHasSse2());
    EXPECT_EQ(CpuHasSse2(), __builtin_cpu_supports("sse2") != 0);
#elif !defined(__i386__)
    EXPECT_FALSE(CpuHasMmx());
    EXPECT_FALSE(CpuHasSse2());
#endif
    for (const PackedModule module :
         {PackedModule::kPixelOp, PackedModule::kRectMorphology, PackedModule::kWindowSums}) {
        EXPECT_EQ(PackedRows(module), CpuHasMmx());
        {
            // Both limits last until the inner block closes, so the check after it sees the
            // processor's own answer again.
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
    EXPECT_EQ(ProcessorTier(), __builtin_cpu_supports("avx2") ? PackedTier::kAvx2 : PackedTier::kSse2);
#endif
    EXPECT_EQ(PackedTierNow(), ProcessorTier());
    {
        const LimitPackedPaths sse2(PackedTier::kSse2);
        // The minimum relies on the tiers being declared from least to most capable: an AVX2
        // processor drops to kSse2, a plain one stays plain.
        EXPECT_EQ(PackedTierNow(), std::min(PackedTier::kSse2, ProcessorTier()));
        EXPECT_EQ(PackedRowsNow(), CpuHasMmx());
    }
}

} // namespace
