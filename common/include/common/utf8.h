#pragma once
// A strict UTF-8 decoder and an encoder, usable at compile time, so the
// literal form and the run-time conversions read UTF-8 by one set of rules.

#include <cstddef>
#include <string_view>

namespace common {

struct Utf8Step {
    char32_t codePoint = 0;
    std::size_t length = 0; // bytes taken; at least 1 even when invalid
    bool valid = false;
};

// Decodes the sequence at text[pos] (pos < size). Overlong forms, surrogates,
// values above U+10FFFF, stray continuation bytes and cut sequences are
// invalid; an invalid step takes one byte so a scan always moves on.
template <typename Char>
constexpr Utf8Step decodeUtf8At(const Char* text, std::size_t size, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
        return {lead, 1, true};

    std::size_t length = 0;
    char32_t cp = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, smallest = 0x10000;
    } else {
        return {0, 1, false};
    }
    if (size - pos < length)
        return {0, 1, false};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80)
            return {0, 1, false};
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {0, 1, false};
    return {cp, length, true};
}

// Whether the whole of text[0, size) is valid UTF-8.
template <typename Char>
constexpr bool isUtf8(const Char* text, std::size_t size)
{
    for (std::size_t pos = 0; pos < size;) {
        const Utf8Step step = decodeUtf8At(text, size, pos);
        if (!step.valid)
            return false;
        pos += step.length;
    }
    return true;
}

// At most `size` bytes of `text`, ending after a whole character where it
// reads as UTF-8, so that what is left still reads; a byte that is not UTF-8
// (a Windows-1251 letter) is a character of its own.
constexpr std::string_view leadingCharacters(std::string_view text, std::size_t size)
{
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + decodeUtf8At(text.data(), text.size(), end).length;
        if (next > size)
            break;
        end = next;
    }
    return text.substr(0, end);
}

// Writes the UTF-8 form of cp (a valid scalar value) to out; returns the
// byte count, 1 to 4.
constexpr std::size_t encodeUtf8(char32_t cp, char out[4])
{
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

} // namespace common
