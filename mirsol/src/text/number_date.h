#pragma once
// Number and date texts: grouping digits, dotted dates, shifting dates, the
// current date and the Russian month names. A text of another length or kind
// than a function expects stays as it was.

#include <string>
#include <string_view>

namespace mirsol {

// Characters 1-3, 5-7 and 9-11 of `digits` (its 4th and 8th are skipped)
// as three groups joined by "-", then a space and the suffix.
void FormatGroups333(std::string& destination, std::string_view digits, std::string_view suffix);

// Within the first 255 characters, drops full stops, "/" and spaces; 4, 6 or
// 8 digits then become DD.MM, DD.MM.YY or DD.MM.YYYY.
void FormatDottedDigits(std::string& text);

// Within the first 23 characters, drops "-"; 5, 6 or 7 characters then
// become pairs from the right joined by "-" (1-2-2, 2-2-2, 3-2-2).
void FormatDashedDigits(std::string& text);

// DDMMYY (6 characters) or DD.MM.YY (8) to DD/MM/199Y.
void FormatDate199x(std::string& text);

// DD.MM.YY (full stops and "/" dropped, 6 characters left, within the first
// 23) to DD.MM.YYYY: a year of 10 or less is in the 2000s, a larger one in
// the 1900s. False, destination untouched, for any other text.
bool ExpandTwoDigitYear(std::string& destination, std::string_view text);

// Reads "D.M.Y", adds the amounts, carries the calendar over (the 32nd of a
// month is in the next one) and writes "DD.MM.YYYY". Pure day arithmetic:
// neither the time zone nor a daylight-saving change can move the day. False,
// text untouched, when the text does not begin with three numbers so joined
// or a number is out of all reason (beyond a million).
bool ShiftDate(std::string& text, int days, int months, int years);

// DD.MM.YYYY texts by year, month, day: -1, 0 or 1.
int CompareDates(std::string_view a, std::string_view b);

// The first and last day of a reporting period of a four-character year,
// each as DDMMYY. Code "0": the year; "1", "2", "3": its first three, six or
// nine months; "4": its second half. Another code gives only YY. The year
// part is "0" and the year's last digit when that is 0 to 5, else "9" and
// it. False for a year of another length.
bool PeriodDates(std::string& from, std::string& to, std::string_view code, std::string_view year);

// Today by the local clock. Flag 0x2: four-digit year, 0x1: two-digit year
// (the latter wins when both are set); with 0x10000 the parts are joined by
// full stops. Empty with neither 0x1 nor 0x2.
std::string TodayText(int flags);

// Today by the local clock with a strftime format; empty when the result
// would pass 255 characters.
std::string TodayFormatted(const char* format);

// Russian month names in capitals (genitive, nominative and short forms)
// to "01" to "12".
void MonthNamesToNumbers(std::string& text);

} // namespace mirsol
