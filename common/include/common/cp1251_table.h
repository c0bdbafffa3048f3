#pragma once
// Windows-1251 <-> Unicode, from our own table, usable at compile time.
// Engine text is Windows-1251 bytes everywhere; this is the one definition of
// what each byte means.

#include <array>
#include <cstdint>

namespace common {

// What the one byte without a Unicode twin (0x98) decodes to.
inline constexpr char32_t kCp1251Replacement = U'\uFFFD';

namespace detail {

// Bytes 0x80-0xBF; 0xC0-0xFF are the Russian letters U+0410-U+044F in order.
inline constexpr std::array<char32_t, 64> kCp1251High = {
    // 0x80
    U'\u0402', U'\u0403', U'\u201A', U'\u0453', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u20AC', U'\u2030', U'\u0409', U'\u2039', U'\u040A', U'\u040C', U'\u040B', U'\u040F',
    // 0x90; 0x98 is unassigned
    U'\u0452', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    kCp1251Replacement, U'\u2122', U'\u0459', U'\u203A', U'\u045A', U'\u045C', U'\u045B', U'\u045F',
    // 0xA0
    U'\u00A0', U'\u040E', U'\u045E', U'\u0408', U'\u00A4', U'\u0490', U'\u00A6', U'\u00A7',
    U'\u0401', U'\u00A9', U'\u0404', U'\u00AB', U'\u00AC', U'\u00AD', U'\u00AE', U'\u0407',
    // 0xB0
    U'\u00B0', U'\u00B1', U'\u0406', U'\u0456', U'\u0491', U'\u00B5', U'\u00B6', U'\u00B7',
    U'\u0451', U'\u2116', U'\u0454', U'\u00BB', U'\u0458', U'\u0405', U'\u0455', U'\u0457',
};

inline constexpr unsigned char kUnassignedByte = 0x98;

} // namespace detail

// The code point of a byte; 0x98 gives kCp1251Replacement.
constexpr char32_t cp1251ToUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return U'\u0410' + (byte - 0xC0);
    return detail::kCp1251High[byte - 0x80];
}

// The byte of a code point, or -1 when Windows-1251 has none. U+FFFD has
// none either: it stands for "no character", not for byte 0x98.
constexpr int unicodeToCp1251(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    if (cp >= U'\u0410' && cp <= U'\u044F')
        return static_cast<int>(0xC0 + (cp - U'\u0410'));
    for (int i = 0; i < 64; ++i)
        if (detail::kCp1251High[i] == cp && 0x80 + i != detail::kUnassignedByte)
            return 0x80 + i;
    return -1;
}

} // namespace common
