// The processor test from the four CPUID words, and on this processor
// against what the kernel reports of it.

#include <common/cpu_features.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace common;

constexpr uint32_t kMmx = 1u << 23;
constexpr uint32_t kSse = 1u << 25;
constexpr uint32_t kSse2 = 1u << 26;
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

// The flags line of the first processor in /proc/cpuinfo, with a space on
// both ends so that every flag can be found as " name ".
std::string KernelFlags()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.rfind("flags", 0) == 0)
            return line.substr(line.find(':') + 1) + " ";
    return {};
}

TEST(CpuFeatures, ThisProcessorAsTheKernelReportsIt)
{
    const std::string flags = KernelFlags();
#if defined(__x86_64__)
    ASSERT_FALSE(flags.empty()) << "no flags line in /proc/cpuinfo";
    // Every x86-64 processor has MMX, SSE and SSE2.
    EXPECT_TRUE(CpuHasMmx());
    EXPECT_TRUE(CpuHasSse2());
#endif
    if (!flags.empty()) {
        EXPECT_EQ(CpuHasMmx(), flags.find(" mmx ") != std::string::npos);
        EXPECT_EQ(CpuHasSse2(), flags.find(" sse2 ") != std::string::npos);
        // The kernel lists AVX2 only where it also saves the wide registers.
        EXPECT_EQ(CpuHasAvx2(), flags.find(" avx2 ") != std::string::npos);
    }
#if !defined(__x86_64__) && !defined(__i386__)
    EXPECT_FALSE(CpuHasMmx());
    EXPECT_FALSE(CpuHasSse2());
    EXPECT_FALSE(CpuHasAvx2());
#endif
}

} // namespace
