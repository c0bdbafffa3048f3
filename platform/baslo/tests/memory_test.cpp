#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "baslo/baslo.h"

namespace {

TEST(Memory, ReallocTakesTheNewSizeFirstAndKeepsTheLeadingBytes)
{
    auto* block = static_cast<unsigned char*>(basloMalloc(16));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 16; ++i)
        block[i] = static_cast<unsigned char>(i);

    auto* grown = static_cast<unsigned char*>(basloRealloc(block, 4096, 16));
    ASSERT_NE(grown, nullptr);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(grown[i], i);
    grown[4095] = 0xAB; // the whole new size is writable

    auto* shrunk = static_cast<unsigned char*>(basloRealloc(grown, 4, 4096));
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(std::memcmp(shrunk, "\x00\x01\x02\x03", 4), 0);
    basloFree(shrunk);
}

TEST(Memory, FailedReallocLeavesTheOldBlockIntact)
{
    auto* block = static_cast<char*>(basloMalloc(8));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "keepme!", 8);
    EXPECT_EQ(basloRealloc(block, static_cast<size_t>(INT32_MAX) + 1, 8), nullptr);
    EXPECT_EQ(basloRealloc(block, SIZE_MAX, 8), nullptr) << "a negative count made unsigned";
    EXPECT_STREQ(block, "keepme!");
    basloFree(block);
    EXPECT_EQ(basloMalloc(SIZE_MAX), nullptr);
}

TEST(Memory, BlockLimitMakesLargerRequestsFail)
{
    EXPECT_EQ(basloSetBlockLimit(64), static_cast<size_t>(INT32_MAX));
    void* small = basloMalloc(64);
    EXPECT_NE(small, nullptr);
    EXPECT_EQ(basloMalloc(65), nullptr);
    EXPECT_EQ(basloRealloc(small, 65, 64), nullptr);
    EXPECT_EQ(basloSetBlockLimit(SIZE_MAX), 64u);
    void* grown = basloRealloc(small, 65, 64);
    EXPECT_NE(grown, nullptr);
    basloFree(grown);
}

TEST(Memory, EdgeSizesAndNullBlocks)
{
    void* empty = basloMalloc(0);
    EXPECT_NE(empty, nullptr) << "NULL would read as failure";
    void* still = basloRealloc(empty, 0, 0);
    EXPECT_NE(still, nullptr) << "a zero size must not free the block behind the caller's back";
    basloFree(still);

    void* fresh = basloRealloc(nullptr, 10, 0);
    EXPECT_NE(fresh, nullptr);
    basloFree(fresh);
    basloFree(nullptr);
}

TEST(Memory, MemcpyCopiesOverlappingAreas)
{
    char text[] = "abcdef";
    EXPECT_EQ(basloMemcpy(text + 2, text, 4), text + 2);
    EXPECT_STREQ(text, "ababcd");
    EXPECT_EQ(basloMemcpy(text, nullptr, 0), text);
}

} // namespace
