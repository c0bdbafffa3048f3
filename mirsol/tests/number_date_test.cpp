/*
 * Checks the functions that reformat numbers and dates held as text, shift and compare dates, and
 * give today's date. Most tests walk a table: the input is copied to a string, the function
 * changes it in place, and the result is compared with the expected text. Functions that can
 * refuse their input are also checked for leaving the caller's strings as they were. Today's date
 * has no fixed answer, so it is compared with the system's date command.
 */
#include "text/number_date.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>
#include <string>

#include <engine_testing/scoped_env.h>
#include <engine_testing/tool_run.h>

#include "cp1251_text.h"

namespace mirsol {
namespace {

using mirsol_testing::U;
using mirsol_testing::W;

TEST(NumberAndDateTexts, Formatting)
{
    struct Case {
        const char* name;
        void (*apply)(std::string&);
        const char* in;
        const char* out;
    };
    // The dotted and dashed formats drop the old separators and regroup by the number of digits:
    // 12-345 has five, so it becomes 1-23-45. A digit count without a layout, or a letter among
    // the digits, leaves the text alone. A month name is replaced together with its ending, so
    // МАРТА gives 03 and not 03А.
    const Case cases[] = {
        {"dotted date", FormatDottedDigits, "01/02/2003", "01.02.2003"},
        {"dotted four", FormatDottedDigits, "0102", "01.02"},
        {"dotted six", FormatDottedDigits, "01 02 03", "01.02.03"},
        {"dotted not digits", FormatDottedDigits, "01.02.200x", "01.02.200x"},
        {"dotted five", FormatDottedDigits, "12345", "12345"},
        {"dashed seven", FormatDashedDigits, "1234567", "123-45-67"},
        {"dashed five", FormatDashedDigits, "12-345", "1-23-45"},
        {"dashed six", FormatDashedDigits, "123456", "12-34-56"},
        {"dashed four", FormatDashedDigits, "1234", "1234"},
        {"dashed eight", FormatDashedDigits, "12345678", "12345678"},
        {"199x six", FormatDate199x, "010295", "01/02/1995"},
        {"199x eight", FormatDate199x, "01.02.95", "01/02/1995"},
        {"199x other", FormatDate199x, "0102", "0102"},
        {"month names", MonthNamesToNumbers, "5 МАРТА 2004, МАРТ", "5 03 2004, 03"},
        {"may", MonthNamesToNumbers, "МАЯ МАЙ", "05 05"},
        {"all forms", MonthNamesToNumbers, "СЕНТЯБРЬ, ДЕК, ЯНВАРЯ, ИЮЛ", "09, 12, 01, 07"},
        {"capitals only", MonthNamesToNumbers, "марта Март", "марта Март"},
    };
    for (const Case& c : cases) {
        std::string text = W(c.in);
        c.apply(text);
        EXPECT_EQ(U(text), c.out) << c.name;
    }

    std::string groups = "old";
    FormatGroups333(groups, "123-456-789", W("руб."));
    EXPECT_EQ(U(groups), "123-456-789 руб.");
    // The result matches groups read at fixed places, three characters each from 0, 4 and 8: 12345
    // gives 123, then 5 (the 4 is skipped as a separator), then nothing, hence 123-5- before the
    // suffix.
    FormatGroups333(groups, "12345", "x");
    EXPECT_EQ(groups, "123-5- x");
}

TEST(NumberAndDateTexts, ExpandTwoDigitYear)
{
    struct Case {
        const char* in;
        // No value means that the call must return false and leave the destination untouched.
        std::optional<const char*> out;
    };
    // The century turns between 10 and 11: 10 becomes 2010, while 11 becomes 1911. A year that
    // already has four digits is refused, as are one-digit parts.
    const Case cases[] = {
        {"01.02.03", "01.02.2003"}, {"01.02.11", "01.02.1911"}, {"01/02/10", "01.02.2010"},
        {"010299", "01.02.1999"},   {"01.02.2003", std::nullopt}, {"1.2.3", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string destination = "untouched";
        EXPECT_EQ(ExpandTwoDigitYear(destination, c.in), c.out.has_value()) << c.in;
        EXPECT_EQ(destination, c.out.value_or("untouched")) << c.in;
    }
}

struct Shift {
    const char* in;
    int days, months, years;
    const char* out;
};

void CheckShifts(std::initializer_list<Shift> shifts)
{
    for (const Shift& s : shifts) {
        std::string text = s.in;
        EXPECT_TRUE(ShiftDate(text, s.days, s.months, s.years)) << s.in;
        EXPECT_EQ(text, s.out) << s.in << " " << s.days << " " << s.months << " " << s.years;
    }
}

TEST(NumberAndDateTexts, ShiftDateCarriesTheCalendar)
{
    // A day that the target month lacks runs on into the next: 31.01.2004 plus a month is 31
    // February, and with 29 days in that month it becomes 2 March. Day 0 is the last day of the
    // month before. The 36525 days are 100 years of 365 days plus the 25 leap days from 2000 to
    // 2096.
    CheckShifts({
        {"31.01.2004", 0, 1, 0, "02.03.2004"},
        {"28.02.2003", 1, 0, 0, "01.03.2003"},
        {"28.02.2004", 1, 0, 0, "29.02.2004"},
        {"1.1.2000", -1, 0, 0, "31.12.1999"},
        {"15.11.2004", 0, 3, 0, "15.02.2005"},
        {"15.01.2004", 0, -13, 0, "15.12.2002"},
        {"29.02.2004", 0, 0, 1, "01.03.2005"},
        {"01.03.1900", -1, 0, 0, "28.02.1900"},
        {"32.12.1999", 0, 0, 0, "01.01.2000"},
        {"0.3.2000", 0, 0, 0, "29.02.2000"},
        {"01.01.2000", 36525, 0, 0, "01.01.2100"},
    });
    // Missing parts, letters and a year too large for a 32-bit int are refused, and the text must
    // come back unchanged.
    for (const char* bad : {"", "abc", "12.05", "12.x.2004", "1.1.99999999999"}) {
        std::string text = bad;
        EXPECT_FALSE(ShiftDate(text, 1, 0, 0)) << bad;
        EXPECT_EQ(text, bad);
    }
}

TEST(NumberAndDateTexts, ShiftDateAcrossDaylightSavingChanges)
{
    // Days here may last 23 or 25 hours. Adding 24 hours to midnight on 3 November would end at
    // 23:00 on the same date, and taking 24 hours from midnight on 11 March would skip the 10th,
    // so the shift has to count calendar days.
    const engine_testing::ScopedTimeZone zone("America/New_York");
    // The clocks went forward on 10 March 2024 and back on 3 November 2024.
    CheckShifts({
        {"09.03.2024", 1, 0, 0, "10.03.2024"},
        {"10.03.2024", 1, 0, 0, "11.03.2024"},
        {"11.03.2024", -1, 0, 0, "10.03.2024"},
        {"11.03.2024", -2, 0, 0, "09.03.2024"},
        {"02.11.2024", 1, 0, 0, "03.11.2024"},
        {"03.11.2024", 1, 0, 0, "04.11.2024"},
        {"04.11.2024", -1, 0, 0, "03.11.2024"},
        {"01.07.2024", 0, 6, 0, "01.01.2025"},
        {"15.01.2024", 0, 6, 0, "15.07.2024"},
        {"01.01.2024", 200, 0, 0, "19.07.2024"},
    });
}

TEST(NumberAndDateTexts, CompareDates)
{
    EXPECT_EQ(CompareDates("01.02.2003", "01.02.2003"), 0);
    // The year decides before the month and the month before the day, so 31.12.2002 comes first
    // although its text sorts later.
    EXPECT_EQ(CompareDates("31.12.2002", "01.01.2003"), -1);
    EXPECT_EQ(CompareDates("02.01.2003", "01.02.2003"), -1);
    EXPECT_EQ(CompareDates("02.02.2003", "01.02.2003"), 1);
    EXPECT_EQ(CompareDates("01.02.2004", "31.12.2003"), 1);
    // A date without a year still compares, and comes before the same day with one.
    EXPECT_EQ(CompareDates("01.02", "01.02.2003"), -1);
}

TEST(NumberAndDateTexts, PeriodDates)
{
    struct Case {
        const char *code, *year, *from, *to;
    };
    // Codes 1, 2 and 3 all start on 1 January and end with March, June and September, so the
    // periods grow instead of following each other. Code 9 gives just the two digits of the year
    // for both ends and still succeeds.
    const Case cases[] = {
        {"0", "1998", "010198", "311298"}, {"1", "2004", "010104", "310304"}, {"2", "2005", "010105", "300605"},
        {"3", "2000", "010100", "300900"}, {"4", "2007", "010797", "311297"}, {"9", "2004", "04", "04"},
    };
    for (const Case& c : cases) {
        std::string from, to;
        EXPECT_TRUE(PeriodDates(from, to, c.code, c.year));
        EXPECT_EQ(from, c.from) << c.code << " " << c.year;
        EXPECT_EQ(to, c.to) << c.code << " " << c.year;
    }
    std::string from = "x", to = "y";
    // A two-digit year is refused, and neither output may change.
    EXPECT_FALSE(PeriodDates(from, to, "1", "04"));
    EXPECT_EQ(from + to, "xy");
}

// `date` with the format, run before and after `ours`, so that a run over
// midnight still compares like with like.
void ExpectTodayAs(const std::string& format, std::string (*ours)())
{
    // The C locale fixes the language of month names such as those of %b, which would otherwise
    // follow the user's settings.
    const std::vector<std::string> date = {"env", "LC_ALL=C", "date", "+" + format};
    const engine_testing::ToolRun before = engine_testing::runTool(date);
    const std::string mine = ours();
    const engine_testing::ToolRun after = engine_testing::runTool(date);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next format.
    ASSERT_TRUE(engine_testing::succeeded(before));
    ASSERT_TRUE(engine_testing::succeeded(after));
    EXPECT_TRUE(mine + "\n" == before.out || mine + "\n" == after.out) << mine << " vs " << before.out;
}

TEST(NumberAndDateTexts, TodayAgreesWithTheDateCommand)
{
    // The low bits choose the year's length and 0x10000 adds the dots; on its own 0x10000 selects
    // no date and gives an empty text.
    ExpectTodayAs("%d.%m.%y", [] { return TodayText(0x10003); });
    ExpectTodayAs("%d.%m.%Y", [] { return TodayText(0x10002); });
    ExpectTodayAs("%d%m%y", [] { return TodayText(0x1); });
    ExpectTodayAs("%d%m%Y", [] { return TodayText(0x2); });
    ExpectTodayAs("%Y-%j %b", [] { return TodayFormatted("%Y-%j %b"); });
    EXPECT_EQ(TodayText(0x10000), "");
    EXPECT_EQ(TodayText(0), "");
    // A result of 300 characters is too long and comes back empty, not cut.
    EXPECT_EQ(TodayFormatted(std::string(300, 'x').c_str()), "");
}

} // namespace
} // namespace mirsol
