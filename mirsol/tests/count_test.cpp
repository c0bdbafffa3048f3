/*
 * Checks the counting and comparing functions of text/count.h with tables of texts and expected
 * results. The counting texts pass through W first, so a Cyrillic letter written as two UTF-8
 * bytes reaches the functions as one Windows-1251 byte. The comparison tests use literals
 * directly, since their texts need no conversion.
 */
#include "text/count.h"

#include <gtest/gtest.h>

#include "cp1251_text.h"

namespace mirsol {
namespace {

using mirsol_testing::W;

TEST(Counting, Counts)
{
    struct Case {
        const char* name;
        int (*count)(std::string_view);
        const char* text;
        int expected;
    };
    // The Cyrillic count takes а and Я but neither ё nor Ё. Tildes in "~a~b~" stand at 0, 2 and 4,
    // so the range 1 to 3 finds one; -1, -1 means the whole text, and a range past the end is cut
    // to the text.
    const Case cases[] = {
        {"digits", CountDigits, "a1b22", 3},
        {"cyrillic", CountCyrillic, "аЯ ёЁz", 2},
        {"non-separators", CountNonSeparators, "a, b.-=\"'c", 3},
        {"brackets", CountBrackets, "(a)(", 3},
        {"char", [](std::string_view t) { return CountChar(t, '.'); }, "a.b.c", 2},
        {"commas", [](std::string_view t) { return CountCharsOf(t, ","); }, "E,W,", 2},
        {"chars of a set", [](std::string_view t) { return CountCharsOf(t, ",;"); }, "a;b,c", 2},
        {"tildes whole", [](std::string_view t) { return CountTildes(t, -1, -1); }, "~a~b~", 3},
        {"tildes range", [](std::string_view t) { return CountTildes(t, 1, 3); }, "~a~b~", 1},
        {"tildes reversed", [](std::string_view t) { return CountTildes(t, 3, 1); }, "~a~b~", 0},
        {"tildes past the end", [](std::string_view t) { return CountTildes(t, 0, 100); }, "~a~b~", 3},
        {"tildes beyond the text", [](std::string_view t) { return CountTildes(t, 7, 9); }, "~a~b~", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.count(W(c.text)), c.expected) << c.name;

    // The count stops at 255 instead of wrapping, which would give 300 - 256 = 44.
    EXPECT_EQ(CountTildes(std::string(300, '~'), -1, -1), 255);
    EXPECT_EQ(CountTildes(std::string(300, '~'), 10, 299), 255);
}

TEST(Counting, Comparisons)
{
    EXPECT_TRUE(AlmostEqual("abcd", "abxd", 1));
    EXPECT_FALSE(AlmostEqual("abcd", "axxd", 1));
    EXPECT_TRUE(AlmostEqual("abcd", "axxd", 2));
    // Texts of different lengths are unequal however many differences are allowed.
    EXPECT_FALSE(AlmostEqual("abc", "abcd", 5));

    struct Numbers {
        const char *a, *b;
        int order;
        const char *aAfter, *bAfter;
    };
    // Leading blanks and zeros are removed from the arguments themselves, then the shorter text is
    // the smaller. At equal length bytes compare as unsigned: 0xFF is above '1'.
    const Numbers numbers[] = {
        {"0012", "12", 0, "12", "12"}, {"9", "10", -1, "9", "10"},  {" 020", "19", 1, "20", "19"},
        {"", "000", 0, "", ""},        {"12", "13", -1, "12", "13"}, {"9\xFF", "91", 1, "9\xFF", "91"},
    };
    for (const Numbers& n : numbers) {
        std::string a = n.a, b = n.b;
        EXPECT_EQ(CompareNumberTexts(a, b), n.order) << n.a << " " << n.b;
        EXPECT_EQ(a, n.aAfter);
        EXPECT_EQ(b, n.bAfter);
    }

    struct Contains {
        const char *text, *part;
        int mode;
        bool expected;
    };
    // Mode 0 looks anywhere, 1 at the start, 2 at the end. Mode 7 is true unless the part is
    // longer than the text.
    const Contains contains[] = {
        {"abcdef", "cd", 0, true},  {"abcdef", "cx", 0, false}, {"abcdef", "ab", 1, true},
        {"abcdef", "cd", 1, false}, {"abcdef", "ef", 2, true},  {"abcdef", "de", 2, false},
        {"ab", "abc", 0, false},    {"abc", "zz", 7, true},     {"ab", "abc", 7, false},
    };
    for (const Contains& c : contains)
        EXPECT_EQ(ContainsText(c.text, c.part, c.mode), c.expected) << c.text << " " << c.part << " " << c.mode;
}

} // namespace
} // namespace mirsol
