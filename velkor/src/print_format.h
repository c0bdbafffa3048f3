#pragma once
// How the pages turn what the operator entered into the texts printed on the
// blank form. Every text here is Windows-1251, the engine's code page, with one
// byte per character, so lengths and cell widths count characters.

#include <QDate>

#include <string>
#include <string_view>

namespace velkor {

// The genitive month name ("января" ... "декабря") for 1 to 12; "" otherwise,
// which is also what an unset date's month gives.
std::string GetMonthGenitive(int month);

// Moves whole words from the front of `text` into `lead`, so that `lead` fits
// a print cell of `maxLen` characters and `text` keeps the rest for the next
// cell:
// - a text of at most maxLen characters goes into `lead` whole;
// - otherwise words (split at runs of spaces; tabs and line breaks belong to
//   the words) are taken while " word" still fits, so a non-empty `lead`
//   begins with one space, which counts towards maxLen;
// - `lead`'s length is then removed from the front of `text`, but never less
//   than the taken words themselves, so no word is printed twice when the text
//   has surplus spaces; surplus spaces after the taken words stay at the front
//   of the rest.
// A first word of maxLen characters or more leaves `lead` empty and `text`
// unchanged.
void TakeLeadingWords(std::string& text, std::string& lead, int maxLen);

// The date as "%d.%m.%Y" (05.03.2008); "" for a null date (a date the operator
// switched off).
std::string FormatWholeDate(const QDate& date);

enum class YearDigits { Four, Two };

// A date split into three print cells: day "%d", genitive month name, year
// "%Y" or "%y". A null date gives three empty texts.
struct DateParts {
    std::string day;
    std::string month;
    std::string year;
};
DateParts SplitDate(const QDate& date, YearDigits digits = YearDigits::Four);

// The working text of a yes/no question: "ДА " followed by the explanation
// when "да" is chosen, "НЕТ " alone otherwise.
std::string YesNoAnswer(bool yes, std::string_view explanation);

// A check box as printed: "1" set, "0" clear.
std::string MarkValue(bool checked);

} // namespace velkor
