#pragma once
// Texts kept in code page 866 (DOS Cyrillic), written in the sources as UTF-8
// and recoded at compile time, so they are the exact bytes a DOS-era caller
// expects. The meaning of each byte comes from the shared table.

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include <common/cp866_table.h>
#include <common/utf8.h>

namespace grulen::cp866 {

constexpr char32_t toUnicode(unsigned char byte)
{
    return common::cp866ToUnicode(byte);
}

// The byte of a code point, or -1 when code page 866 has no such character.
constexpr int fromUnicode(char32_t cp)
{
    return common::unicodeToCp866(cp);
}

// A NUL-terminated code page 866 text of at most Capacity - 1 bytes.
template <std::size_t Capacity>
struct Text {
    char bytes[Capacity]{};
    constexpr const char* c_str() const { return bytes; }
};

// Recodes a UTF-8 literal; meant for constant initialisation, where a
// character outside code page 866, malformed UTF-8 or a text too long for
// Capacity fails the build instead of producing a wrong byte.
template <std::size_t Capacity>
constexpr Text<Capacity> encode(std::u8string_view utf8)
{
    Text<Capacity> out;
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const common::Utf8Step step = common::decodeUtf8At(utf8.data(), utf8.size(), i);
        if (!step.valid)
            throw std::invalid_argument("malformed UTF-8");
        i += step.length;
        const int byte = fromUnicode(step.codePoint);
        if (byte < 0)
            throw std::invalid_argument("character outside code page 866");
        if (n + 1 >= Capacity)
            throw std::length_error("text does not fit its capacity");
        out.bytes[n++] = char(byte);
    }
    return out;
}

} // namespace grulen::cp866
