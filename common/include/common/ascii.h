#pragma once
// Letter case and character classes of ASCII bytes, as the "C" locale has
// them whatever locale the program runs in. The C library's tolower,
// isspace, strcasecmp and their kin answer by LC_CTYPE, which the program
// takes from the environment: under a Turkish locale "I" does not lower to
// "i", and in a single-byte locale bytes above 127 may be letters. Names
// matched without regard to case (encoding names, driver names, file
// extensions) fold here; Windows-1251 text folds by common/cp1251_case.h,
// which folds its Cyrillic letters too. Bytes above 127 are no letter,
// digit or space here and fold to themselves.

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

constexpr bool asciiIsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

constexpr bool asciiIsLower(char c)
{
    return c >= 'a' && c <= 'z';
}

constexpr bool asciiIsAlpha(char c)
{
    return asciiIsUpper(c) || asciiIsLower(c);
}

constexpr bool asciiIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool asciiIsAlnum(char c)
{
    return asciiIsAlpha(c) || asciiIsDigit(c);
}

// Blank, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool asciiIsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr char asciiLower(char c)
{
    return asciiIsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char asciiUpper(char c)
{
    return asciiIsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool asciiEqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

inline std::string asciiToLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

inline std::string asciiToUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = asciiUpper(c);
    return out;
}

} // namespace common
