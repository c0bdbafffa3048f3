/*
 * Checks the rules for letters in CP1251 text: which bytes count as letters, digits or breaks, and
 * how the case conversions rewrite a string. Cyrillic literals pass through W on the way in and U
 * on the way out, so the functions work on single-byte text while the tables stay readable. Ё and
 * ё lie outside the letter ranges, so they keep their case and do not match each other.
 */
#include "text/char_class.h"
#include "text/letter_case.h"

#include <gtest/gtest.h>

#include "cp1251_text.h"

namespace mirsol {
namespace {

using mirsol_testing::U;
using mirsol_testing::W;

TEST(CharacterClasses, RussianLatinAndDigitsOnly)
{
    struct Case {
        unsigned char ch;
        bool upper, lower, cyrillic, digit, barOrBreak;
    };
    const Case cases[] = {
        {0xC0, true, false, true, false, false},   // А
        {0xDF, true, false, true, false, false},   // Я
        {0xE0, false, true, true, false, false},   // а
        {0xFF, false, true, true, false, false},   // я
        {0xA8, false, false, false, false, false}, // Ё is no letter here
        {0xB8, false, false, false, false, false}, // ё
        {'A', true, false, false, false, false},   {'z', false, true, false, false, false},
        {'0', false, false, false, true, false},   {'9', false, false, false, true, false},
        {'|', false, false, false, false, true},   {'\r', false, false, false, false, true},
        {'\n', false, false, false, false, true},  {0xBF, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The table holds unsigned bytes because 0xC0 and above do not fit a signed char; the cast
        // gives the plain char that a string would hold.
        const char ch = static_cast<char>(c.ch);
        SCOPED_TRACE(static_cast<int>(c.ch));
        EXPECT_EQ(IsUpperLetter(ch), c.upper);
        EXPECT_EQ(IsLowerLetter(ch), c.lower);
        EXPECT_EQ(IsLetter(ch), c.upper || c.lower);
        EXPECT_EQ(IsCyrillic(ch), c.cyrillic);
        EXPECT_EQ(IsDigit(ch), c.digit);
        EXPECT_EQ(IsBarOrLineBreak(ch), c.barOrBreak);
    }
}

TEST(LetterCase, TextConversions)
{
    struct Case {
        const char* name;
        void (*apply)(std::string&);
        const char* in;
        const char* out;
    };
    // StrToTitle keeps separators and starts a word after a hyphen, bracket or comma, but not
    // after an apostrophe; TitleCaseWords rebuilds the text with single spaces. FixCaseOfWords
    // follows the majority: ПЕТРОв has five capitals of six and becomes ПЕТРОВ, ИВанов has two of
    // six and keeps only the first.
    const Case cases[] = {
        {"upper", StrToUpper, "абвэюя zq ёЁ 1", "АБВЭЮЯ ZQ ёЁ 1"},
        {"lower", StrToLower, "АБВЭЮЯ ZQ ёЁ 1", "абвэюя zq ёЁ 1"},
        {"title", StrToTitle, "иВАН-пЕТРОВ (сын),иван о'нил", "Иван-Петров (Сын),Иван О'нил"},
        {"title words", TitleCaseWords, "  иВАН   пЕТРОВ-водкин. ", "Иван Петров Водкин"},
        {"title words empty", TitleCaseWords, "", ""},
        {"title words separators only", TitleCaseWords, " ,. ", ""},
        {"fix words", FixCaseOfWords, "ИВАНОВ иван ИВанов Ян ПЕТРОв петрОВ ПЕтрова ПЕТРова",
         "ИВАНОВ иван Иванов Ян ПЕТРОВ петров Петрова ПЕТРОВА"},
        {"fix words keeps the rest", FixCaseOfWords, "12 ПЕТРОв, d.", "12 ПЕТРОВ, d."},
        {"lookalikes", LatinToCyrillicLookalikes, "APCapcBx", "АРСарсBx"},
    };
    for (const Case& c : cases) {
        std::string text = W(c.in);
        c.apply(text);
        EXPECT_EQ(U(text), c.out) << c.name;
    }
}

TEST(LetterCase, TitleCaseWordsKeepsAtMost63WordsOf23Characters)
{
    std::string text;
    for (int i = 0; i < 70; ++i)
        text += "w ";
    // With 63 words kept, the last seven short words and this long one are dropped.
    text += std::string(30, 'x');
    TitleCaseWords(text);
    std::string expected;
    for (int i = 0; i < 63; ++i)
        expected += "W ";
    expected.pop_back();
    EXPECT_EQ(text, expected);

    std::string longWord(30, 'q');
    TitleCaseWords(longWord);
    EXPECT_EQ(longWord, "Q" + std::string(22, 'q'));
}

TEST(LetterCase, FixWordCaseLeavesShortLongAndNumericWords)
{
    // Four letters are too few and 21 too many, and digits rule a word out; ABCDe, five letters
    // with four capitals, is changed.
    EXPECT_EQ(U(FixWordCase(W("ИВаН"))), "ИВаН");
    EXPECT_EQ(FixWordCase("ABCDEFGHIJKLMNOPQRSTu"), "ABCDEFGHIJKLMNOPQRSTu");
    EXPECT_EQ(FixWordCase("AB12c"), "AB12c");
    EXPECT_EQ(FixWordCase("ABCDe"), "ABCDE");
}

TEST(LetterCase, EqualsIgnoreCaseLooksAt255Characters)
{
    EXPECT_TRUE(EqualsIgnoreCase(W("привет Мир"), W("ПРИВЕТ мИР")));
    EXPECT_FALSE(EqualsIgnoreCase(W("ёж"), W("ЁЖ")));
    EXPECT_FALSE(EqualsIgnoreCase("abc", "abcd"));
    // A difference in the 256th character goes unseen, while one in the 255th still counts.
    const std::string common(255, 'a');
    EXPECT_TRUE(EqualsIgnoreCase(common + "x", common + "Y"));
    EXPECT_FALSE(EqualsIgnoreCase(std::string(254, 'a') + "x", std::string(254, 'a') + "Y"));
}

} // namespace
} // namespace mirsol
