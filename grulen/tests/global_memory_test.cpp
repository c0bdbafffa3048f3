#include "grulen/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "reports.h"

namespace {

using grulen_testing::GrulenTest;

class GlobalMemory : public GrulenTest {};

UINT lockCount(void* p)
{
    return GlobalFlags(GlobalHandle(p)) & GMEM_LOCKCOUNT;
}

TEST_F(GlobalMemory, HandleStyleBlocksKeepTheirBytesAcrossLocks)
{
    HGLOBAL block = __grulenAlloc(64);
    ASSERT_NE(block, nullptr);
    auto* bytes = static_cast<unsigned char*>(__grulenLock(block));
    ASSERT_NE(bytes, nullptr);
    std::memset(bytes, 0x5A, 64);
    __grulenUnlock(block);

    block = __grulenRealloc(block, 128);
    ASSERT_NE(block, nullptr);
    bytes = static_cast<unsigned char*>(__grulenGlobalLock(block));
    EXPECT_EQ(bytes[0], 0x5A);
    EXPECT_EQ(bytes[63], 0x5A);
    EXPECT_EQ(GlobalSize(block), 128u);
    __grulenGlobalUnlock(block);
    EXPECT_EQ(__grulenFree(block), nullptr);
    EXPECT_EQ(__grulenGlobalFree(block), block); // already gone: refused
}

TEST_F(GlobalMemory, PointerStyleBlocksStayLockedAndAreFoundFromThePointer)
{
    void* p = __grulenAllocPtr(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(lockCount(p), 1u);
    EXPECT_EQ(__grulenFreePtr(p), 0);
    EXPECT_EQ(GlobalHandle(p), nullptr);
}

TEST_F(GlobalMemory, CallocZeroFillsAndRefusesAnOverflowingSize)
{
    auto* p = static_cast<unsigned char*>(__grulenCallocPtr(10, 7));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GlobalSize(GlobalHandle(p)), 70u);
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(p[i], 0) << i;
    EXPECT_EQ(__grulenFreePtr(p), 0);

    EXPECT_EQ(__grulenCalloc(0x10000, 0x10000), nullptr);
    EXPECT_EQ(__grulenCallocPtr(0x10000, 0x10000), nullptr);
}

TEST_F(GlobalMemory, ReallocPtrKeepsTheContentsAndTheLock)
{
    auto* p = static_cast<char*>(__grulenAllocPtr(8));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "grulen!", 8);
    auto* q = static_cast<char*>(__grulenReallocPtr(p, 100000));
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q, "grulen!");
    EXPECT_EQ(lockCount(q), 1u);
    q = static_cast<char*>(__grulenReallocPtr(q, 4));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::memcmp(q, "grul", 4), 0);
    EXPECT_EQ(__grulenFreePtr(q), 0);
}

TEST_F(GlobalMemory, AFailedReallocLeavesTheOldBlockLockedAndWhole)
{
    auto* p = static_cast<char*>(__grulenAllocPtr(8));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "intact!", 8);
    EXPECT_EQ(__grulenReallocPtr(p, 0), nullptr);
    EXPECT_EQ(lockCount(p), 1u);
    EXPECT_STREQ(p, "intact!");
    EXPECT_EQ(__grulenFreePtr(p), 0);
}

TEST_F(GlobalMemory, PointersThatAreNoBlockAreRefused)
{
    auto* p = static_cast<char*>(__grulenAllocPtr(16));
    ASSERT_NE(p, nullptr);
    char local = 0;
    EXPECT_EQ(__grulenFreePtr(p + 1), 1);
    EXPECT_EQ(__grulenFreePtr(&local), 1);
    EXPECT_EQ(__grulenFreePtr(nullptr), 1);
    EXPECT_EQ(__grulenReallocPtr(&local, 8), nullptr);
    EXPECT_EQ(__grulenUnlockPtr(&local), 0);
    EXPECT_EQ(__grulenFreePtr(p), 0); // the real block survived the refusals
}

TEST_F(GlobalMemory, EmptyBlocksCannotBeHadByPointer)
{
    EXPECT_EQ(__grulenAllocPtr(0), nullptr);
    EXPECT_EQ(__grulenCallocPtr(0, 16), nullptr);
}

TEST_F(GlobalMemory, UnlockedPointerBlocksCanStillBeFreed)
{
    void* p = __grulenAllocPtr(32);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(__grulenUnlockPtr(p), 0); // lock count reached zero
    EXPECT_EQ(lockCount(p), 0u);
    EXPECT_EQ(__grulenFreePtr(p), 0);
}

TEST_F(GlobalMemory, FreeMemorySizeIsReported)
{
    EXPECT_GT(__grulenFreeMemSize(), 0u);
    EXPECT_GT(__grulenGlobalFreeMemSize(), 0u);
}

} // namespace
