#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine_testing/scratch_dir.h>

#include "baslo/baslo.h"
#include "hh/xpool.h"
#include <engine_testing/report_recorder.h>
#include <engine_testing/scoped_block_limit.h>

namespace {

using Bytes = std::vector<unsigned char>;

class XPoolFile : public testing::Test {
protected:
    // Reads `fileBytes` as one block into `pool`.
    int16_t readBlock(const Bytes& fileBytes, XPool& pool, int swap)
    {
        engine_testing::writeBytes(path, fileBytes);
        XFile file(path.c_str(), 0x8000);
        return pool.Read(file, swap);
    }

    Bytes poolBytes(const XPool& pool) { return Bytes(pool.GetData(), pool.GetData() + pool.GetSize()); }

    engine_testing::ScratchDir scratch;
    std::string path = scratch.file("pool.bin");
};

TEST_F(XPoolFile, WritesALengthPrefixedBlockInMemoryOrder)
{
    XPool pool(5);
    for (int i = 0; i < 5; ++i)
        *pool.At(i) = static_cast<uint8_t>(0xA0 + i);
    {
        XFile file(path.c_str(), 0x8301);
        EXPECT_EQ(pool.Write(file), 1);
        EXPECT_EQ(pool.Write(file, 2), 1);
        EXPECT_EQ(pool.Write(file, 0), 1);
    }
    EXPECT_EQ(engine_testing::readBytes(path), (Bytes{0x05, 0, 0, 0, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, //
                                                      0x02, 0, 0, 0, 0xA0, 0xA1,                   //
                                                      0x00, 0, 0, 0}));
}

TEST_F(XPoolFile, ReadsABlockInEitherByteOrder)
{
    XPool pool;
    EXPECT_EQ(readBlock({0x03, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xEE}, pool, 0), hh::ER_NONE);
    EXPECT_EQ(poolBytes(pool), (Bytes{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(pool.GetVolume(), 3);

    EXPECT_EQ(readBlock({0, 0, 0, 0x03, 0xAA, 0xBB, 0xCC}, pool, 1), hh::ER_NONE);
    EXPECT_EQ(poolBytes(pool), (Bytes{0xAA, 0xBB, 0xCC}));

    EXPECT_EQ(readBlock({0, 0, 0, 0}, pool, 0), hh::ER_NONE) << "an empty block";
    EXPECT_EQ(pool.GetSize(), 0);
    EXPECT_EQ(pool.GetData(), nullptr) << "nothing allocated";
    EXPECT_FALSE(pool.IsBad());
}

TEST_F(XPoolFile, CountBeyondTheFileIsAStructureErrorWithNothingAllocated)
{
    hh_testing::ReportRecorder recorder;
    struct Case {
        const char* what;
        Bytes file;
        int swap;
        int16_t code;
    };
    const Case cases[] = {
        {"one byte more than remains", {0x04, 0, 0, 0, 1, 2, 3}, 0, hh::ER_STRUCTURE},
        {"near 4 GiB", {0xF0, 0xFF, 0xFF, 0xFF, 1, 2, 3}, 0, hh::ER_STRUCTURE},
        {"near 4 GiB, other order", {0xFF, 0xFF, 0xFF, 0xF0}, 1, hh::ER_STRUCTURE},
        {"2 GiB, which would pass as a negative int", {0, 0, 0, 0x80}, 0, hh::ER_STRUCTURE},
        {"a short count word", {0x01, 0}, 0, hh::ER_READ},
        {"an empty file", {}, 0, hh::ER_READ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XPool pool(2);
        *pool.At(0) = 0x11;
        *pool.At(1) = 0x22;
        const uint8_t* before = pool.GetData();
        EXPECT_EQ(readBlock(c.file, pool, c.swap), c.code);
        EXPECT_EQ(pool.GetData(), before) << "the pool is kept as it was";
        EXPECT_EQ(poolBytes(pool), (Bytes{0x11, 0x22}));
        EXPECT_FALSE(recorder.assertions.empty()) << "reported";
        recorder.clear();
    }
}

TEST_F(XPoolFile, ReadingAClosedFileIsAReadError)
{
    hh_testing::ReportRecorder recorder;
    XPool pool;
    XFile closed;
    EXPECT_EQ(pool.Read(closed, 0), hh::ER_READ);
    EXPECT_EQ(pool.Write(closed), 0);
    EXPECT_EQ(recorder.expressions(), (std::vector<std::string>{"file.IsOpen()", "file.IsOpen()"}));
}

TEST_F(XPoolFile, WritingMoreThanTheBytesInUseIsRefused)
{
    hh_testing::ReportRecorder recorder;
    XPool pool(4);
    pool.SetSize(2); // the allocation stays at 4 bytes
    XFile file(path.c_str(), 0x8301);
    EXPECT_EQ(pool.Write(file, 3), 0);
    EXPECT_EQ(pool.Write(file, -2), 0);
    EXPECT_EQ(recorder.expressions(), (std::vector<std::string>{"n>=0&&n<=size", "n>=0&&n<=size"}));
    file.Close();
    EXPECT_TRUE(engine_testing::readBytes(path).empty());
}

TEST(XPool, CreateKeepsAPoolOfTheSameSize)
{
    XPool pool(3);
    pool.Fill(0x5A);
    const uint8_t* block = pool.GetData();
    EXPECT_EQ(pool.Create(3), 1);
    EXPECT_EQ(pool.GetData(), block);
    EXPECT_EQ(*pool.At(2), 0x5A) << "contents kept";

    EXPECT_EQ(pool.Create(0), 1);
    EXPECT_EQ(pool.GetData(), nullptr);
    EXPECT_EQ(pool.Create(-1), 0);
    {
        hh_testing::ScopedBlockLimit limit(16);
        EXPECT_EQ(pool.Create(17), 0);
    }
    EXPECT_FALSE(pool.IsBad());
    EXPECT_EQ(pool.GetSize(), 0);
}

// Clear forgets the block: it is the new owner's to free (the sanitizers
// would report a second free, or a leak, if the pool still held it).
TEST(XPool, ClearHandsTheBlockOverWithoutFreeingIt)
{
    XPool pool(16);
    uint8_t* block = pool.GetData();
    ASSERT_NE(block, nullptr);
    pool.Clear();
    EXPECT_EQ(pool.GetData(), nullptr);
    EXPECT_EQ(pool.GetSize(), 0);
    EXPECT_EQ(pool.GetVolume(), 0);
    EXPECT_FALSE(pool.IsBad());
    block[15] = 1; // still ours to use
    basloFree(block);
}

TEST(XPool, SetSizeGrowsUpwardOnlyAndKeepsTheBytes)
{
    XPool pool(2);
    *pool.At(0) = 7;
    *pool.At(1) = 8;
    EXPECT_EQ(pool.SetSize(100), 1);
    EXPECT_EQ(pool.GetVolume(), 100);
    EXPECT_EQ(*pool.At(1), 8);
    EXPECT_EQ(pool.SetSize(10), 1);
    EXPECT_EQ(pool.GetSize(), 10);
    EXPECT_EQ(pool.GetVolume(), 100) << "shrinking keeps the memory";
    EXPECT_EQ(*pool.At(0), 7);
    EXPECT_EQ(pool.SetSize(0), 1);
    EXPECT_FALSE(pool.IsBad()) << "an empty pool holds no block";

    hh_testing::ReportRecorder recorder;
    hh_testing::ScopedBlockLimit limit(64);
    XPool full(8);
    const uint8_t* block = full.GetData();
    EXPECT_EQ(full.SetSize(65), 0) << "more than the allocator gives";
    EXPECT_EQ(full.GetData(), block);
    EXPECT_EQ(full.GetSize(), 8);
    EXPECT_EQ(recorder.console.size(), 1u);
    EXPECT_EQ(recorder.console[0].rfind("*** File xpool.cpp, line ", 0), 0u);
    EXPECT_EQ(full.At(9), nullptr);
    EXPECT_NE(full.At(8), nullptr) << "one past the end is a position, not an element";
}

} // namespace
