/*
 * Counts characters and compares texts byte by byte. The counters reach CountIf with a test for
 * one character; CountTildes first narrows the text to a range and gets there through CountChar.
 * The views are left alone, but CompareNumberTexts shortens the strings it is given.
 */
#include "text/count.h"

#include <algorithm>

#include "text/char_class.h"
#include "text/clean.h"
#include "text/text_limits.h"

namespace mirsol {

namespace {

template <typename Counted>
int CountIf(std::string_view text, Counted counted)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), counted));
}

} // namespace

int CountDigits(std::string_view text)
{
    return CountIf(text, IsDigit);
}

int CountCyrillic(std::string_view text)
{
    return CountIf(text, IsCyrillic);
}

int CountNonSeparators(std::string_view text)
{
    return CountIf(text, [](char ch) { return std::string_view(" .,-=\"'").find(ch) == std::string_view::npos; });
}

int CountBrackets(std::string_view text)
{
    return CountIf(text, [](char ch) { return ch == '(' || ch == ')'; });
}

int CountChar(std::string_view text, char ch)
{
    return CountIf(text, [ch](char c) { return c == ch; });
}

int CountCharsOf(std::string_view text, std::string_view set)
{
    return CountIf(text, [set](char ch) { return set.find(ch) != std::string_view::npos; });
}

int CountTildes(std::string_view text, int from, int to)
{
    if (from == -1 && to == -1) {
        from = 0;
        to = static_cast<int>(text.size()) - 1;
    }
    from = std::max(from, 0);
    // For an empty text this returns before size() - 1 below can wrap; the -1, -1 case then has
    // `to` at -1.
    if (from > to || static_cast<std::size_t>(from) >= text.size())
        return 0;
    // The nearest of three ends wins: from 10 to 400 in a text of 300 characters, 400, 299 and 10
    // + 255 - 1 = 264 give 264.
    const std::size_t last = std::min({static_cast<std::size_t>(to), text.size() - 1,
                                       static_cast<std::size_t>(from) + kShortTextMax - 1});
    return CountChar(text.substr(from, last - from + 1), '~');
}

bool AlmostEqual(std::string_view a, std::string_view b, int n)
{
    if (a.size() != b.size())
        return false;
    int differences = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differences += a[i] != b[i];
    return differences <= n;
}

int CompareNumberTexts(std::string& a, std::string& b)
{
    // Without leading zeros the longer digit text is the larger number: "007" and "12" become "7"
    // and "12", giving -1. "000" becomes empty and equals an empty text.
    TrimLeadingChars(a, "0 ");
    TrimLeadingChars(b, "0 ");
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool ContainsText(std::string_view text, std::string_view part, int mode)
{
    if (part.size() > text.size())
        return false;
    switch (mode) {
    case 0: return text.find(part) != std::string_view::npos;
    case 1: return text.starts_with(part);
    case 2: return text.ends_with(part);
    default: return true;
    }
}

} // namespace mirsol
