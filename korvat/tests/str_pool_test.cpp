#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "form_container.h"
#include "form_str_pool.h"
#include "form_testing.h"

namespace {

using korvat::FormStrPool;

int Push(FormStrPool& pool, const char* text)
{
    int index = -1;
    EXPECT_EQ(pool.Push(text, static_cast<int>(std::strlen(text)), &index), 1);
    return index;
}

TEST(FormStrPool, PushedTextsLieBackToBackWithTheirNul)
{
    FormStrPool pool;
    EXPECT_EQ(Push(pool, "abc"), 0);
    EXPECT_EQ(pool.StrLen(0), 3);
    EXPECT_STREQ(pool.StrPtr(0), "abc");
    EXPECT_EQ(Push(pool, "de"), 1);
    // "abc" and its NUL take the first four bytes.
    EXPECT_EQ(pool.StrPtr(1) - pool.StrPtr(0), 4);
    EXPECT_EQ(pool.GetCount(), 2);
}

TEST(FormStrPool, GrowingKeepsEveryText)
{
    FormStrPool pool;
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(Push(pool, std::to_string(i * 7919).c_str()), i);
    for (int i = 0; i < 2000; ++i)
        ASSERT_STREQ(pool.StrPtr(i), std::to_string(i * 7919).c_str());
}

TEST(FormStrPool, LengthIsTakenAsSixteenBits)
{
    FormStrPool pool;
    int index = -1;
    ASSERT_EQ(pool.Push("abcdef", 0x10003, &index), 1);
    EXPECT_EQ(pool.StrLen(index), 3);
    EXPECT_STREQ(pool.StrPtr(index), "abc");
}

TEST(FormStrPool, TextWithoutCharactersReservesZeroedRoom)
{
    FormStrPool pool;
    Push(pool, "a");
    int index = -1;
    ASSERT_EQ(pool.Push(nullptr, 40, &index), 1);
    EXPECT_EQ(pool.StrLen(index), 40);
    EXPECT_EQ(std::string(pool.StrPtr(index), 41), std::string(41, '\0'));
}

TEST(FormStrPool, ShorterTextIsWrittenInPlaceAndTheLengthBecomesACapacity)
{
    FormStrPool pool;
    int index = Push(pool, "hello");
    ASSERT_EQ(pool.Replace("abc", 3, &index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(pool.StrLen(0), 5);
    EXPECT_EQ(pool.GetCount(), 1);

    char buffer[7];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(pool.StrCpy(0, buffer), 1);
    EXPECT_EQ(std::string(buffer, 6), std::string("abc\0\0x", 6)); // padded to 5, no more
}

TEST(FormStrPool, TextAsLongOrLongerGetsANewEntryAndTheOldOneIsBlanked)
{
    for (const char* replacement : {"xyz", "wxyz"}) {
        FormStrPool pool;
        int index = Push(pool, "abc");
        Push(pool, "next");
        ASSERT_EQ(pool.Replace(replacement, static_cast<int>(std::strlen(replacement)), &index), 1);
        EXPECT_EQ(index, 2) << replacement;
        EXPECT_STREQ(pool.StrPtr(2), replacement);
        EXPECT_EQ(pool.StrLen(0), 0);
        EXPECT_EQ(std::string(pool.StrPtr(0), 4), std::string(4, '\0'));
        EXPECT_STREQ(pool.StrPtr(1), "next");
    }
}

TEST(FormStrPool, DeletedTextReadsEmptyAndKeepsItsIndex)
{
    FormStrPool pool;
    Push(pool, "gone");
    Push(pool, "kept");
    pool.StrDelete(0);
    EXPECT_STREQ(pool.StrPtr(0), "");
    EXPECT_EQ(pool.StrLen(0), 0);
    EXPECT_STREQ(pool.StrPtr(1), "kept");
    EXPECT_EQ(pool.GetCount(), 2);
}

TEST(FormStrPool, TextThatFillsItsLengthIsCopiedWithATerminator)
{
    FormStrPool pool;
    Push(pool, "abcd");
    char buffer[6];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(pool.StrCpy(0, buffer), 1);
    EXPECT_EQ(std::string(buffer, 6), std::string("abcd\0x", 6));
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(pool.MemCpy(0, buffer), 1);
    EXPECT_EQ(std::string(buffer, 6), "abcdxx");
}

TEST(FormStrPool, InvalidIndexesAreRefused)
{
    FormStrPool pool;
    Push(pool, "a");
    korvat_testing::ConsoleRecorder console;
    int index = 1;
    EXPECT_EQ(pool.StrPtr(1), nullptr);
    EXPECT_EQ(pool.StrPtr(-1), nullptr);
    EXPECT_EQ(pool.StrLen(1), 0);
    EXPECT_EQ(pool.Replace("b", 1, &index), 0);
    EXPECT_EQ(index, 1);
    int offset = 0;
    EXPECT_EQ(pool.FileOffset(1, &offset), 0);
    EXPECT_EQ(pool.GetCount(), 1);
}

TEST(FormStrPool, TextsReadFromAFileKnowWhereTheyLay)
{
    engine_testing::ScratchDir dir;
    const std::string path = korvat_testing::WriteFixture(dir, "rich", "native");
    const korvat_testing::Bytes file = engine_testing::readBytes(path);

    korvat::FormContainer form;
    ASSERT_EQ(form.LoadFile(path.c_str()), 1);
    const FormStrPool& pool = form.Strings();
    ASSERT_GT(pool.GetCount(), 2);
    const auto parsed = korvat_testing::FormBytes::Parse(file);
    int first = 0;
    ASSERT_EQ(pool.FileOffset(0, &first), 1);
    EXPECT_EQ(static_cast<std::size_t>(first), parsed.CountWordAt(korvat_testing::kStrTexts) + 4);
    for (int i = 0; i < pool.GetCount(); ++i) {
        int at = 0;
        ASSERT_EQ(pool.FileOffset(i, &at), 1);
        EXPECT_EQ(std::memcmp(file.data() + at, pool.StrPtr(i), static_cast<std::size_t>(pool.StrLen(i)) + 1), 0);
    }
}

} // namespace
