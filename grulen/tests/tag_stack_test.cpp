#include "grulen/tag_stack.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "engine_testing/scratch_dir.h"
#include "pool_files.h"
#include "refusing_blocks.h"
#include "reports.h"

namespace {

using engine_testing::ScratchDir;
using grulen_testing::Bytes;
using grulen_testing::fileOf;
using grulen_testing::GrulenTest;
using grulen_testing::RefusingBlocks;
using grulen_testing::Reports;
using grulen_testing::writtenBy;
using ::testing::ElementsAre;

class TagStackTest : public GrulenTest {
protected:
    ScratchDir scratch;
};

TEST_F(TagStackTest, CapacityStartsAtOneAndDoubles)
{
    TagStack<int32_t> stack;
    std::vector<uint32_t> capacities;
    for (int32_t v = 0; v < 9; ++v) {
        uint32_t i = 99;
        ASSERT_EQ(stack.Push(&v, i), 1);
        EXPECT_EQ(i, uint32_t(v));
        capacities.push_back(stack.GetMaxCnt());
    }
    EXPECT_THAT(capacities, ElementsAre(1, 2, 4, 4, 8, 8, 8, 8, 16));
    EXPECT_EQ(stack.GetVolume(), 16 * sizeof(int32_t));
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(stack[i], int32_t(i));
    EXPECT_FALSE(!stack);
}

TEST_F(TagStackTest, CountsStayWithinTheCapacity)
{
    TagStack<uint16_t> stack(4, 6);
    EXPECT_EQ(stack.GetMaxCnt(), 4u);
    EXPECT_EQ(stack.GetCurCnt(), 4u);
    stack.SetCurCnt(5);
    EXPECT_EQ(stack.GetCurCnt(), 4u);
    stack.SetCurCnt(1);
    EXPECT_EQ(stack.GetCurCnt(), 1u);
    EXPECT_THAT(Reports::asserts, ElementsAre("max_cnt >= cur_cnt", "new_cnt <= MaxCnt"));
    EXPECT_FALSE(!stack);

    TagStack<uint16_t> grown(4, 4);
    ASSERT_EQ(grown.Resize(2), 1);
    EXPECT_EQ(grown.GetCurCnt(), 2u) << "shrinking drops the elements beyond";
    grown.Flush();
    EXPECT_EQ(grown.GetMaxCnt(), 0u);
    EXPECT_EQ(grown.GetData(), nullptr);
    EXPECT_FALSE(!grown);
}

TEST_F(TagStackTest, ABadIndexTouchesNothingOfTheStack)
{
    TagStack<uint32_t> stack(2);
    uint32_t i;
    const uint32_t first = 0xAAAAAAAA;
    stack.Push(&first, i);
    stack[1] = 5; // capacity 2, one in use
    stack[7] = 6;
    EXPECT_EQ(stack[0], first);
    EXPECT_EQ(stack.GetCurCnt(), 1u);
    EXPECT_EQ(stack[1], 0u) << "a scratch element, not the block's";

    TagStack<uint32_t> empty;
    empty[0] = 1;
    EXPECT_THAT(Reports::asserts,
                ElementsAre("i<CurCnt", "i<CurCnt", "i<CurCnt", "GetData()!=NULL", "i<CurCnt"));
}

// An element type whose copy can fail.
struct Refusing : TagStack<uint32_t> {
    int CopyElement(uint32_t* dst, const uint32_t* src) override
    {
        return *src == 13 ? 0 : TagStack<uint32_t>::CopyElement(dst, src);
    }
};

TEST_F(TagStackTest, FailedPushesLeaveTheCountAlone)
{
    Refusing stack;
    uint32_t i = 0;
    const uint32_t good = 1, bad = 13;
    ASSERT_EQ(stack.Push(&good, i), 1);
    EXPECT_EQ(stack.Push(&bad, i), 0) << "the element's own copy fails";
    EXPECT_EQ(stack.GetCurCnt(), 1u);
    ASSERT_EQ(stack.Push(&good, i), 1);
    ASSERT_EQ(stack.GetCurCnt(), stack.GetMaxCnt());

    RefusingBlocks refuse(0);
    EXPECT_EQ(stack.Push(&good, i), 0) << "no room can be had";
    EXPECT_EQ(stack.GetCurCnt(), 2u);
    EXPECT_EQ(stack.GetMaxCnt(), 2u);
    EXPECT_EQ(stack[1], good);
    EXPECT_EQ(GrulenObject::GetError(), ER_NOMEMORY);
}

TEST_F(TagStackTest, OnlyTheElementsInUseAreWritten)
{
    TagStack<uint32_t> stack(4);
    uint32_t i;
    for (uint32_t v : {0x04030201u, 0x08070605u, 0x0C0B0A09u})
        stack.Push(&v, i);
    const Bytes image = writtenBy(scratch, [&](BinFile& f) { EXPECT_EQ(stack.Write(f), 1); });
    EXPECT_EQ(image, Bytes({12, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    TagStack<uint32_t> loaded(1);
    BinFile f(fileOf(scratch, image).c_str(), OP_READ);
    short err = -1;
    ASSERT_EQ(loaded.Read(f, err), 1);
    EXPECT_EQ(err, ER_NONE);
    EXPECT_EQ(loaded.GetCurCnt(), 3u);
    EXPECT_EQ(loaded.GetMaxCnt(), 3u);
    EXPECT_EQ(loaded[2], 0x0C0B0A09u);
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(TagStackTest, ABlockOfPartElementsIsRefusedBeforeAnyAllocation)
{
    const Bytes cases[] = {
        {6, 0, 0, 0, 1, 2, 3, 4, 5, 6},         // one and a half elements
        {0, 1, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, // 256 elements promised, 2 there
    };
    for (const Bytes& image : cases) {
        Reports::clear();
        TagStack<uint32_t> stack(2, 1);
        stack[0] = 42;
        BinFile f(fileOf(scratch, image).c_str(), OP_READ);
        RefusingBlocks spy(-1);
        EXPECT_EQ(stack.bRead(f), ER_STRUCTURE);
        EXPECT_EQ(RefusingBlocks::asked(), 0);
        EXPECT_EQ(stack.GetCurCnt(), 1u);
        EXPECT_EQ(stack[0], 42u);
    }
}

} // namespace
