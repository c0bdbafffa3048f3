/*
 * Checks the helpers that turn form data into printable text: month names, the split of a long
 * text over two cells, dates, yes/no answers and marks. The helpers give Windows-1251, one byte
 * per character, so expected Russian texts go through Text or are spelled as hex bytes.
 * TakeLeadingWords changes its first argument: the part for the first cell goes into the second
 * argument and the remainder stays behind.
 */
#include "print_format.h"

#include <common/cp1251_literal.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace common::literals;
using velkor::TakeLeadingWords;

// Not constexpr on purpose: Clang 14 crashes on a Windows-1251 literal that
// builds a std::string directly in an initializer.
std::string Text(std::string_view cp1251)
{
    return std::string(cp1251);
}

TEST(VelkorPrintFormat, MonthGenitiveTwelveNamesAndNothingOutside)
{
    const std::string expected[] = {
        Text("января"_cp1251),  Text("февраля"_cp1251), Text("марта"_cp1251),
        Text("апреля"_cp1251),  Text("мая"_cp1251),     Text("июня"_cp1251),
        Text("июля"_cp1251),    Text("августа"_cp1251), Text("сентября"_cp1251),
        Text("октября"_cp1251), Text("ноября"_cp1251),  Text("декабря"_cp1251),
    };
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(velkor::GetMonthGenitive(month), expected[month - 1]) << month;
    EXPECT_EQ(velkor::GetMonthGenitive(3), "\xEC\xE0\xF0\xF2\xE0"); // the bytes, not just the literal
    // 0 and 13 sit right beside the valid range of 1 to 12; outside it the answer is an empty
    // string.
    for (int month : {0, 13, -1, 100})
        EXPECT_EQ(velkor::GetMonthGenitive(month), "") << month;
}

TEST(VelkorPrintFormat, TakeLeadingWordsFillsCellsWithWholeWords)
{
    struct Case {
        const char* name;
        std::string text;
        int maxLen;
        std::string lead;
        std::string rest;
    };
    const std::string yes = Text("ДА"_cp1251);
    // A text no longer than maxLen moves whole. A longer one is split: each word taken costs its
    // length plus one space in front. In the worked example, 25 characters against 16, three words
    // make 13 and the next would make 19, so it stays in the rest.
    const Case cases[] = {
        {"worked example", Text("ДА работал в школе с 1990"_cp1251), 16,
         Text(" ДА работал в"_cp1251), Text("школе с 1990"_cp1251)},
        {"exactly the width goes whole, no leading space", "abcd efg", 8, "abcd efg", ""},
        {"one more makes the split run", "abcd efgh", 8, " abcd", "efgh"},
        {"a no answer fits a cell of four", Text("НЕТ "_cp1251), 4, Text("НЕТ "_cp1251), ""},
        {"a no answer fits a wider cell", Text("НЕТ "_cp1251), 10, Text("НЕТ "_cp1251), ""},
        {"first word of maxLen-1 fits with its space", "abcdefg hij", 8, " abcdefg", "hij"},
        {"first word of maxLen does not", "abcdefgh ij", 8, "", "abcdefgh ij"},
        {"surplus spaces stay in front of the rest", "AA  BB  CC", 6, " AA BB", "  CC"},
        {"a word is never printed in both cells", yes + "    x", 5, " " + yes + " x", ""},
        {"leading spaces do not repeat a word", "  " + yes + " x y", 5, " " + yes + " x", " y"},
        {"line breaks and tabs belong to words", yes + " a\r\nb cc", 8, " " + yes + " a\r\nb", "cc"},
        {"nothing to take", "", 0, "", ""},
        {"no room at all", "ab cd", 0, "", "ab cd"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // The old content shows that lead is overwritten even when no word fits, as with a width
        // of 0.
        std::string lead = "stale";
        TakeLeadingWords(text, lead, c.maxLen);
        EXPECT_EQ(lead, c.lead) << c.name;
        EXPECT_EQ(text, c.rest) << c.name;
    }
}

TEST(VelkorPrintFormat, TakeLeadingWordsLongTextsAreSplitWholeNotCutAtAFixedBuffer)
{
    // A word reaching past character 511 must not be taken as if it ended
    // there: it is longer than the cell, so only "x" fits.
    std::string text = "x " + std::string(520, 'b');
    std::string lead;
    // The text has 522 characters, one over the width, so the split runs; x costs 2 and the long
    // word would bring the total to 523.
    TakeLeadingWords(text, lead, 521);
    EXPECT_EQ(lead, " x");
    EXPECT_EQ(text, std::string(520, 'b'));
}

TEST(VelkorPrintFormat, WholeAndSplitDates)
{
    // Day and month have one digit each, so the expected 05 and 03 show the padding with zeros.
    const QDate date(2008, 3, 5);
    EXPECT_EQ(velkor::FormatWholeDate(date), "05.03.2008");
    EXPECT_EQ(velkor::FormatWholeDate(QDate(1999, 12, 31)), "31.12.1999");

    const velkor::DateParts four = velkor::SplitDate(date);
    EXPECT_EQ(four.day, "05");
    EXPECT_EQ(four.month, Text("марта"_cp1251));
    EXPECT_EQ(four.year, "2008");
    EXPECT_EQ(velkor::SplitDate(date, velkor::YearDigits::Two).year, "08");
    EXPECT_EQ(velkor::SplitDate(QDate(2000, 1, 9), velkor::YearDigits::Two).year, "00");
}

TEST(VelkorPrintFormat, AnUnsetDateGivesEmptyTextsEverywhere)
{
    const QDate unset;
    EXPECT_EQ(velkor::FormatWholeDate(unset), "");
    const velkor::DateParts parts = velkor::SplitDate(unset, velkor::YearDigits::Two);
    EXPECT_EQ(parts.day, "");
    EXPECT_EQ(parts.month, "");
    EXPECT_EQ(parts.year, "");
}

TEST(VelkorPrintFormat, YesCarriesTheExplanationNoStandsAlone)
{
    const std::string why = Text("работал"_cp1251);
    EXPECT_EQ(velkor::YesNoAnswer(true, why), Text("ДА работал"_cp1251));
    EXPECT_EQ(velkor::YesNoAnswer(true, ""), Text("ДА "_cp1251));
    // A no drops the explanation it was given but keeps the space after the answer. That makes it
    // exactly four characters, the narrowest cell it is tried in among the split cases above.
    EXPECT_EQ(velkor::YesNoAnswer(false, why), "\xCD\xC5\xD2 ");
    EXPECT_EQ(velkor::MarkValue(true), "1");
    EXPECT_EQ(velkor::MarkValue(false), "0");
}

} // namespace
