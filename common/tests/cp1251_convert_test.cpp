#include "common/cp1251.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using common::TextIssue;

TEST(Cp1251Convert, RussianTextBothWays)
{
    const std::string utf8 = "Заявление № 5, ёлка «Ё»";
    const common::Cp1251Text text = common::utf8ToCp1251(utf8);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.bytes, "\xC7\xE0\xFF\xE2\xEB\xE5\xED\xE8\xE5 \xB9 5, \xB8\xEB\xEA\xE0 \xAB\xA8\xBB");
    EXPECT_EQ(common::cp1251ToUtf8(text.bytes), utf8);
}

TEST(Cp1251Convert, TotalDecodingOfEveryByte)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = common::cp1251ToUtf8(all);
    const common::Cp1251Text back = common::utf8ToCp1251(utf8, '#');
    // Only 0x98 cannot return: it read as U+FFFD, which has no byte.
    std::string expected = all;
    expected[0x98] = '#';
    EXPECT_EQ(back.bytes, expected);
    EXPECT_EQ(back.issue, TextIssue::NoCp1251Form);
    EXPECT_EQ(back.issueCodePoint, U'\uFFFD');
    EXPECT_EQ(back.issueCharIndex, 0x98u);
}

TEST(Cp1251Convert, ReportsTheFirstCharacterWithoutAForm)
{
    // "Да ✓ 中": the check mark is the first problem, at byte 5, character 3.
    const common::Cp1251Text text = common::utf8ToCp1251("Да ✓ 中");
    EXPECT_FALSE(text.ok());
    EXPECT_EQ(text.issue, TextIssue::NoCp1251Form);
    EXPECT_EQ(text.issueOffset, 5u);
    EXPECT_EQ(text.issueCharIndex, 3u);
    EXPECT_EQ(text.issueCodePoint, U'\u2713');
    EXPECT_EQ(text.bytes, "\xC4\xE0 ? ?");
}

TEST(Cp1251Convert, ReportsInvalidUtf8)
{
    struct Case {
        const char* name;
        std::string input;
        std::size_t offset;
    };
    const Case cases[] = {
        {"stray continuation", "ab\x80", 2},
        {"overlong NUL", "\xC0\x80", 0},
        {"overlong three-byte", "x\xE0\x80\xAF", 1},
        {"surrogate", "\xED\xA0\x80", 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"cut at the end", "\xD0\x90\xD0", 2},
        {"lead without follower", "\xD0 ", 0},
        {"byte FF", "\xFF", 0},
    };
    for (const Case& c : cases) {
        const common::Cp1251Text text = common::utf8ToCp1251(c.input);
        EXPECT_EQ(text.issue, TextIssue::InvalidUtf8) << c.name;
        EXPECT_EQ(text.issueOffset, c.offset) << c.name;
        EXPECT_EQ(text.bytes.find('?') != std::string::npos, true) << c.name;
    }
}

TEST(Cp1251Convert, EmptyAndEmbeddedNul)
{
    EXPECT_TRUE(common::utf8ToCp1251("").ok());
    EXPECT_EQ(common::utf8ToCp1251("").bytes, "");
    const std::string withNul("a\0\xD0\xAF", 4);
    const common::Cp1251Text text = common::utf8ToCp1251(withNul);
    EXPECT_TRUE(text.ok());
    EXPECT_EQ(text.bytes, std::string("a\0\xDF", 3));
}

} // namespace
