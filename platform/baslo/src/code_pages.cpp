#include <baslo/baslo.h>

#include <array>

#include <common/cp1251_table.h>
#include <common/cp866_table.h>

namespace {

using Table = std::array<unsigned char, 256>;

// Byte-to-byte maps through Unicode; a character with no twin keeps its byte,
// so recoding never loses a text, it only leaves foreign symbols as they were.
template <typename Decode, typename Encode>
constexpr Table makeRecoding(Decode decode, Encode encode)
{
    Table table{};
    for (int b = 0; b < 256; ++b) {
        const int mapped = encode(decode(static_cast<unsigned char>(b)));
        table[b] = static_cast<unsigned char>(mapped < 0 ? b : mapped);
    }
    return table;
}

constexpr Table kAnsiToAscii = makeRecoding(common::cp1251ToUnicode, common::unicodeToCp866);
constexpr Table kAsciiToAnsi = makeRecoding(common::cp866ToUnicode, common::unicodeToCp1251);

char* recodeInPlace(char* text, const Table& table)
{
    if (text)
        for (char* p = text; *p; ++p)
            *p = static_cast<char>(table[static_cast<unsigned char>(*p)]);
    return text;
}

} // namespace

unsigned char basloAnsiToAscii(unsigned char c)
{
    return kAnsiToAscii[c];
}

unsigned char basloAsciiToAnsi(unsigned char c)
{
    return kAsciiToAnsi[c];
}

char* basloStrAnsiToAscii(char* text)
{
    return recodeInPlace(text, kAnsiToAscii);
}

char* basloStrAsciiToAnsi(char* text)
{
    return recodeInPlace(text, kAsciiToAnsi);
}
