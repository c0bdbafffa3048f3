#include "print_format.h"

#include <common/cp1251_literal.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace velkor {

using namespace common::literals;

namespace {

constexpr auto kJanuary = "января"_cp1251;
constexpr auto kFebruary = "февраля"_cp1251;
constexpr auto kMarch = "марта"_cp1251;
constexpr auto kApril = "апреля"_cp1251;
constexpr auto kMay = "мая"_cp1251;
constexpr auto kJune = "июня"_cp1251;
constexpr auto kJuly = "июля"_cp1251;
constexpr auto kAugust = "августа"_cp1251;
constexpr auto kSeptember = "сентября"_cp1251;
constexpr auto kOctober = "октября"_cp1251;
constexpr auto kNovember = "ноября"_cp1251;
constexpr auto kDecember = "декабря"_cp1251;

constexpr std::array<std::string_view, 12> kMonthsGenitive = {
    kJanuary, kFebruary, kMarch,     kApril,   kMay,      kJune,
    kJuly,    kAugust,   kSeptember, kOctober, kNovember, kDecember,
};

constexpr auto kYes = "ДА "_cp1251;
constexpr auto kNo = "НЕТ "_cp1251;

// Two digits, as "%d" and "%m" print them.
std::string twoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

struct Word {
    std::size_t begin;
    std::size_t end;
};

std::vector<Word> wordsBetweenSpaces(std::string_view text)
{
    std::vector<Word> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t begin = text.find_first_not_of(' ', pos);
        if (begin == std::string_view::npos)
            break;
        std::size_t end = text.find(' ', begin);
        if (end == std::string_view::npos)
            end = text.size();
        words.push_back({begin, end});
        pos = end;
    }
    return words;
}

} // namespace

std::string GetMonthGenitive(int month)
{
    if (month < 1 || month > 12)
        return {};
    return std::string(kMonthsGenitive[static_cast<std::size_t>(month - 1)]);
}

void TakeLeadingWords(std::string& text, std::string& lead, int maxLen)
{
    lead.clear();
    if (maxLen >= 0 && text.size() <= static_cast<std::size_t>(maxLen)) {
        lead.swap(text);
        return;
    }
    // The whole text is split, not a fixed-size copy of its start, so a word
    // is never cut at a buffer's end and then taken as if it were whole.
    std::size_t takenEnd = 0;
    for (const Word& word : wordsBetweenSpaces(text)) {
        const std::size_t length = lead.size() + 1 + (word.end - word.begin);
        if (maxLen < 0 || length > static_cast<std::size_t>(maxLen))
            break;
        lead += ' ';
        lead.append(text, word.begin, word.end - word.begin);
        takenEnd = word.end;
    }
    if (lead.empty())
        return;
    text.erase(0, std::min(text.size(), std::max(lead.size(), takenEnd)));
}

std::string FormatWholeDate(const QDate& date)
{
    if (!date.isValid())
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day(), date.month(), date.year());
    return text;
}

DateParts SplitDate(const QDate& date, YearDigits digits)
{
    if (!date.isValid())
        return {};
    DateParts parts;
    parts.day = twoDigits(date.day());
    parts.month = GetMonthGenitive(date.month());
    if (digits == YearDigits::Two) {
        parts.year = twoDigits(date.year() % 100);
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%04d", date.year());
        parts.year = text;
    }
    return parts;
}

std::string YesNoAnswer(bool yes, std::string_view explanation)
{
    if (!yes)
        return std::string(kNo);
    std::string answer(kYes);
    answer += explanation;
    return answer;
}

std::string MarkValue(bool checked)
{
    return checked ? "1" : "0";
}

} // namespace velkor
