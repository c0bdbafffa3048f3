/*
 * Reformats, shifts and compares dates and digit groups held as text. The Format functions build
 * their result from pieces at fixed positions, some after stripping separators. ShiftDate goes
 * through a serial day number: ReadDate parses, DaysFromCivil and CivilFromDays convert there and
 * back, and snprintf writes the result. CompareDates reads fixed places instead, so it needs dates
 * written as dd.mm.yyyy. The Today functions share one helper that formats the local time.
 */
#include "text/number_date.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <common/cp1251_literal.h>

#include "text/char_class.h"
#include "text/clean.h"
#include "text/shape.h"
#include "text/text_limits.h"

namespace mirsol {

namespace {

constexpr std::size_t kSlotText = 23;

std::string Without(std::string_view text, std::string_view dropped)
{
    std::string kept(text);
    RemoveChars(kept, dropped);
    return kept;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Years are counted from March here, so the leap day comes last; January and February belong
    // to the year before.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are moved down first: -1 gives (-1 - 399)
    // / 400 = -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // The day of the year counted from March: 1 March gives 0, and 1 April gives (153 + 2) / 5 =
    // 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days. For 1970-01-01 the sum is 4 * 146097 + 135080 = 719468, so
    // taking that off makes it day 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Taking out the leap days first makes the division by 365 give a year from 0 to 399, even on
    // the last day of the 400 years.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    // C++ rounds -1 / 12 to 0; one is taken off when the signs differ and a remainder is left,
    // which gives -1.
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// One "%d" of scanf: blanks, a sign, digits. Values beyond a million are
// refused rather than left to overflow.
bool ReadNumber(std::string_view text, std::size_t& pos, int64_t& value)
{
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    const std::size_t first = pos;
    value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        value = value * 10 + (text[pos++] - '0');
        // At most 1000000 goes into the next step, so the multiplication stays far inside 64 bits.
        if (value > 1'000'000)
            return false;
    }
    value = negative ? -value : value;
    return pos > first;
}

bool ReadDate(std::string_view text, int64_t& day, int64_t& month, int64_t& year)
{
    std::size_t pos = 0;
    const auto dot = [&] { return pos < text.size() && text[pos++] == '.'; };
    // The chain stops at the first failure. A "." must directly follow its number, blanks may
    // precede a number, and text after the year is ignored.
    return ReadNumber(text, pos, day) && dot() && ReadNumber(text, pos, month) && dot()
           && ReadNumber(text, pos, year);
}

int DatePart(std::string_view text, std::size_t from, std::size_t count)
{
    int value = 0;
    // Expects digits. The min keeps substr from throwing on a short text, whose absent part counts
    // as 0.
    for (char ch : text.substr(std::min(from, text.size()), count))
        value = value * 10 + (ch - '0');
    return value;
}

std::string Today(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[kShortTextMax + 1];
    // strftime returns 0 when the text does not fit, which makes the result empty.
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

using namespace common::literals;

// The month names in three forms, January first, each list joined by "|".
// All genitive forms go first, then the nominative ones, then the short
// ones: "МАРТА" must go before "МАРТ", and whole names before the short
// forms that begin them.
constexpr auto kGenitive =
    "ЯНВАРЯ|ФЕВРАЛЯ|МАРТА|АПРЕЛЯ|МАЯ|ИЮНЯ|ИЮЛЯ|АВГУСТА|СЕНТЯБРЯ|ОКТЯБРЯ|НОЯБРЯ|ДЕКАБРЯ"_cp1251;
constexpr auto kNominative =
    "ЯНВАРЬ|ФЕВРАЛЬ|МАРТ|АПРЕЛЬ|МАЙ|ИЮНЬ|ИЮЛЬ|АВГУСТ|СЕНТЯБРЬ|ОКТЯБРЬ|НОЯБРЬ|ДЕКАБРЬ"_cp1251;
constexpr auto kShort = "ЯНВ|ФЕВ|МАР|АПР|МАЙ|ИЮН|ИЮЛ|АВГ|СЕН|ОКТ|НОЯ|ДЕК"_cp1251;

void ReplaceMonthNames(std::string& text, std::string_view names)
{
    static constexpr std::array<std::string_view, 12> kNumbers = {"01", "02", "03", "04", "05", "06",
                                                                  "07", "08", "09", "10", "11", "12"};
    for (std::string_view number : kNumbers) {
        const std::size_t bar = names.find('|');
        ReplaceAll(text, names.substr(0, bar), number);
        names.remove_prefix(bar == std::string_view::npos ? names.size() : bar + 1);
    }
}

} // namespace

void FormatGroups333(std::string& destination, std::string_view digits, std::string_view suffix)
{
    // Groups begin at 0, 4 and 8, so the characters at 3 and 7 are skipped as separators: "123 456
    // 789" gives "123-456-789".
    const auto group = [digits](std::size_t from) { return digits.substr(std::min(from, digits.size()), 3); };
    destination = std::string(group(0)) + "-" + std::string(group(4)) + "-" + std::string(group(8)) + " "
                  + std::string(suffix);
}

void FormatDottedDigits(std::string& text)
{
    const std::string digits = Without(std::string_view(text).substr(0, kShortTextMax), "./ ");
    if (!IsAllDigits(digits))
        return;
    if (digits.size() == 4)
        text = digits.substr(0, 2) + "." + digits.substr(2, 2);
    else if (digits.size() == 6)
        text = digits.substr(0, 2) + "." + digits.substr(2, 2) + "." + digits.substr(4, 2);
    else if (digits.size() == 8)
        text = digits.substr(0, 2) + "." + digits.substr(2, 2) + "." + digits.substr(4, 4);
}

void FormatDashedDigits(std::string& text)
{
    const std::string kept = Without(std::string_view(text).substr(0, kSlotText), "-");
    const std::size_t n = kept.size();
    if (n < 5 || n > 7)
        return;
    // The last four characters form the two pairs and the rest goes in front: "1234567" gives
    // "123-45-67", "12345" gives "1-23-45".
    text = kept.substr(0, n - 4) + "-" + kept.substr(n - 4, 2) + "-" + kept.substr(n - 2, 2);
}

void FormatDate199x(std::string& text)
{
    // Of the year just the last digit is used: "150397" and "15.03.97" both give "15/03/1997".
    if (text.size() == 6)
        text = text.substr(0, 2) + "/" + text.substr(2, 2) + "/199" + text[5];
    else if (text.size() == 8)
        text = text.substr(0, 2) + "/" + text.substr(3, 2) + "/199" + text[7];
}

bool ExpandTwoDigitYear(std::string& destination, std::string_view text)
{
    const std::string kept = Without(text.substr(0, kSlotText), "./");
    if (kept.size() != 6)
        return false;
    // Years 00 to 10 become 2000 to 2010, and 11 to 99 become 1911 to 1999.
    const char* century = std::atoi(kept.substr(4, 2).c_str()) <= 10 ? "20" : "19";
    destination = kept.substr(0, 2) + "." + kept.substr(2, 2) + "." + century + kept.substr(4, 2);
    return true;
}

bool ShiftDate(std::string& text, int days, int months, int years)
{
    int64_t day, month, year;
    if (!ReadDate(text, day, month, year))
        return false;
    // As the run time's calendar normalisation: months carry into years
    // first, then the day counts on from the first of that month.
    const int64_t monthIndex = month - 1 + months;
    year += years + FloorDiv(monthIndex, 12);
    month = monthIndex - FloorDiv(monthIndex, 12) * 12 + 1;
    // The day may run past the month: "31.01.2001" plus one month is 1 February plus 30 days,
    // "03.03.2001".
    const int64_t serial = DaysFromCivil(year, month, 1) + day - 1 + days;
    CivilFromDays(serial, year, month, day);
    // Room for any three 64-bit values, so no date is ever cut short.
    char buffer[3 * 21];
    std::snprintf(buffer, sizeof buffer, "%02lld.%02lld.%04lld", static_cast<long long>(day),
                  static_cast<long long>(month), static_cast<long long>(year));
    text = buffer;
    return true;
}

int CompareDates(std::string_view a, std::string_view b)
{
    for (const auto& [from, count] : {std::pair<std::size_t, std::size_t>{6, 4}, {3, 2}, {0, 2}}) {
        const int x = DatePart(a, from, count);
        const int y = DatePart(b, from, count);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool PeriodDates(std::string& from, std::string& to, std::string_view code, std::string_view year)
{
    if (year.size() != 4)
        return false;
    const char last = year[3];
    // The last digit of the year decides alone: 0 to 5 give "00" to "05", 6 to 9 give "96" to
    // "99".
    const std::string yy = std::string(1, last >= '0' && last <= '5' ? '0' : '9') + last;
    static constexpr std::array<std::array<const char*, 2>, 5> kPeriods = {{
        {"0101", "3112"}, {"0101", "3103"}, {"0101", "3006"}, {"0101", "3009"}, {"0107", "3112"},
    }};
    from = to = yy;
    // Code "1" with year "2003" gives "010103" and "310303"; with a code other than 0 to 4 both
    // stay "03".
    if (code.size() == 1 && code[0] >= '0' && code[0] <= '4') {
        from = kPeriods[code[0] - '0'][0] + yy;
        to = kPeriods[code[0] - '0'][1] + yy;
    }
    return true;
}

std::string TodayText(int flags)
{
    const bool dotted = flags & 0x10000;
    // Flag 0x1 wins over 0x2; with neither the result is empty, whatever 0x10000 says.
    if (flags & 0x1)
        return Today(dotted ? "%d.%m.%y" : "%d%m%y");
    if (flags & 0x2)
        return Today(dotted ? "%d.%m.%Y" : "%d%m%Y");
    return {};
}

std::string TodayFormatted(const char* format)
{
    return format ? Today(format) : std::string();
}

void MonthNamesToNumbers(std::string& text)
{
    // In another order "МАРТ" would turn "МАРТА" into "03А".
    ReplaceMonthNames(text, kGenitive);
    ReplaceMonthNames(text, kNominative);
    ReplaceMonthNames(text, kShort);
}

} // namespace mirsol
