#pragma once
// Character classes of property texts. Only ASCII counts as a letter, digit
// or white space: Windows-1251 bytes above 127 are none of these, so they can
// stand inside names (after the first character) and inside strings.

namespace korvat {

constexpr bool IsPropertySpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool IsPropertyDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsPropertyNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// NUL ends the text; "?" marks a partial value; "=" begins the value.
constexpr bool IsPropertyNameChar(char c)
{
    return c != '\0' && !IsPropertySpace(c) && c != '=' && c != '?';
}

} // namespace korvat
