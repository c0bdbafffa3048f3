#pragma once
// Mac Cyrillic (code page 10007) <-> Unicode, usable at compile time: the one
// definition of what each byte of that code page means. The letters А..Я sit
// where code page 866 has them, а..ю follow at 0xE0 and я stands alone at 0xDF.

#include <array>

namespace common {

namespace detail {

// Bytes 0x80-0xFF.
inline constexpr std::array<char32_t, 128> kMacCyrillicHigh = {
    // 0x80: А..Я
    U'А', U'Б', U'В', U'Г', U'Д', U'Е', U'Ж', U'З', U'И', U'Й', U'К', U'Л', U'М', U'Н', U'О', U'П',
    U'Р', U'С', U'Т', U'У', U'Ф', U'Х', U'Ц', U'Ч', U'Ш', U'Щ', U'Ъ', U'Ы', U'Ь', U'Э', U'Ю', U'Я',
    // 0xA0: † ° ¢ £ § • ¶ І ® © ™ Ђ ђ ≠ Ѓ ѓ
    U'\u2020', U'\u00B0', U'\u00A2', U'\u00A3', U'\u00A7', U'\u2022', U'\u00B6', U'\u0406',
    U'\u00AE', U'\u00A9', U'\u2122', U'\u0402', U'\u0452', U'\u2260', U'\u0403', U'\u0453',
    // 0xB0: ∞ ± ≤ ≥ і µ ґ Ј Є є Ї ї Љ љ Њ њ
    U'\u221E', U'\u00B1', U'\u2264', U'\u2265', U'\u0456', U'\u00B5', U'\u0491', U'\u0408',
    U'\u0404', U'\u0454', U'\u0407', U'\u0457', U'\u0409', U'\u0459', U'\u040A', U'\u045A',
    // 0xC0: ј Ѕ ¬ √ ƒ ≈ ∆ « » … no-break space Ћ ћ Ќ ќ ѕ
    U'\u0458', U'\u0405', U'\u00AC', U'\u221A', U'\u0192', U'\u2248', U'\u2206', U'\u00AB',
    U'\u00BB', U'\u2026', U'\u00A0', U'\u040B', U'\u045B', U'\u040C', U'\u045C', U'\u0455',
    // 0xD0: – — “ ” ‘ ’ ÷ „ Ў ў Џ џ № Ё ё я
    U'\u2013', U'\u2014', U'\u201C', U'\u201D', U'\u2018', U'\u2019', U'\u00F7', U'\u201E',
    U'\u040E', U'\u045E', U'\u040F', U'\u045F', U'\u2116', U'\u0401', U'\u0451', U'я',
    // 0xE0: а..ю, then ¤
    U'а', U'б', U'в', U'г', U'д', U'е', U'ж', U'з', U'и', U'й', U'к', U'л', U'м', U'н', U'о', U'п',
    U'р', U'с', U'т', U'у', U'ф', U'х', U'ц', U'ч', U'ш', U'щ', U'ъ', U'ы', U'ь', U'э', U'ю', U'\u00A4',
};

} // namespace detail

constexpr char32_t macCyrillicToUnicode(unsigned char byte)
{
    return byte < 0x80 ? char32_t(byte) : detail::kMacCyrillicHigh[byte - 0x80];
}

// The byte of a code point, or -1 when Mac Cyrillic has none.
constexpr int unicodeToMacCyrillic(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    for (int i = 0; i < 128; ++i)
        if (detail::kMacCyrillicHigh[i] == cp)
            return 0x80 + i;
    return -1;
}

} // namespace common
