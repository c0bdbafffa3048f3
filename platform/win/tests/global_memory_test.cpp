#include "win/global_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

BYTE* lockBytes(HGLOBAL h) { return static_cast<BYTE*>(GlobalLock(h)); }

TEST(GlobalMemory, MovableBlockCountsItsLocks)
{
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalFlags(h), 0u);
    EXPECT_EQ(GlobalSize(h), 16u);

    BYTE* p = lockBytes(h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<BYTE>(p, p + 16), std::vector<BYTE>(16, 0)) << "GMEM_ZEROINIT";
    EXPECT_EQ(lockBytes(h), p) << "locking again gives the same bytes";
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);

    EXPECT_EQ(GlobalUnlock(h), TRUE) << "still locked once";
    EXPECT_EQ(GlobalUnlock(h), FALSE) << "now unlocked";
    EXPECT_EQ(GlobalUnlock(h), FALSE) << "was not locked";
    EXPECT_EQ(GlobalFlags(h), 0u);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, LockCountGoesPastTheReportedCap)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_NE(h, nullptr);
    for (int i = 0; i < 300; ++i)
        ASSERT_NE(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 255u);
    for (int i = 0; i < 299; ++i)
        ASSERT_EQ(GlobalUnlock(h), TRUE) << "unlock " << i;
    EXPECT_EQ(GlobalUnlock(h), FALSE);
    GlobalFree(h);
}

TEST(GlobalMemory, HandleComesBackOnlyFromABlocksFirstByte)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
    BYTE* p = lockBytes(h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GlobalHandle(p), h);
    EXPECT_EQ(GlobalHandle(p + 1), nullptr) << "inside the block";
    int onStack = 0;
    EXPECT_EQ(GlobalHandle(&onStack), nullptr);
    EXPECT_EQ(GlobalHandle(nullptr), nullptr);
    GlobalUnlock(h);
    GlobalFree(h);
    EXPECT_EQ(GlobalHandle(p), nullptr) << "freed";
}

TEST(GlobalMemory, StaleAndForeignHandlesAreRefused)
{
    HGLOBAL stale = GlobalAlloc(GMEM_MOVEABLE, 32);
    ASSERT_EQ(GlobalFree(stale), nullptr);

    void* heap = std::malloc(32);
    int onStack = 0;
    const HGLOBAL bad[] = {
        stale,
        reinterpret_cast<HGLOBAL>(uintptr_t{0x1234}),
        reinterpret_cast<HGLOBAL>(uintptr_t{3}),
        reinterpret_cast<HGLOBAL>(heap),
        reinterpret_cast<HGLOBAL>(&onStack),
    };
    for (HGLOBAL h : bad) {
        EXPECT_EQ(GlobalLock(h), nullptr);
        EXPECT_EQ(GlobalUnlock(h), FALSE);
        EXPECT_EQ(GlobalSize(h), 0u);
        EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE), nullptr);
        EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
        EXPECT_EQ(GlobalFree(h), h) << "a failed free hands the handle back";
    }
    std::free(heap);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);

    // A later block never takes the freed one's handle.
    HGLOBAL fresh = GlobalAlloc(GMEM_MOVEABLE, 32);
    EXPECT_NE(fresh, stale);
    EXPECT_EQ(GlobalLock(stale), nullptr);
    GlobalFree(fresh);
}

TEST(GlobalMemory, ReAllocKeepsContentsAndHandle)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 256);
    BYTE* p = lockBytes(h);
    for (int i = 0; i < 256; ++i)
        p[i] = static_cast<BYTE>(i);
    GlobalUnlock(h);

    const SIZE_T big = 1 << 20;
    ASSERT_EQ(GlobalReAlloc(h, big, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), big);
    p = lockBytes(h);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(p[i], i);
    EXPECT_EQ(std::vector<BYTE>(p + 256, p + big), std::vector<BYTE>(big - 256, 0));
    EXPECT_EQ(GlobalHandle(p), h);
    GlobalUnlock(h);

    ASSERT_EQ(GlobalReAlloc(h, 10, 0), h);
    EXPECT_EQ(GlobalSize(h), 10u);
    p = lockBytes(h);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p[i], i);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(GlobalMemory, LockedBlockMovesOnlyWhenAllowed)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    BYTE* p = lockBytes(h);
    std::memcpy(p, "abcdefgh", 8);

    EXPECT_EQ(GlobalReAlloc(h, 1 << 16, 0), nullptr) << "locked, may not move";
    EXPECT_EQ(GlobalSize(h), 8u);
    EXPECT_EQ(lockBytes(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalReAlloc(h, 0, 0), nullptr) << "a locked block is not discarded";

    ASSERT_EQ(GlobalReAlloc(h, 1 << 16, GMEM_MOVEABLE), h);
    BYTE* moved = lockBytes(h);
    EXPECT_EQ(std::memcmp(moved, "abcdefgh", 8), 0);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 3u) << "the lock count survives the move";
    GlobalFree(h);
}

TEST(GlobalMemory, FixedBlockIsItsOwnAddress)
{
    HGLOBAL h = GlobalAlloc(GPTR, 8);
    ASSERT_NE(h, nullptr);
    BYTE* p = lockBytes(h);
    EXPECT_EQ(static_cast<void*>(p), static_cast<void*>(h));
    EXPECT_EQ(GlobalFlags(h), 0u) << "no lock count";
    EXPECT_EQ(GlobalUnlock(h), TRUE);
    EXPECT_EQ(GlobalHandle(p), h);
    std::memcpy(p, "12345678", 8);

    EXPECT_EQ(GlobalReAlloc(h, 1 << 16, 0), nullptr) << "a fixed block grows only if it may move";
    HGLOBAL moved = GlobalReAlloc(h, 1 << 16, GMEM_MOVEABLE);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(GlobalLock(moved), static_cast<void*>(moved));
    EXPECT_EQ(std::memcmp(GlobalLock(moved), "12345678", 8), 0);
    EXPECT_EQ(GlobalSize(moved), SIZE_T{1} << 16);
    EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(GlobalMemory, EmptyMovableBlockIsDiscardedUntilResized)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDED);
    ASSERT_EQ(GlobalReAlloc(h, 4, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    BYTE* p = lockBytes(h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<BYTE>(p, p + 4), std::vector<BYTE>(4, 0));
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDED);
    EXPECT_EQ(GlobalHandle(p), nullptr);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, OversizedRequestsAreRefused)
{
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, std::numeric_limits<SIZE_T>::max()), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, SIZE_T{1} << 33), nullptr);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    EXPECT_EQ(GlobalReAlloc(h, SIZE_T{1} << 33, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(h), 4u);
    EXPECT_EQ(GlobalReAlloc(h, 8, GMEM_MODIFY | GMEM_MOVEABLE), nullptr);
    GlobalFree(h);
}

TEST(GlobalMemory, MemoryStatusIsConsistent)
{
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
    EXPECT_GT(status.dwTotalPhys, 0u);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_GE(status.dwTotalPageFile, status.dwTotalPhys);
    EXPECT_LE(status.dwAvailPageFile, status.dwTotalPageFile);
    EXPECT_LE(status.dwMemoryLoad, 100u);
}

} // namespace
