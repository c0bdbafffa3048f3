#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine_testing/scratch_dir.h>

#include "hh/xstack.h"
#include <engine_testing/report_recorder.h>
#include <engine_testing/scoped_block_limit.h>

namespace {

using Bytes = std::vector<unsigned char>;

// A record of odd size, as the form model stores its marks.
#pragma pack(push, 1)
struct Mark461 {
    uint32_t kind;
    char id[16];
    int16_t group;
    uint8_t rest[439];
};
#pragma pack(pop)
static_assert(sizeof(Mark461) == 461);
static_assert(alignof(Mark461) == 1);

Mark461 makeMark(uint32_t kind, const char* id, int16_t group)
{
    Mark461 m{};
    m.kind = kind;
    std::strncpy(m.id, id, sizeof m.id);
    m.group = group;
    m.rest[438] = static_cast<uint8_t>(kind);
    return m;
}

Bytes markBytes(const Mark461& m)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&m);
    return Bytes(p, p + sizeof m);
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class XStackFile : public testing::Test {
protected:
    template <typename T>
    int16_t readBlock(const Bytes& fileBytes, XStack<T>& stack, int swap)
    {
        engine_testing::writeBytes(path, fileBytes);
        XFile file(path.c_str(), 0x8000);
        return stack.Read(file, swap);
    }

    engine_testing::ScratchDir scratch;
    std::string path = scratch.file("stack.bin");
};

TEST_F(XStackFile, OddSizedRecordsRoundTripAsOneBlock)
{
    const Mark461 first = makeMark(9, "Mark1", 3), second = makeMark(10, "Mark2", -1);
    XStack<Mark461> stack;
    int index = -1;
    ASSERT_EQ(stack.Push(&first, &index), 1);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(stack.Push(&second, &index), 1);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(stack.Push(nullptr), 1) << "a zero element";
    stack.SetCurCnt(2);
    {
        XFile file(path.c_str(), 0x8301);
        EXPECT_EQ(stack.Write(file), 1);
    }
    // 922 = 0x39A bytes: only the elements in use are written.
    const Bytes golden = concat({{0x9A, 0x03, 0x00, 0x00}, markBytes(first), markBytes(second)});
    ASSERT_EQ(engine_testing::readBytes(path), golden);

    XStack<Mark461> back;
    EXPECT_EQ(readBlock(golden, back, 0), hh::ER_NONE);
    EXPECT_EQ(back.GetCurCnt(), 2);
    EXPECT_EQ(back.GetMaxCnt(), 2);
    EXPECT_EQ(markBytes(*back[1]), markBytes(second));
    const int16_t group = back[1]->group; // a packed member: copied, never bound
    EXPECT_EQ(group, -1);
    EXPECT_FALSE(back.IsBad());
}

TEST_F(XStackFile, OtherByteOrderConvertsTheCountOnly)
{
    XStack<uint16_t> stack;
    // Three 2-byte words; the count in big-endian order, the words as stored.
    EXPECT_EQ(readBlock({0x00, 0x00, 0x00, 0x06, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, stack, 1), hh::ER_NONE);
    ASSERT_EQ(stack.GetCurCnt(), 3);
    EXPECT_EQ(*stack[0], 0x0201);
    EXPECT_EQ(*stack[2], 0x0605);

    EXPECT_EQ(readBlock({0x06, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, stack, 0), hh::ER_NONE);
    EXPECT_EQ(*stack[1], 0x0403);
}

TEST_F(XStackFile, PartialElementIsAStructureErrorAndChangesNothing)
{
    hh_testing::ReportRecorder recorder;
    XStack<uint64_t> stack(4, 2);
    *stack[0] = 0x1111;
    *stack[1] = 0x2222;
    // A 10-byte block for 8-byte elements.
    EXPECT_EQ(readBlock({0x0A, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, stack, 0), hh::ER_STRUCTURE);
    EXPECT_EQ(stack.GetCurCnt(), 2);
    EXPECT_EQ(stack.GetMaxCnt(), 4);
    EXPECT_EQ(*stack[1], 0x2222u);
    EXPECT_FALSE(stack.IsBad());
    ASSERT_EQ(recorder.assertions.size(), 1u);
    EXPECT_EQ(recorder.assertions[0].expression, "block.GetSize()%kElementSize==0");
    EXPECT_EQ(recorder.assertions[0].file, "xstack.h");

    recorder.clear();
    EXPECT_EQ(readBlock({0xF0, 0xFF, 0xFF, 0xFF, 1, 2}, stack, 0), hh::ER_STRUCTURE) << "count beyond the file";
    EXPECT_EQ(readBlock({0x08, 0, 0, 0, 1, 2}, stack, 0), hh::ER_STRUCTURE);
    EXPECT_EQ(stack.GetCurCnt(), 2);
    EXPECT_EQ(*stack[0], 0x1111u);
}

TEST(XStack, PushDoublesTheCapacityFromOne)
{
    XStack<int32_t> stack;
    std::vector<int> capacities;
    for (int32_t i = 0; i < 9; ++i) {
        ASSERT_EQ(stack.Push(&i), 1);
        capacities.push_back(stack.GetMaxCnt());
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_EQ(*stack.Top(), 8);
    EXPECT_EQ(*stack[4], 4);
    EXPECT_FALSE(stack.IsBad());
}

TEST(XStack, PushOfItsOwnElementSurvivesTheMove)
{
    XStack<Mark461> stack;
    const Mark461 m = makeMark(5, "Own", 7);
    stack.Push(&m);
    stack.Push(&m);
    ASSERT_EQ(stack.GetCurCnt(), stack.GetMaxCnt()) << "full: the next push moves the elements";
    ASSERT_EQ(stack.Push(stack[1]), 1);
    EXPECT_EQ(markBytes(*stack[2]), markBytes(m));
}

TEST(XStack, GrowKeepsZeroFillsAndCuts)
{
    XStack<uint32_t> stack(2, 2);
    *stack[0] = 1;
    *stack[1] = 2;
    stack.Fill(0xFF); // every byte, the spare ones included
    *stack[0] = 1;
    EXPECT_EQ(stack.Grow(1), 1);
    EXPECT_EQ(stack.GetCurCnt(), 1) << "cut to the new capacity";
    EXPECT_EQ(stack.GetMaxCnt(), 1);
    EXPECT_EQ(stack.Grow(4), 1);
    EXPECT_EQ(stack.GetCurCnt(), 1);
    EXPECT_EQ(stack.SetCurCnt(4), 1);
    EXPECT_EQ(*stack[0], 1u);
    EXPECT_EQ(*stack[1], 0u) << "the memory kept from before is zeroed again";
    EXPECT_EQ(*stack[3], 0u);
    EXPECT_EQ(stack.Grow(0), 1);
    EXPECT_EQ(stack.GetCurCnt(), 0);
    EXPECT_EQ(stack.Top(), nullptr);
    EXPECT_FALSE(stack.IsBad());
}

TEST(XStack, CallerErrorsAreReportedAndRefused)
{
    hh_testing::ReportRecorder recorder;
    XStack<uint32_t> stack(2, 1);
    EXPECT_EQ(stack[1], nullptr);
    EXPECT_EQ(stack[-1], nullptr);
    EXPECT_EQ(stack.SetCurCnt(3), 0);
    EXPECT_EQ(stack.GetCurCnt(), 1) << "the count never passes the capacity";
    EXPECT_EQ(stack.Create(1, 2), 0);
    EXPECT_EQ(stack.GetMaxCnt(), 0);
    EXPECT_EQ(stack.GetCurCnt(), 0);
    EXPECT_FALSE(stack.IsBad());
    EXPECT_EQ(stack[0], nullptr);
    EXPECT_EQ(recorder.expressions(), (std::vector<std::string>{"i>=0&&i<CurCnt", "i>=0&&i<CurCnt", "new_cnt <= MaxCnt",
                                                                "max_cnt>=cur_cnt", "GetData()!=NULL"}));
}

TEST(XStack, FailedGrowthChangesNothing)
{
    hh_testing::ReportRecorder recorder;
    XStack<Mark461> stack;
    const Mark461 m = makeMark(1, "A", 1);
    stack.Push(&m);
    stack.Push(&m);
    hh_testing::ScopedBlockLimit limit(3 * sizeof(Mark461));
    EXPECT_EQ(stack.Push(&m), 0) << "four elements do not fit";
    EXPECT_EQ(stack.GetCurCnt(), 2);
    EXPECT_EQ(stack.GetMaxCnt(), 2);
    EXPECT_EQ(markBytes(*stack[1]), markBytes(m));
    EXPECT_EQ(stack.Create(4, 0), 0);
    EXPECT_FALSE(stack.IsBad());
    EXPECT_EQ(stack.Create(3, 0), 1);
    EXPECT_FALSE(recorder.console.empty()) << "the failed growth wrote its console line";
}

TEST(XStack, SizesThatOverflowAreRefused)
{
    hh_testing::ReportRecorder recorder;
    XStack<Mark461> stack;
    EXPECT_EQ(stack.Create(INT32_MAX / 100, 0), 0);
    EXPECT_EQ(stack.Grow(INT32_MAX), 0);
    EXPECT_EQ(stack.Grow(-1), 0);
    EXPECT_FALSE(stack.IsBad());
}

} // namespace
