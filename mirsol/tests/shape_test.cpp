/*
 * Table-driven checks of the text-shape predicates. Each row pairs a predicate with a text and the
 * answer it must give, and Check runs the rows in order, passing every text through W first. The
 * rows sit at the edges of a shape: one character too many, an empty text, a number one past its
 * limit.
 */
#include "text/shape.h"

#include <gtest/gtest.h>

#include "cp1251_text.h"

namespace mirsol {
namespace {

using mirsol_testing::W;

struct ShapeCase {
    // A plain function pointer, so a predicate with a second argument has to be wrapped in a
    // lambda without captures, as threeDigits is.
    bool (*test)(std::string_view);
    const char* text;
    bool expected;
};

void Check(const char* family, std::initializer_list<ShapeCase> cases)
{
    for (const ShapeCase& c : cases)
        EXPECT_EQ(c.test(W(c.text)), c.expected) << family << ": " << c.text;
}

TEST(TextShape, DigitsDatesAndTimes)
{
    const auto threeDigits = [](std::string_view t) { return IsDigitsOfLength(t, 3); };
    // Empty text passes as all digits but not as zero-led ones. Ё is refused although it is a
    // capital letter.
    Check("digits", {
        {IsAllDigits, "0123", true}, {IsAllDigits, "", true}, {IsAllDigits, "12a", false},
        {IsSixDigits, "123456", true}, {IsSixDigits, "12345", false}, {IsSixDigits, "12345a", false},
        {threeDigits, "123", true}, {threeDigits, "1234", false},
        {IsZeroLedDigits, "0123", true}, {IsZeroLedDigits, "123", false}, {IsZeroLedDigits, "", false},
        {IsZeroLedDigits, "01a", false},
        {IsTwoDashTwoDigits, "12-34", true}, {IsTwoDashTwoDigits, "12-3a", false},
        {IsTwoDashTwoDigits, "123-4", false}, {IsTwoDashTwoDigits, "12-345", false},
        {IsTwoCyrillicCapitals, "АЯ", true}, {IsTwoCyrillicCapitals, "Ая", false},
        {IsTwoCyrillicCapitals, "ЁЖ", false}, {IsTwoCyrillicCapitals, "АБВ", false},
        {IsDecimalText, "12.5", true}, {IsDecimalText, "125", true}, {IsDecimalText, "1.2.3", false},
        {IsDecimalText, "12,5", false},
    });
    // The second number is judged by value, not by length: twenty digits worth 31 pass, 32 fails,
    // and seventeen nines must not wrap round into the range. Zero passes as a day.
    Check("dates and times", {
        {IsNumberSlashDay, "12/31", true}, {IsNumberSlashDay, "1/05", true}, {IsNumberSlashDay, "7/0", true},
        {IsNumberSlashDay, "12/32", false}, {IsNumberSlashDay, "/12", false}, {IsNumberSlashDay, "12/", false},
        {IsNumberSlashDay, "1/2/3", false}, {IsNumberSlashDay, "1a/3", false},
        {IsNumberSlashDay, "12/00000000000000000031", true}, {IsNumberSlashDay, "1/99999999999999999", false},
        {IsNumberDashMinute, "12-59", true}, {IsNumberDashMinute, "1-30", true},
        {IsNumberDashMinute, "12-60", false}, {IsNumberDashMinute, "-30", false},
        {IsNumberDashMinute, "12:30", false}, {IsNumberDashMinute, "1a-30", false},
    });
    // A single hyphen between letters passes; beside a space, at the start or doubled it fails.
    Check("spacing", {
        {IsCleanlySpaced, "Иван Петров-Водкин", true}, {IsCleanlySpaced, "", true},
        {IsCleanlySpaced, "a - b", false}, {IsCleanlySpaced, "a -b", false}, {IsCleanlySpaced, " a", false},
        {IsCleanlySpaced, "a ", false}, {IsCleanlySpaced, "-a", false}, {IsCleanlySpaced, "a  b", false},
        {IsCleanlySpaced, "a\"b", false}, {IsCleanlySpaced, "a--b", false},
    });
}

TEST(TextShape, RomanNumerals)
{
    // XLVIII passes and LX fails, so IsRoman stops short of 60. The suffix must be in capitals and
    // follow a valid numeral.
    Check("roman", {
        {IsRomanUnit, "IV", true}, {IsRomanUnit, "VIII", true}, {IsRomanUnit, "X", false},
        {IsRomanUnit, "IIII", false},
        {IsRoman, "XIV", true}, {IsRoman, "XLVIII", true}, {IsRoman, "XXX", true}, {IsRoman, "XL", true},
        {IsRoman, "IX", true}, {IsRoman, "", false}, {IsRoman, "IIII", false}, {IsRoman, "LX", false},
        {IsRoman, "XIVI", false},
        {IsRomanWithSuffix, "XIV-ГО", true}, {IsRomanWithSuffix, "V-ГО", true},
        {IsRomanWithSuffix, "XIV-го", false}, {IsRomanWithSuffix, "IIII-ГО", false},
        {IsRomanWithSuffix, "-ГО", false}, {IsRomanWithSuffix, "XIV ГО", false},
    });
}

} // namespace
} // namespace mirsol
