#pragma once
// Letter case of Windows-1251 bytes: ASCII and every Cyrillic letter of the
// code page (Ё/ё, the Ukrainian, Belarusian, Serbian and Macedonian letters
// included). Profile keys, path matching and value lookups all fold by this
// one definition. Other bytes are left alone.

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

namespace detail {

// Capital and small forms among 0x80-0xBF, which follow no single offset.
inline constexpr unsigned char kCp1251CasePairs[][2] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E},
    {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
    {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};

} // namespace detail

constexpr unsigned char cp1251Upper(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || c >= 0xE0)
        return static_cast<unsigned char>(c - 0x20);
    if (c >= 0x80 && c < 0xC0)
        for (const auto& pair : detail::kCp1251CasePairs)
            if (pair[1] == c)
                return pair[0];
    return c;
}

constexpr unsigned char cp1251Lower(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c < 0xE0))
        return static_cast<unsigned char>(c + 0x20);
    if (c >= 0x80 && c < 0xC0)
        for (const auto& pair : detail::kCp1251CasePairs)
            if (pair[0] == c)
                return pair[1];
    return c;
}

// <0, 0, >0 as a sorts before, equal to or after b with both folded to capitals.
constexpr int cp1251CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t shorter = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < shorter; ++i) {
        const int x = cp1251Upper(static_cast<unsigned char>(a[i]));
        const int y = cp1251Upper(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x - y;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

constexpr bool cp1251EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && cp1251CompareNoCase(a, b) == 0;
}

inline std::string cp1251ToUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(cp1251Upper(static_cast<unsigned char>(c)));
    return out;
}

inline std::string cp1251ToLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(cp1251Lower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace common
