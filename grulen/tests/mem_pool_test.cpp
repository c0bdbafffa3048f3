#include "grulen/mem_pool.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "engine_testing/scratch_dir.h"
#include "host.h"
#include "pool_files.h"
#include "refusing_blocks.h"
#include "reports.h"

namespace {

using engine_testing::ScratchDir;
using grulen_testing::Bytes;
using grulen_testing::bytesOf;
using grulen_testing::fileOf;
using grulen_testing::GrulenTest;
using grulen_testing::RefusingBlocks;
using grulen_testing::Reports;
using grulen_testing::writtenBy;
using ::testing::ElementsAre;

class MemPoolTest : public GrulenTest {
protected:
    ScratchDir scratch;

    static Bytes contents(const MemPool& pool) { return Bytes(pool.BPtr(0), pool.BPtr(0) + pool.GetVolume()); }
    static void fill(MemPool& pool, const char* text) { pool.CopyFrom(text, int32_t(std::strlen(text))); }
};

TEST_F(MemPoolTest, CreateKeepsTheBlockOnlyForTheSameSize)
{
    MemPool pool(6);
    ASSERT_FALSE(!pool);
    fill(pool, "abcdef");
    EXPECT_EQ(pool.Create(6), 1);
    EXPECT_EQ(contents(pool), bytesOf("abcdef", 6));

    EXPECT_EQ(pool.Create(16), 1);
    EXPECT_EQ(pool.GetVolume(), 16u);
    EXPECT_NE(pool.GetData(), nullptr);

    EXPECT_EQ(pool.Create(0), 1) << "an empty pool is good";
    EXPECT_EQ(pool.GetData(), nullptr);
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(MemPoolTest, AFailedCreateLeavesABadPoolAndNoMemory)
{
    RefusingBlocks refuse(0);
    MemPool pool;
    EXPECT_EQ(pool.Create(32), 0);
    EXPECT_TRUE(!pool);
    EXPECT_EQ(pool.GetVolume(), 32u);
    EXPECT_EQ(pool.GetData(), nullptr);
    EXPECT_EQ(GrulenObject::GetError(), ER_NOMEMORY);
}

TEST_F(MemPoolTest, ReallocKeepsTheLeadingBytes)
{
    MemPool pool(10);
    fill(pool, "0123456789");
    ASSERT_EQ(pool.Realloc(4), 1);
    EXPECT_EQ(contents(pool), bytesOf("0123", 4));
    ASSERT_EQ(pool.Realloc(10), 1);
    EXPECT_EQ(pool.GetVolume(), 10u);
    EXPECT_EQ(Bytes(pool.BPtr(0), pool.BPtr(4)), bytesOf("0123", 4));
    ASSERT_EQ(pool.Realloc(0), 1);
    EXPECT_EQ(pool.GetData(), nullptr);
    EXPECT_EQ(pool.GetVolume(), 0u);
    EXPECT_FALSE(!pool);
    ASSERT_EQ(pool.Realloc(3), 1) << "an empty pool is created";
    EXPECT_EQ(pool.GetVolume(), 3u);
}

TEST_F(MemPoolTest, AFailedReallocKeepsTheOldBlock)
{
    MemPool pool(4);
    fill(pool, "wxyz");
    RefusingBlocks refuse(0);
    EXPECT_EQ(pool.Realloc(100), 0);
    EXPECT_EQ(contents(pool), bytesOf("wxyz", 4));
    EXPECT_THAT(Reports::asserts, ElementsAre("0"));
    EXPECT_EQ(GrulenObject::GetError(), ER_NOMEMORY);
}

// A pool that can give memory back gets the one retry the allocator offers.
class SqueezingPool : public MemPool {
public:
    RefusingBlocks* source = nullptr;
    int squeezes = 0;
    int SqueezeAndRetry() override
    {
        ++squeezes;
        source->grant();
        return 1;
    }
};

TEST_F(MemPoolTest, ADerivedPoolMeetsAFailureWithItsOwnSqueeze)
{
    RefusingBlocks refuse(0);
    SqueezingPool pool;
    pool.source = &refuse;
    EXPECT_EQ(pool.Create(8), 1);
    EXPECT_EQ(pool.squeezes, 1);
    EXPECT_EQ(RefusingBlocks::asked(), 2);
    EXPECT_EQ(pendingCode(), ER_NONE);
}

TEST_F(MemPoolTest, CopiesAreCutToTheVolume)
{
    struct Case {
        int32_t n;
        const char* expected; // the pool after copying "ABCDEFGH" into "........"[0..6)
        const char* report;   // nullptr: none
    };
    const Case cases[] = {
        {-1, "ABCDEF", nullptr}, {3, "ABC...", nullptr}, {100, "ABCDEF", nullptr},
        {0, "......", nullptr},  {-2, "......", "size>=0"},
    };
    for (const Case& c : cases) {
        Reports::clear();
        MemPool pool(6);
        fill(pool, "......");
        pool.CopyFrom("ABCDEFGH", c.n);
        EXPECT_EQ(contents(pool), bytesOf(c.expected, 6)) << c.n;
        EXPECT_EQ(Reports::asserts.size(), c.report ? 1u : 0u) << c.n;
        if (c.report && !Reports::asserts.empty()) {
            EXPECT_EQ(Reports::asserts[0], c.report);
        }
    }

    Reports::clear();
    MemPool pool(4);
    fill(pool, "wxyz");
    char out[8] = "-------";
    pool.CopyTo(out, 100);
    EXPECT_STREQ(out, "wxyz---");
    pool.CopyTo(out, -5);
    pool.CopyTo(nullptr, 2);
    pool.CopyFrom(nullptr, 2);
    EXPECT_THAT(Reports::asserts, ElementsAre("size >=0", "dst", "src"));
    EXPECT_STREQ(out, "wxyz---");
}

TEST_F(MemPoolTest, AssignmentCopiesDeeplyAndAppendingToItselfDoubles)
{
    MemPool a(3), b;
    fill(a, "abc");
    b = a;
    ASSERT_NE(b.GetData(), a.GetData());
    EXPECT_EQ(contents(b), bytesOf("abc", 3));
    const MemPool& same = b;
    b = same;
    EXPECT_EQ(contents(b), bytesOf("abc", 3));

    b += a;
    EXPECT_EQ(contents(b), bytesOf("abcabc", 6));
    b += b;
    EXPECT_EQ(contents(b), bytesOf("abcabcabcabc", 12));
    MemPool empty;
    b += empty;
    EXPECT_EQ(b.GetVolume(), 12u);
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(MemPoolTest, ABadPoolIsNeitherCopiedNorAppended)
{
    MemPool bad;
    {
        RefusingBlocks refuse(0);
        bad.Create(5);
    }
    GrulenObject::GetError();
    MemPool good(2);
    fill(good, "ok");
    good = bad;
    good += bad;
    EXPECT_THAT(Reports::asserts, ElementsAre("0", "0"));
    EXPECT_EQ(contents(good), bytesOf("ok", 2));
}

TEST_F(MemPoolTest, FileFormIsACountAndTheBytes)
{
    MemPool pool(3);
    fill(pool, "abc");
    EXPECT_EQ(writtenBy(scratch, [&](BinFile& f) { EXPECT_EQ(pool.Write(f, -1), 1); }),
              Bytes({0x03, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(writtenBy(scratch, [&](BinFile& f) { EXPECT_EQ(pool.Write(f, 2), 1); }),
              Bytes({0x02, 0, 0, 0, 'a', 'b'}));
    MemPool empty;
    EXPECT_EQ(writtenBy(scratch, [&](BinFile& f) { EXPECT_EQ(empty.Write(f, -1), 1); }), Bytes({0, 0, 0, 0}));

    // More than the block holds would put foreign memory into the file.
    EXPECT_EQ(writtenBy(scratch, [&](BinFile& f) { EXPECT_EQ(pool.Write(f, 4), 0); }), Bytes());
    EXPECT_THAT(Reports::asserts, ElementsAre("size <= Volume"));
}

TEST_F(MemPoolTest, ReadsBackWhatItWrote)
{
    const Bytes image = {0x05, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 0};
    BinFile f(fileOf(scratch, image).c_str(), OP_READ);
    MemPool pool(2), empty(7);
    EXPECT_EQ(pool.bRead(f), ER_NONE);
    EXPECT_EQ(contents(pool), Bytes({1, 2, 3, 4, 5}));
    short err = -1;
    EXPECT_EQ(empty.Read(f, err), 1);
    EXPECT_EQ(err, ER_NONE);
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(empty.GetVolume(), 0u);
    EXPECT_FALSE(!empty);
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(MemPoolTest, ACountBeyondTheFileIsRefusedBeforeAnyAllocation)
{
    struct Case {
        const char* label;
        Bytes image;
    };
    const Case cases[] = {
        {"12 bytes promised, 5 there", {12, 0, 0, 0, 1, 2, 3, 4, 5}},
        {"2 GiB promised", {0xFF, 0xFF, 0xFF, 0x7F, 1}},
        {"4 GiB promised", {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        Reports::clear();
        MemPool pool(2);
        fill(pool, "ok");
        BinFile f(fileOf(scratch, c.image).c_str(), OP_READ);
        RefusingBlocks spy(-1);
        EXPECT_EQ(pool.bRead(f), ER_STRUCTURE) << c.label;
        EXPECT_EQ(RefusingBlocks::asked(), 0) << c.label;
        EXPECT_EQ(contents(pool), bytesOf("ok", 2)) << c.label << ": the pool is kept";
        EXPECT_THAT(Reports::asserts, ElementsAre("0")) << c.label;
    }
}

// Reads of more than a count's 4 bytes fail, as a disk that breaks mid-file.
class FailingBlockReads {
public:
    FailingBlockReads()
    {
        saved() = grulen::detail::fileServices();
        grulen::detail::fileServices().read = [](int handle, void* buffer, unsigned count) {
            return count > 4 ? -1 : saved().read(handle, buffer, count);
        };
    }
    ~FailingBlockReads() { grulen::detail::fileServices() = saved(); }

private:
    static grulen::detail::FileServices& saved()
    {
        static grulen::detail::FileServices services;
        return services;
    }
};

TEST_F(MemPoolTest, ReadFailuresKeepThePoolAndSayWhy)
{
    MemPool pool(2);
    fill(pool, "ok");

    BinFile closed;
    EXPECT_EQ(pool.bRead(closed), ER_READ);

    BinFile cut(fileOf(scratch, {7, 0}).c_str(), OP_READ); // half a count
    EXPECT_EQ(pool.bRead(cut), ER_READ);
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);

    {
        BinFile f(fileOf(scratch, {3, 0, 0, 0, 'a', 'b', 'c'}).c_str(), OP_READ);
        RefusingBlocks refuse(0);
        EXPECT_EQ(pool.bRead(f), ER_NOMEMORY);
        EXPECT_EQ(GrulenObject::GetError(), ER_NOMEMORY);
    }
    {
        // The disk fails after the count: the block read so far is dropped.
        BinFile f(fileOf(scratch, {5, 0, 0, 0, 1, 2, 3, 4, 5}).c_str(), OP_READ);
        FailingBlockReads failing;
        EXPECT_EQ(pool.bRead(f), ER_READ);
        EXPECT_EQ(GrulenObject::GetError(), ER_READ);
    }
    EXPECT_EQ(contents(pool), bytesOf("ok", 2));
    EXPECT_EQ(Reports::asserts.size(), 4u);
}

} // namespace
