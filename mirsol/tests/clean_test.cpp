/*
 * Runs small clean-up functions that edit a std::string in place and compares the outcome with the
 * expected text. The tables share one pattern: copy the input, apply the edit, compare. Besides
 * the edits, the cases pin down length limits, 255 characters for some functions and 1023 for
 * others, and return values, which do not always tell whether the text changed.
 */
#include "text/clean.h"

#include <gtest/gtest.h>

#include "cp1251_text.h"

namespace mirsol {
namespace {

using mirsol_testing::U;
using mirsol_testing::W;

TEST(Cleaning, InPlaceEdits)
{
    struct Case {
        const char* name;
        // A plain function pointer: lambdas fit as long as they capture nothing, so extra
        // arguments are written inside them.
        void (*apply)(std::string&);
        std::string in;
        std::string out;
    };
    // Dashes are tightened where a space stands on both sides, so " -г" stays. Collapsing with
    // type 1 also turns a hyphen into a space; type 2 keeps it. ReplacePrefixAt drops what stands
    // before the match too: "cd" at 2 in abcdef gives Xef. RemoveSpaces cuts to 255 before it
    // removes: 250 letters, two spaces, b and two spaces fill the limit, so c is lost.
    const Case cases[] = {
        {"tighten dashes", TightenDashes, "а - б - в -г", "а-б-в -г"},
        {"tighten slashes", TightenSlashes, "12 / 3 /4", "12/3 /4"},
        {"tighten slashes whole", TightenSlashes, " / ", "/"},
        {"dashes to spaces", DashesToSpaces, "a-b--c", "a b  c"},
        {"trailing spaces", TrimTrailingSpaces, "  a b  ", "  a b"},
        {"trailing chars", [](std::string& t) { TrimTrailingChars(t, ","); }, "a,b,,,", "a,b"},
        {"trailing chars stop", [](std::string& t) { TrimTrailingChars(t, ","); }, "a, ", "a, "},
        {"leading chars", [](std::string& t) { TrimLeadingChars(t, "0 "); }, "00 12 0", "12 0"},
        {"separators type 1", [](std::string& t) { TrimTrailingSeparators(t, 1); }, "abc=. ,-'\"", "abc="},
        {"separators type 2", [](std::string& t) { TrimTrailingSeparators(t, 2); }, "abc=. ,-'\"", "abc"},
        {"collapse type 1", [](std::string& t) { CollapseSeparators(t, 1); }, " Иван,,\r\n Петров-Водкин. ",
         "Иван Петров Водкин"},
        {"collapse type 2", [](std::string& t) { CollapseSeparators(t, 2); }, " Петров -Водкин, ", "Петров -Водкин"},
        {"collapse other type", [](std::string& t) { CollapseSeparators(t, 3); }, " a, b ", " a, b "},
        {"collapse cuts to 255", [](std::string& t) { CollapseSeparators(t, 1); }, std::string(300, 'a'),
         std::string(255, 'a')},
        {"remove spaces", RemoveSpaces, "  a b  c ", "abc"},
        {"remove spaces cuts to 255", RemoveSpaces, std::string(250, 'a') + "  b  c" + std::string(50, 'd'),
         std::string(250, 'a') + "b"},
        {"remove control", RemoveControlChars, "a\tb\r\nc\x1f d", "abc d"},
        {"remove chars", [](std::string& t) { RemoveChars(t, "-/"); }, "1-2/3", "123"},
        {"remove chars cuts to 1023", [](std::string& t) { RemoveChars(t, "-"); }, std::string(1100, 'x') + "-",
         std::string(1023, 'x')},
        {"clear if only", [](std::string& t) { ClearIfOnly(t, " -"); }, " - -", ""},
        {"clear if only keeps", [](std::string& t) { ClearIfOnly(t, " -"); }, " a", " a"},
        {"compare op --", NormalizeCompareOp, "--", "-"},
        {"compare op empty", NormalizeCompareOp, "", " "},
        {"compare op =", NormalizeCompareOp, "=", "="},
        {"compare op <=", NormalizeCompareOp, "<=", "<="},
        {"prefix at", [](std::string& t) { ReplacePrefixAt(t, 2, "cd", "X"); }, "abcdef", "Xef"},
        {"prefix at no match", [](std::string& t) { ReplacePrefixAt(t, 2, "zz", "X"); }, "abcdef", "abcdef"},
        {"prefix at outside", [](std::string& t) { ReplacePrefixAt(t, 10, "", "X"); }, "abc", "abc"},
    };
    for (const Case& c : cases) {
        std::string text = W(c.in);
        c.apply(text);
        EXPECT_EQ(U(text), c.out) << c.name;
    }
}

TEST(Cleaning, DigitsFromLookalikesStopsAtTheFirstOtherCharacter)
{
    struct Case {
        const char* in;
        const char* out;
        bool allDigits;
    };
    // In the last case the third character becomes 0 and the scan stops at the space, so the later
    // О stays. The result is false, yet the change already made is kept. An empty text counts as
    // all digits.
    const Case cases[] = {
        {"1О2з", "1023", true},
        {"OoОоЗ", "00003", true},
        {"", "", true},
        {"12О x О", "120 x О", false},
    };
    for (const Case& c : cases) {
        std::string text = W(c.in);
        EXPECT_EQ(DigitsFromLookalikes(text), c.allDigits) << c.in;
        EXPECT_EQ(U(text), c.out);
    }
}

TEST(ReplaceAll, Cases)
{
    struct Case {
        const char* name;
        std::string in, what, with, out;
        bool replaced;
    };
    // Text formed by a replacement is searched again: aabb without its inner ab leaves ab, which
    // goes too. When the new text holds the sought one, that would never end, so each occurrence
    // is replaced once: xx becomes xyxy.
    const Case cases[] = {
        {"every occurrence", "a-b-c", "-", "+", "a+b+c", true},
        {"again from the start", "aabb", "ab", "", "", true},
        {"meeting replacements", "xaab", "ab", "b", "xb", true},
        {"nothing found", "abc", "z", "y", "abc", false},
        {"what equals with", "abc", "b", "b", "abc", false},
        {"empty what", "abc", "", "x", "abc", false},
        {"with holds what", "a.b.", ".", "..", "a..b..", true},
        {"with holds what, growing", "xx", "x", "xy", "xyxy", true},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(ReplaceAll(text, c.what, c.with), c.replaced) << c.name;
        EXPECT_EQ(text, c.out) << c.name;
    }
}

TEST(ReplaceAll, StopsAt1023Characters)
{
    // Each step adds one character, so 23 replacements reach the limit: 46 b and 977 a make 1023.
    std::string text(1000, 'a');
    EXPECT_TRUE(ReplaceAll(text, "a", "bb"));
    EXPECT_EQ(text, std::string(46, 'b') + std::string(977, 'a'));

    std::string endless = "x";
    EXPECT_TRUE(ReplaceAll(endless, "x", "xx"));
    EXPECT_EQ(endless, "xx");

    // Nothing is found, yet the text is cut: false does not mean it is unchanged.
    std::string tooLong(1100, 'q');
    EXPECT_FALSE(ReplaceAll(tooLong, "z", "y"));
    EXPECT_EQ(tooLong.size(), 1023u);
}

} // namespace
} // namespace mirsol
