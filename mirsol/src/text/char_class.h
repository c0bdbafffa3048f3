#pragma once
// Character classes of Windows-1251 text as the rules see them: the Russian
// letters А to я (0xC0 to 0xFF), the Latin letters and the decimal digits.
// Ё and ё (0xA8, 0xB8) are not letters here: the field checks have always
// answered so, and forms were written against those answers. Signed and
// unsigned bytes give the same classes.

namespace mirsol {

constexpr unsigned char Byte(char ch)
{
    return static_cast<unsigned char>(ch);
}

constexpr bool IsCyrillic(char ch)
{
    return Byte(ch) >= 0xC0;
}

constexpr bool IsUpperLetter(char ch)
{
    const unsigned char c = Byte(ch);
    return (c >= 0xC0 && c <= 0xDF) || (c >= 'A' && c <= 'Z');
}

constexpr bool IsLowerLetter(char ch)
{
    const unsigned char c = Byte(ch);
    return c >= 0xE0 || (c >= 'a' && c <= 'z');
}

constexpr bool IsLetter(char ch)
{
    return IsUpperLetter(ch) || IsLowerLetter(ch);
}

constexpr bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

constexpr bool IsBarOrLineBreak(char ch)
{
    return ch == '|' || ch == '\r' || ch == '\n';
}

} // namespace mirsol
