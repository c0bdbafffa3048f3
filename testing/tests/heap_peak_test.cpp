// The heap watch that bounds what hostile inputs may make a reader allocate:
// in the sanitizer build it must see a block that came and went inside its
// window, and nothing held from before it, or every bound on it passes idly.

#include "engine_testing/heap_peak.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

namespace {

// A block the optimiser cannot drop.
void Hold(std::size_t bytes)
{
    std::unique_ptr<char[]> block(new char[bytes]);
    block[bytes - 1] = 1;
    asm volatile("" : : "r"(block.get()) : "memory");
}

TEST(HeapPeak, SeesABlockFreedBeforeItIsAskedButNotOneHeldFromBefore)
{
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    std::unique_ptr<char[]> before(new char[40 * kMiB]);
    before[0] = 1;

    engine_testing::HeapPeak heap;
#if defined(ENGINE_TESTING_HEAP_HOOKS)
    ASSERT_TRUE(heap.measured());
#endif
    if (!heap.measured())
        GTEST_SKIP() << "the heap is watched only in the sanitizer build";
    EXPECT_LT(heap.bytes(), kMiB);
    Hold(80 * kMiB);
    EXPECT_GE(heap.bytes(), 80 * kMiB);
    EXPECT_LT(heap.bytes(), 90 * kMiB);
    before.reset();
    Hold(kMiB);
    EXPECT_GE(heap.bytes(), 80 * kMiB); // the top stays where it was

    engine_testing::HeapPeak fresh; // a new window starts from what is held now
    Hold(2 * kMiB);
    EXPECT_GE(fresh.bytes(), 2 * kMiB);
    EXPECT_LT(fresh.bytes(), 4 * kMiB);
}

} // namespace
