#include "common/alphabet.h"
#include "common/cp1251.h"
#include "common/cp1251_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using common::utf8ToCp1251;

std::string cp(std::string_view utf8) { return utf8ToCp1251(utf8).bytes; }

std::string upper(std::string_view utf8)
{
    std::string text = cp(utf8);
    common::UpperCaseLetters(text);
    return common::cp1251ToUtf8(text);
}

TEST(Alphabet, SizesAndCompositions)
{
    EXPECT_EQ(common::AlphaLatUpper.size(), 26u);
    EXPECT_EQ(common::AlphaCyrUpper.size(), 33u);
    EXPECT_EQ(common::AlphaCyrLower.size(), 33u);
    EXPECT_EQ(common::AlphaCyrBoth, std::string(common::AlphaCyrUpper) + std::string(common::AlphaCyrLower));
    EXPECT_EQ(common::AlphaLatBoth, std::string(common::AlphaLatUpper) + std::string(common::AlphaLatLower));
    EXPECT_EQ(common::KbdLatForCyr.size(), common::AlphaCyrBoth.size());
    EXPECT_EQ(common::KbdCyrForLat.size(), common::AlphaLatBoth.size());
    EXPECT_EQ(common::AlphaCyrConsonants.size(), 40u);
    EXPECT_EQ(common::AlphaLatConsonants.size(), 40u);
    // Latin capitals in alphabetical order, each the capital of the small one.
    for (std::size_t i = 0; i < 26; ++i) {
        EXPECT_EQ(common::AlphaLatUpper[i], 'A' + static_cast<int>(i));
        EXPECT_EQ(common::AlphaLatLower[i], 'a' + static_cast<int>(i));
    }
    // Ё stands after Е, and every capital pairs with its small letter.
    EXPECT_EQ(common::cp1251ToUtf8(common::AlphaCyrUpper.substr(5, 2)), "ЕЁ");
    for (std::size_t i = 0; i < 33; ++i)
        EXPECT_EQ(common::cp1251Upper(static_cast<unsigned char>(common::AlphaCyrLower[i])),
                  static_cast<unsigned char>(common::AlphaCyrUpper[i]));
}

TEST(Alphabet, WideConstantsHoldTheSameLetters)
{
    const auto same = [](std::string_view narrow, std::u16string_view wide) {
        ASSERT_EQ(narrow.size(), wide.size());
        for (std::size_t i = 0; i < narrow.size(); ++i)
            EXPECT_EQ(common::cp1251ToUnicode(static_cast<unsigned char>(narrow[i])), wide[i]) << i;
    };
    same(common::AlphaLatUpper, common::AlphaLatUpperW);
    same(common::AlphaLatLower, common::AlphaLatLowerW);
    same(common::AlphaCyrUpper, common::AlphaCyrUpperW);
    same(common::AlphaCyrLower, common::AlphaCyrLowerW);
    same(common::AlphaCyrBoth, common::AlphaCyrBothW);
    same(common::KbdLatForCyr, common::KbdLatForCyrW);
    same(common::AlphaLatBoth, common::AlphaLatBothW);
    same(common::KbdCyrForLat, common::KbdCyrForLatW);
    same(common::AlphaDigits, common::AlphaDigitsW);
    EXPECT_EQ(common::AlphaCyrUpperW[6], u'\u0401');
    EXPECT_EQ(common::AlphaCyrLowerW[6], u'\u0451');
}

// The two keyboard maps describe one keyboard: whenever a Russian letter's key
// is a Latin letter, that key's Russian letter is the letter itself.
TEST(Alphabet, KeyboardMapsAgreeKeyByKey)
{
    int letterKeys = 0;
    for (std::size_t i = 0; i < common::AlphaCyrBoth.size(); ++i) {
        const std::size_t key = common::AlphaLatBoth.find(common::KbdLatForCyr[i]);
        if (key == std::string_view::npos)
            continue;
        ++letterKeys;
        EXPECT_EQ(common::KbdCyrForLat[key], common::AlphaCyrBoth[i]) << i;
    }
    EXPECT_EQ(letterKeys, 52);  // 26 keys, in both halves
    // The punctuation keys give the same character for capital and small.
    for (std::size_t i = 0; i < 33; ++i) {
        if (common::AlphaLatBoth.find(common::KbdLatForCyr[i]) == std::string_view::npos) {
            EXPECT_EQ(common::KbdLatForCyr[i], common::KbdLatForCyr[i + 33]) << i;
        }
    }
}

struct UpperCase {
    const char* in;
    const char* out;
};

void PrintTo(const UpperCase& c, std::ostream* out) { *out << '"' << c.in << '"'; }

class UpperCaseLetters : public ::testing::TestWithParam<UpperCase> {};

TEST_P(UpperCaseLetters, FoldsLatinAndRussianOnly)
{
    EXPECT_EQ(upper(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpperCaseLetters,
    ::testing::Values(UpperCase{"field_id_12", "FIELD_ID_12"}, UpperCase{"j", "J"}, UpperCase{"ё", "Ё"},
                      UpperCase{"ёлка Ёж", "ЁЛКА ЁЖ"}, UpperCase{"0123456789", "0123456789"},
                      UpperCase{"", ""}, UpperCase{"f1", "F1"},
                      UpperCase{"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
                      // Letters outside the Russian alphabet are not touched here,
                      // unlike the general Windows-1251 fold.
                      UpperCase{"її ў", "її ў"}));

TEST(TranslateChars, KeyboardMapTurnsLatinTypingIntoRussian)
{
    std::string text = "jJ ghbdtn!";
    common::TranslateChars(text, common::AlphaLatBoth, common::KbdCyrForLat);
    EXPECT_EQ(common::cp1251ToUtf8(text), "оО привет!");
}

TEST(TranslateChars, FirstOccurrenceCountsAndShortTargetIsNotOverrun)
{
    std::string text = "abca";
    common::TranslateChars(text, "aa", "xy");
    EXPECT_EQ(text, "xbcx");
    text = "abc";
    common::TranslateChars(text, "abc", "X");
    EXPECT_EQ(text, "Xbc");
}

} // namespace
