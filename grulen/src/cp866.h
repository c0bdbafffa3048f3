#pragma once
// Code page 866 (DOS Cyrillic) as a compile-time table, so texts kept in that
// code page can be written in the sources as UTF-8 and still end up as the
// exact bytes a DOS-era caller expects. The recoding tables between the
// Russian code pages are derived from the same table, so it is the one
// place that knows the upper half of code page 866.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace grulen::cp866 {

// Unicode code points of the bytes 0x80..0xFF; the lower half is ASCII.
inline constexpr std::array<char16_t, 128> kUpperHalf = {
    // 0x80: А..Я
    u'А', u'Б', u'В', u'Г', u'Д', u'Е', u'Ж', u'З', u'И', u'Й', u'К', u'Л', u'М', u'Н', u'О', u'П',
    u'Р', u'С', u'Т', u'У', u'Ф', u'Х', u'Ц', u'Ч', u'Ш', u'Щ', u'Ъ', u'Ы', u'Ь', u'Э', u'Ю', u'Я',
    // 0xA0: а..п
    u'а', u'б', u'в', u'г', u'д', u'е', u'ж', u'з', u'и', u'й', u'к', u'л', u'м', u'н', u'о', u'п',
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: р..я
    u'р', u'с', u'т', u'у', u'ф', u'х', u'ц', u'ч', u'ш', u'щ', u'ъ', u'ы', u'ь', u'э', u'ю', u'я',
    // 0xF0: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ no-break space
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

constexpr char32_t toUnicode(unsigned char byte)
{
    return byte < 0x80 ? char32_t(byte) : char32_t(kUpperHalf[byte - 0x80]);
}

// The byte of a code point, or -1 when code page 866 has no such character.
constexpr int fromUnicode(char32_t cp)
{
    if (cp < 0x80)
        return int(cp);
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i)
        if (kUpperHalf[i] == cp)
            return int(0x80 + i);
    return -1;
}

// A NUL-terminated code page 866 text of at most Capacity - 1 bytes.
template <std::size_t Capacity>
struct Text {
    char bytes[Capacity]{};
    constexpr const char* c_str() const { return bytes; }
};

// Decodes one UTF-8 sequence at text[i], advancing i. Throws on malformed
// input, which at compile time turns into an error at the offending literal.
constexpr char32_t decodeUtf8(std::u8string_view text, std::size_t& i)
{
    const unsigned lead = text[i++];
    if (lead < 0x80)
        return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead >= 0xF8)
        throw std::invalid_argument("malformed UTF-8 lead byte");
    char32_t cp = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (i >= text.size() || (unsigned(text[i]) & 0xC0) != 0x80)
            throw std::invalid_argument("truncated UTF-8 sequence");
        cp = (cp << 6) | (unsigned(text[i++]) & 0x3F);
    }
    return cp;
}

// Recodes a UTF-8 literal; meant for constant initialisation, where a
// character outside code page 866 or a text too long for Capacity fails the
// build instead of producing a wrong byte.
template <std::size_t Capacity>
constexpr Text<Capacity> encode(std::u8string_view utf8)
{
    Text<Capacity> out;
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const int byte = fromUnicode(decodeUtf8(utf8, i));
        if (byte < 0)
            throw std::invalid_argument("character outside code page 866");
        if (n + 1 >= Capacity)
            throw std::length_error("text does not fit its capacity");
        out.bytes[n++] = char(byte);
    }
    return out;
}

} // namespace grulen::cp866
