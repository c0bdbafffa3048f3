/*
 * Answers yes-or-no questions about the bytes of a text without changing or copying it. The
 * composite tests cut the view at a fixed place or at a separator and hand the pieces to shared
 * digit helpers. Their length and separator tests come first, because those make the indexing and
 * substr calls valid. No state is kept, so the calls may come in any order.
 */
#include "text/shape.h"

#include <algorithm>
#include <array>

#include "text/char_class.h"

namespace mirsol {

namespace {

// all_of is true for an empty range, so IsZeroLedDigits and IsNumberSlashDay test for emptiness
// themselves.
bool AllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), IsDigit);
}

// The decimal value of a run of digits, held at 1000 once it passes that.
int SmallNumber(std::string_view digits)
{
    int value = 0;
    // The cap keeps a long run from overflowing int, and 1000 still fails the limits of 31 and 59.
    for (char ch : digits)
        value = std::min(value * 10 + (ch - '0'), 1000);
    return value;
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

} // namespace

bool IsAllDigits(std::string_view text)
{
    return AllDigits(text);
}

bool IsSixDigits(std::string_view text)
{
    return IsDigitsOfLength(text, 6);
}

bool IsDigitsOfLength(std::string_view text, std::size_t n)
{
    return text.size() == n && AllDigits(text);
}

bool IsZeroLedDigits(std::string_view text)
{
    return !text.empty() && text[0] == '0' && AllDigits(text);
}

bool IsTwoDashTwoDigits(std::string_view text)
{
    return text.size() == 5 && text[2] == '-' && AllDigits(text.substr(0, 2)) && AllDigits(text.substr(3));
}

bool IsTwoCyrillicCapitals(std::string_view text)
{
    // In Windows-1251 the capitals А to Я are 0xC0 to 0xDF; Ё lies outside that range and does not
    // pass.
    const auto capital = [](char ch) { return Byte(ch) >= 0xC0 && Byte(ch) <= 0xDF; };
    return text.size() == 2 && capital(text[0]) && capital(text[1]);
}

bool IsDecimalText(std::string_view text)
{
    const auto dots = std::count(text.begin(), text.end(), '.');
    // No digit is required: the empty text and a lone "." pass.
    return dots <= 1 && std::all_of(text.begin(), text.end(), [](char ch) { return IsDigit(ch) || ch == '.'; });
}

bool IsNumberSlashDay(std::string_view text)
{
    const std::size_t slash = text.find('/');
    if (text.size() < 3 || slash == std::string_view::npos)
        return false;
    const std::string_view number = text.substr(0, slash);
    const std::string_view day = text.substr(slash + 1);
    // Leading zeros do not matter: "5/031" passes as 31, "5/32" fails. A second "/" lands in the
    // day part and fails AllDigits.
    return !number.empty() && !day.empty() && AllDigits(number) && AllDigits(day) && SmallNumber(day) <= 31;
}

bool IsNumberDashMinute(std::string_view text)
{
    // Four characters leave at least one digit before the dash: "7-05" splits into "7" and "05".
    if (text.size() < 4 || text[text.size() - 3] != '-')
        return false;
    const std::string_view number = text.substr(0, text.size() - 3);
    const std::string_view minute = text.substr(text.size() - 2);
    return AllDigits(number) && AllDigits(minute) && SmallNumber(minute) <= 59;
}

bool IsCleanlySpaced(std::string_view text)
{
    for (std::string_view bad : {"- ", " -", "  ", "\"", "--"})
        if (Contains(text, bad))
            return false;
    return text.empty() || (text.front() != ' ' && text.front() != '-' && text.back() != ' ');
}

bool IsRomanUnit(std::string_view text)
{
    static constexpr std::array<std::string_view, 9> kUnits = {"I", "II", "III", "IV", "V",
                                                               "VI", "VII", "VIII", "IX"};
    return std::find(kUnits.begin(), kUnits.end(), text) != kUnits.end();
}

bool IsRoman(std::string_view text)
{
    if (text.empty())
        return false;
    std::string_view rest = text;
    // "XL" counts only at the front: "XLIV" leaves "IV" and passes, while "LX" keeps its "L" and
    // fails.
    if (rest.starts_with("XL"))
        rest.remove_prefix(2);
    while (rest.starts_with('X'))
        rest.remove_prefix(1);
    return rest.empty() || IsRomanUnit(rest);
}

bool IsRomanWithSuffix(std::string_view text)
{
    if (text.size() < 4 || text[text.size() - 3] != '-')
        return false;
    return IsTwoCyrillicCapitals(text.substr(text.size() - 2)) && IsRoman(text.substr(0, text.size() - 3));
}

} // namespace mirsol
