#include "grulen/mem_stack.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>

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

class MemStackTest : public GrulenTest {
protected:
    ScratchDir scratch;

    static Bytes used(const MemStack& stack)
    {
        return Bytes(stack.BPtr(0), stack.BPtr(0) + stack.GetBytesUsed());
    }
};

TEST_F(MemStackTest, ATextIsPushedWithItsNul)
{
    MemStack stack;
    uint32_t off = 99;
    ASSERT_EQ(stack.PushZS("abcdef", 3, off), 1);
    EXPECT_EQ(off, 0u);
    EXPECT_EQ(stack.GetVolume(), 4u) << "the first push takes exactly what it needs";
    EXPECT_EQ(stack.GetBytesUsed(), 4u);
    EXPECT_EQ(used(stack), Bytes({'a', 'b', 'c', 0}));

    ASSERT_EQ(stack.PushZS("x", 0, off), 1);
    EXPECT_EQ(off, 4u);
    EXPECT_EQ(stack.GetOffset(), 5u);
    EXPECT_EQ(stack.GetVolume(), 8u) << "later growth at least doubles";

    ASSERT_EQ(stack.PushZS(nullptr, 2, off), 1);
    EXPECT_EQ(used(stack), Bytes({'a', 'b', 'c', 0, 0, 0, 0, 0}));
    EXPECT_EQ(static_cast<const char*>(stack.GetPtr(0)), std::string("abc"));
}

TEST_F(MemStackTest, WordsLieUnalignedInLittleEndianOrder)
{
    MemStack stack;
    ASSERT_EQ(stack.PushWord8(0x01), 1);
    ASSERT_EQ(stack.PushWord32(0x11223344), 1);
    ASSERT_EQ(stack.PushWord16(0xA1B2), 1);
    ASSERT_EQ(stack.PushTag("tag", 3), 1);
    EXPECT_EQ(used(stack), Bytes({0x01, 0x44, 0x33, 0x22, 0x11, 0xB2, 0xA1, 't', 'a', 'g'}));

    char tag[3];
    stack.PopTag(tag, 3);
    EXPECT_EQ(std::string(tag, 3), "tag");
    EXPECT_EQ(stack.PopWord16(), 0xA1B2);
    EXPECT_EQ(stack.PopWord32(), 0x11223344u);
    EXPECT_EQ(stack.PopWord8(), 0x01);
    EXPECT_EQ(stack.GetBytesUsed(), 0u);

    ASSERT_EQ(stack.PushWord16(0x1234), 1);
    EXPECT_EQ(stack.PopWord8(), 0x12) << "the high byte is stored last";
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(MemStackTest, TagsAreReservedOrPoppedInPlace)
{
    MemStack stack;
    ASSERT_EQ(stack.PushTag(nullptr, 8), 1);
    EXPECT_EQ(stack.GetBytesUsed(), 8u);
    EXPECT_EQ(used(stack), Bytes(8, 0));
    ASSERT_EQ(stack.PushTag("abcd", 4), 1);
    const char* popped = static_cast<const char*>(stack.PopTag(4));
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(std::string(popped, 4), "abcd");
    EXPECT_EQ(popped, static_cast<const char*>(stack.GetPtr(8)));
    stack.PopTag(nullptr, 2);
    EXPECT_EQ(stack.GetBytesUsed(), 6u) << "the bytes are popped all the same";
    EXPECT_THAT(Reports::asserts, ElementsAre("ptag"));
}

TEST_F(MemStackTest, PoppingPastTheBytesInUseIsRefused)
{
    struct Case {
        const char* label;
        std::function<void(MemStack&)> pop;
        const char* report;
    };
    const Case cases[] = {
        {"word32", [](MemStack& s) { EXPECT_EQ(s.PopWord32(), 0u); }, "BytesUsed >= sizeof(Word32)"},
        {"word16", [](MemStack& s) { EXPECT_EQ(s.PopWord16(), 0u); }, "BytesUsed >= sizeof(Word16)"},
        {"tag", [](MemStack& s) { EXPECT_EQ(s.PopTag(4), nullptr); }, "BytesUsed >= taglen"},
        {"tag into", [](MemStack& s) {
             char out[4] = {'-', '-', '-', '-'};
             s.PopTag(out, 4);
             EXPECT_EQ(std::string(out, 4), "----");
         }, "BytesUsed >= taglen"},
        {"offset", [](MemStack& s) { s.PopZS(2); }, "off <= BytesUsed"},
    };
    for (const Case& c : cases) {
        Reports::clear();
        MemStack stack(64);
        ASSERT_EQ(stack.PushWord8('a'), 1);
        c.pop(stack);
        EXPECT_EQ(stack.GetBytesUsed(), 1u) << c.label;
        EXPECT_THAT(Reports::asserts, ElementsAre(c.report)) << c.label;
    }
    Reports::clear();
    MemStack empty;
    EXPECT_EQ(empty.PopWord8(), 0u);
    EXPECT_THAT(Reports::asserts, ElementsAre("BytesUsed >= sizeof(Word8)"));
}

TEST_F(MemStackTest, TheFailureMarkUndoesASequence)
{
    MemStack stack;
    ASSERT_EQ(stack.PushWord32(7), 1);
    stack.BeforeFailure();
    uint32_t off;
    stack.PushZS("one", 3, off);
    stack.PushWord16(2);
    stack.PushTag("three", 5);
    stack.AfterFailure();
    EXPECT_EQ(stack.GetBytesUsed(), 4u);
    EXPECT_TRUE(Reports::asserts.empty());

    stack.AfterFailure();
    EXPECT_EQ(stack.GetBytesUsed(), 4u);
    EXPECT_THAT(Reports::asserts, ElementsAre("OldBytesUsed != OldBytesUsed_NULL"));

    stack.BeforeFailure();
    stack.PushWord8(1);
    stack.BeforeFailure(); // replaces the first mark
    stack.PushWord8(2);
    stack.AfterFailure();
    EXPECT_EQ(stack.GetBytesUsed(), 5u);
    EXPECT_THAT(Reports::asserts,
                ElementsAre("OldBytesUsed != OldBytesUsed_NULL", "OldBytesUsed == OldBytesUsed_NULL"));
}

TEST_F(MemStackTest, APushThatCannotGrowLeavesTheStackAsItWas)
{
    MemStack stack;
    ASSERT_EQ(stack.PushTag("abcd", 4), 1);
    RefusingBlocks refuse(0);
    uint32_t off = 77;
    EXPECT_EQ(stack.PushZS("xyz", 3, off), 0);
    EXPECT_EQ(off, 77u);
    EXPECT_EQ(stack.PushWord32(1), 0);
    EXPECT_EQ(stack.GetBytesUsed(), 4u);
    EXPECT_EQ(stack.GetVolume(), 4u);
    EXPECT_EQ(used(stack), Bytes({'a', 'b', 'c', 'd'}));
    EXPECT_EQ(GrulenObject::GetError(), ER_NOMEMORY);
    // Realloc's report, then the push's own.
    EXPECT_THAT(Reports::asserts, ElementsAre("0", "0", "0", "0"));
}

TEST_F(MemStackTest, OnlyTheBytesInUseAreWrittenAndAllReadBackAreInUse)
{
    MemStack stack(64);
    for (Word8 b = 1; b <= 10; ++b)
        stack.PushWord8(b);
    stack.BeforeFailure();
    const Bytes image = writtenBy(scratch, [&](BinFile& f) { EXPECT_EQ(stack.Write(f), 1); });
    EXPECT_EQ(image, Bytes({10, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    MemStack loaded;
    loaded.BeforeFailure();
    BinFile f(fileOf(scratch, image).c_str(), OP_READ);
    short err = -1;
    EXPECT_EQ(loaded.Read(f, err), 1);
    EXPECT_EQ(err, ER_NONE);
    EXPECT_EQ(loaded.GetVolume(), 10u);
    EXPECT_EQ(loaded.GetBytesUsed(), 10u);
    EXPECT_EQ(loaded.PopWord8(), 10);
    loaded.AfterFailure();
    EXPECT_EQ(loaded.GetBytesUsed(), 9u) << "a loaded stack carries no mark";
    EXPECT_THAT(Reports::asserts, ElementsAre("OldBytesUsed != OldBytesUsed_NULL"));
}

TEST_F(MemStackTest, ReadFailuresLeaveTheStackAsItWas)
{
    MemStack stack;
    stack.PushTag("keep", 4);
    BinFile closed;
    EXPECT_EQ(stack.bRead(closed), ER_OPEN);
    BinFile overlong(fileOf(scratch, {9, 0, 0, 0, 1, 2}).c_str(), OP_READ);
    EXPECT_EQ(stack.bRead(overlong), ER_STRUCTURE);
    EXPECT_EQ(used(stack), Bytes({'k', 'e', 'e', 'p'}));
}

TEST_F(MemStackTest, AssignmentCopiesTheBytesAndTheCounts)
{
    MemStack a, b;
    a.PushTag("abc", 3);
    a.BeforeFailure();
    a.PushWord8('d');
    b = a;
    EXPECT_EQ(used(b), Bytes({'a', 'b', 'c', 'd'}));
    b.AfterFailure();
    EXPECT_EQ(b.GetBytesUsed(), 3u);
    EXPECT_EQ(a.GetBytesUsed(), 4u);
    EXPECT_TRUE(Reports::asserts.empty());
}

} // namespace
