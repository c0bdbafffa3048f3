/*
 * Checks an arena that cuts a total into blocks and hands out pieces from a current block that
 * only moves forward. The cases read the record's own fields as well as the returned pointers, so
 * they fix its bookkeeping too. Creation reports failure by 0 and a piece by nullptr; the record
 * must then be empty or just as it was. Memory shortage is simulated by a setting of the runtime
 * allocator that a scoped object switches on and off.
 */
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "support/bar_arena.h"

namespace {

// Allocation failures for one test.
class FailingAllocator {
public:
    // The argument is the number of allocations that still succeed, so 0 makes the very first one
    // fail.
    explicit FailingAllocator(int successes) { BarFailRuntimeAllocAfter(successes); }
    // -1 ends the failures, also when an ASSERT leaves the test early; otherwise later tests would
    // run short of memory.
    ~FailingAllocator() { BarFailRuntimeAllocAfter(-1); }
};

// Gives a copy, so a list taken before a growth can still be compared after it.
std::vector<int32_t> Sizes(const BarArena& arena) { return {arena.sizes, arena.sizes + arena.count}; }

bool Inside(const BarArena& arena, int block, const void* piece, int32_t len)
{
    const char* p = static_cast<const char*>(piece);
    // The end may equal the block's end: the 5000-byte piece fills its block of 5000 completely.
    return p >= arena.blocks[block] && p + len <= arena.blocks[block] + arena.sizes[block];
}

TEST(BarArena, BlocksAreCutFromTheTotalAndAddedOnDemand)
{
    BarArena arena;
    ASSERT_EQ(BarArenaCreate(10000, 4096, &arena), 1);
    EXPECT_EQ(Sizes(arena), (std::vector<int32_t>{4096, 4096, 1808}));
    EXPECT_EQ(arena.total, 10000);

    void* first = BarArenaAlloc(3000, &arena);
    EXPECT_TRUE(Inside(arena, 0, first, 3000));
    void* second = BarArenaAlloc(1000, &arena); // still fits the first block
    EXPECT_EQ(static_cast<char*>(second), static_cast<char*>(first) + 3000);
    // 3000 + 1000 leaves 96 of 4096 bytes, too few for 2000.
    void* third = BarArenaAlloc(2000, &arena); // the next block
    EXPECT_EQ(arena.current, 1);
    EXPECT_TRUE(Inside(arena, 1, third, 2000));

    // Block 1 has 2096 bytes left and block 2 has 1808 in all, so both are passed over.
    void* big = BarArenaAlloc(5000, &arena); // no block holds it: a fourth of 5000
    EXPECT_EQ(Sizes(arena), (std::vector<int32_t>{4096, 4096, 1808, 5000}));
    EXPECT_EQ(arena.total, 15000);
    EXPECT_EQ(arena.current, 3);
    EXPECT_TRUE(Inside(arena, 3, big, 5000));
    std::memset(big, 0xAB, 5000);

    // Once past a block, its free space is not used again.
    void* small = BarArenaAlloc(10, &arena);
    EXPECT_EQ(Sizes(arena).size(), 5u);
    EXPECT_EQ(arena.sizes[4], 4096);
    EXPECT_TRUE(Inside(arena, 4, small, 10));

    EXPECT_EQ(BarArenaAlloc(0, &arena), nullptr);
    EXPECT_EQ(BarArenaAlloc(-1, &arena), nullptr);
    BarArenaDestroy(&arena);
    EXPECT_EQ(arena.blocks, nullptr);
    EXPECT_EQ(arena.count, 0);
    EXPECT_EQ(arena.total, 0);
}

TEST(BarArena, AZeroedRecordIsAnEmptyArena)
{
    BarArena arena{};
    char* a = static_cast<char*>(BarArenaCalloc(100, &arena));
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a[i], 0);
    // A zeroed record has no nominal block size, so the block takes the size of the piece.
    EXPECT_EQ(Sizes(arena), std::vector<int32_t>{100});
    const char source[] = "frame";
    char* copy = static_cast<char*>(BarArenaCopy(source, 6, 16, &arena));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "frame");
    EXPECT_EQ(BarArenaCopy(source, 6, 4, &arena), nullptr); // more bytes than the piece holds
    BarArenaDestroy(&arena);
}

TEST(BarArena, RefusesWhatItCannotHold)
{
    BarArena arena;
    // Each byte would be a block of its own here, and 65535 is the highest count accepted.
    EXPECT_EQ(BarArenaCreate(65536, 1, &arena), 0); // 65536 blocks pass 16 bits
    EXPECT_EQ(arena.blocks, nullptr);
    EXPECT_EQ(BarArenaCreate(100, 0, &arena), 0);
    EXPECT_EQ(BarArenaCreate(-1, 10, &arena), 0);
    ASSERT_EQ(BarArenaCreate(65535, 1, &arena), 1);
    EXPECT_EQ(arena.count, 65535);
    // Every block is used up in turn; the block that would be the 65536th is refused.
    for (int i = 0; i < 65535; ++i)
        ASSERT_NE(BarArenaAlloc(1, &arena), nullptr);
    EXPECT_EQ(BarArenaAlloc(1, &arena), nullptr);
    EXPECT_EQ(arena.count, 65535);
    BarArenaDestroy(&arena);
}

TEST(BarArena, ACreationThatRunsOutOfMemoryKeepsNothing)
{
    for (int successes = 0; successes < 5; ++successes) {
        FailingAllocator failing(successes); // 2 arrays and 3 blocks are needed
        BarArena arena;
        // The record starts uninitialised, so the nulls below must be written by the failing call.
        // Counts 0 to 4 make each of the five allocations fail once.
        EXPECT_EQ(BarArenaCreate(10000, 4096, &arena), 0) << successes;
        EXPECT_EQ(arena.blocks, nullptr);
        EXPECT_EQ(arena.sizes, nullptr);
        EXPECT_EQ(arena.count, 0);
    }
}

TEST(BarArena, AGrowthWithoutMemoryLeavesTheArenaWhole)
{
    BarArena arena;
    ASSERT_EQ(BarArenaCreate(100, 100, &arena), 1);
    ASSERT_NE(BarArenaAlloc(60, &arena), nullptr);
    const std::vector<int32_t> before = Sizes(arena);
    // Only 40 of the 100 bytes are free, so a piece of 200 forces a growth.
    for (int successes = 0; successes < 3; ++successes) { // the block, then each array
        FailingAllocator failing(successes);
        EXPECT_EQ(BarArenaAlloc(200, &arena), nullptr) << successes;
        EXPECT_EQ(Sizes(arena), before);
        EXPECT_EQ(arena.total, 100);
    }
    void* piece = BarArenaAlloc(200, &arena); // and works again when memory comes
    ASSERT_NE(piece, nullptr);
    std::memset(piece, 1, 200);
    EXPECT_EQ(Sizes(arena), (std::vector<int32_t>{100, 200}));
    BarArenaDestroy(&arena);
}

TEST(BarArena, GrowBlockKeepsTheOldBlockWhenNoNewOneComes)
{
    char* block = static_cast<char*>(BarRuntimeAlloc(16));
    std::memcpy(block, "0123456789", 10);
    // The arguments are the block, the bytes in use and the wanted size.
    EXPECT_EQ(BarGrowBlock(block, 16, 8), block);  // used >= new size: the same block
    EXPECT_EQ(BarGrowBlock(block, 16, 16), block);
    {
        FailingAllocator failing(0);
        EXPECT_EQ(BarGrowBlock(block, 10, 64), nullptr);
    }
    EXPECT_EQ(std::memcmp(block, "0123456789", 10), 0); // still ours, unchanged
    char* grown = static_cast<char*>(BarGrowBlock(block, 10, 64));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(std::memcmp(grown, "0123456789", 10), 0);
    // Only the new pointer is freed; after a successful growth the old one must not be used.
    std::free(grown);
}

} // namespace
