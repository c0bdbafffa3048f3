/*
 * Turns a symbol's raw bytes into Windows-1251 text. SymbolEngineText cuts the bytes at the ECI
 * marks and hands each piece, with the charset in force, to AppendEngineText, which copies it or
 * converts it through Unicode. Output is appended as it goes, so after an error the caller's
 * string still holds what was converted before it.
 */
#include "records/engine_text.h"

#include <common/cp1251.h>
#include <common/cp1251_table.h>
#include <trelbis/recog.h>

#include <algorithm>

namespace {

// ISO 8859-5: Cyrillic from 0xA1 with three other signs among it.
char32_t Cyrillic8859_5(unsigned char b)
{
    if (b < 0xA1)
        return b;
    switch (b) {
    case 0xAD: return U'\u00AD';
    case 0xF0: return U'\u2116';
    case 0xFD: return U'\u00A7';
    // For example, 0xB0 gives U+0400 + 0x10 = U+0410, the Cyrillic capital A.
    default: return U'\u0400' + (b - 0xA0);
    }
}

bool AppendCodePoints(std::string_view bytes, char32_t (*codePoint)(unsigned char), std::string& out)
{
    for (const char c : bytes) {
        const int byte = common::unicodeToCp1251(codePoint(static_cast<unsigned char>(c)));
        if (byte < 0)
            return false;
        out += static_cast<char>(byte);
    }
    return true;
}

} // namespace

SymbolCharset DefaultCharset(int32_t code)
{
    return code == BAR_PDF417 ? SymbolCharset::Windows1251 : SymbolCharset::Latin1;
}

std::optional<SymbolCharset> EciCharset(int eci)
{
    switch (eci) {
    case 1: // the 8859-1 interpretation of GLI 1
    case 3: return SymbolCharset::Latin1;
    case 7: return SymbolCharset::Cyrillic8859_5;
    case 22: return SymbolCharset::Windows1251;
    case 26: return SymbolCharset::Utf8;
    case 27:
    case 170: return SymbolCharset::Ascii;
    default: return std::nullopt;
    }
}

bool AppendEngineText(SymbolCharset charset, std::string_view bytes, std::string& out)
{
    switch (charset) {
    case SymbolCharset::Windows1251:
        out += bytes;
        return true;
    case SymbolCharset::Latin1:
        return AppendCodePoints(bytes, [](unsigned char b) { return char32_t(b); }, out);
    case SymbolCharset::Cyrillic8859_5:
        return AppendCodePoints(bytes, Cyrillic8859_5, out);
    case SymbolCharset::Ascii:
        // U+FFFD is not in Windows-1251, so a byte from 0x80 up makes the piece fail.
        return AppendCodePoints(bytes, [](unsigned char b) { return b < 0x80 ? char32_t(b) : U'\uFFFD'; }, out);
    case SymbolCharset::Utf8: {
        const common::Cp1251Text text = common::utf8ToCp1251(bytes);
        // A UTF-8 piece is converted whole: on failure none of it is appended, unlike the
        // byte-by-byte charsets.
        if (!text.ok())
            return false;
        out += text.bytes;
        return true;
    }
    }
    return false;
}

int16_t SymbolEngineText(int32_t code, std::string_view bytes, std::span<const EciMark> marks, std::string& out,
                         int32_t* refusedEci)
{
    SymbolCharset charset = DefaultCharset(code);
    size_t from = 0;
    // Runs once more than there are marks, the last turn taking the bytes after the final mark.
    // With 10 bytes and marks at 4 and 2, the pieces are 0 to 4, an empty one at 4, and 4 to 10 in
    // the second mark's charset.
    for (size_t m = 0; m <= marks.size(); ++m) {
        // A mark out of order or beyond the bytes holds where the last one did.
        const size_t to = m < marks.size() ? std::clamp(size_t(std::max(marks[m].at, 0)), from, bytes.size())
                                           : bytes.size();
        if (!AppendEngineText(charset, bytes.substr(from, to - from), out))
            return BAR_ERR_CHARACTER;
        if (m == marks.size())
            break;
        const std::optional<SymbolCharset> named = EciCharset(marks[m].eci);
        if (!named) {
            // Written on this path only; otherwise the caller's value is left alone.
            if (refusedEci)
                *refusedEci = marks[m].eci;
            return BAR_ERR_CHARSET;
        }
        charset = *named;
        from = to;
    }
    return 0;
}
