#include "grulen/allocator.h"

#include <gtest/gtest.h>

#include "reports.h"
#include "refusing_blocks.h"

namespace {

using grulen_testing::GrulenTest;
using grulen_testing::RefusingBlocks;

TEST(GrowSize, FollowsTheDoublingRuleWithinTheLimit)
{
    struct Case {
        uint32_t current, needed, limit, grown;
    };
    const Case cases[] = {
        {0, 10, 0, 10},          // an empty buffer takes exactly what is asked
        {0, 10, 4, 10},          // ... whatever the limit
        {100, 10, 0, 200},       // doubling wins
        {100, 300, 0, 400},      // the request wins
        {100, 10, 50, 150},      // the limit caps the step
        {100, 10, 500, 200},     // a generous limit changes nothing
        {0x7FFFFFFF, 1, 0, 0xFFFFFFFE},
        {0xFFFFFFF0, 0x20, 0, 0}, // both candidates wrap below the current size
        {0x90000000, 0x10, 0, 0x90000010}, // doubling wraps, the sum still grows
    };
    FSizeGrower grower;
    for (const Case& c : cases)
        EXPECT_EQ(grower.GrowSize(c.current, c.needed, c.limit), c.grown)
            << c.current << " + " << c.needed << " limit " << c.limit;
}

class Allocator : public GrulenTest {};

TEST_F(Allocator, ZeroBytesGiveNullAndNoError)
{
    RefusingBlocks spy(-1);
    FAllocator allocator;
    EXPECT_EQ(allocator.AllocPtr(0), nullptr);
    EXPECT_EQ(RefusingBlocks::asked(), 0);
    EXPECT_EQ(pendingCode(), ER_NONE);
}

TEST_F(Allocator, BlocksComeAndGo)
{
    FAllocator allocator;
    void* p = allocator.AllocPtr(16);
    ASSERT_NE(p, nullptr);
    allocator.FreePtr(p);
    EXPECT_EQ(p, nullptr);
    allocator.FreePtr(p); // a NULL is left alone
    EXPECT_EQ(pendingCode(), ER_NONE);
}

TEST_F(Allocator, TheBaseTriesOnceAndReportsNoMemory)
{
    RefusingBlocks spy(0);
    FAllocator allocator;
    EXPECT_EQ(allocator.AllocPtr(16), nullptr);
    EXPECT_EQ(RefusingBlocks::asked(), 1);
    EXPECT_EQ(GrulenObject::GetError(), ER_NOMEMORY);
}

// An allocator with nothing to spare that still asks for a retry, and meets
// the failure in its own way.
class EagerAllocator : public FAllocator {
public:
    int squeezes = 0;
    int reports = 0;
    int retry = 1;
    int SqueezeAndRetry() override
    {
        ++squeezes;
        return retry;
    }
    void ReportAllocFailure() override { ++reports; }
};

TEST_F(Allocator, ADerivedAllocatorGetsOneRetryAndItsOwnReport)
{
    RefusingBlocks spy(0);
    EagerAllocator allocator;
    EXPECT_EQ(allocator.AllocPtr(16), nullptr);
    EXPECT_EQ(RefusingBlocks::asked(), 2) << "one retry, not more";
    EXPECT_EQ(allocator.squeezes, 1);
    EXPECT_EQ(allocator.reports, 1);
    EXPECT_EQ(pendingCode(), ER_NONE) << "the override replaces the base report";

    allocator.retry = 0;
    RefusingBlocks::asked() = 0;
    EXPECT_EQ(allocator.AllocPtr(16), nullptr);
    EXPECT_EQ(RefusingBlocks::asked(), 1) << "no retry unless asked for";
}

} // namespace
