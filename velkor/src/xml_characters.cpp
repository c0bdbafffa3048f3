/*
 * Scans a document's bytes for characters XML forbids, turns a numeric reference into its code
 * point, and words the refusal for the operator.
 */
#include "xml_characters.h"

#include <charconv>

namespace velkor {

namespace {

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

// In valid UTF-8 the characters XML forbids are the control bytes and the
// encodings of U+FFFE and U+FFFF.
std::optional<ForbiddenCharacter> FindForbiddenCharacter(const std::string& utf8)
{
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        char32_t character = byte;
        // Near the end of the text compare sees a shorter tail and finds it unequal; at + 1 never
        // passes size(), so it cannot throw.
        if (byte == 0xEF && utf8.compare(at + 1, 2, "\xBF\xBE") == 0)
            character = 0xFFFE;
        else if (byte == 0xEF && utf8.compare(at + 1, 2, "\xBF\xBF") == 0)
            character = 0xFFFF;
        else if (byte >= 0x20)
            continue;
        if (!isXmlCharacter(character))
            return ForbiddenCharacter{character, static_cast<std::ptrdiff_t>(at)};
    }
    return std::nullopt;
}

std::optional<char32_t> ReferredCharacter(std::string_view text)
{
    if (!text.starts_with("&#"))
        return std::nullopt;
    std::size_t digits = 2;
    int base = 10;
    if (digits < text.size() && text[digits] == 'x') {
        base = 16;
        ++digits;
    }
    const std::size_t end = text.find(';', digits);
    // Refuses "&#;" and "&#x;", which have no digits.
    if (end == std::string_view::npos || end == digits)
        return std::nullopt;
    unsigned long value = 0;
    const auto [stop, error] = std::from_chars(text.data() + digits, text.data() + end, value, base);
    // A number too large for the type still has its digits consumed, so only a stray character
    // ends here, as in "&#12a;" or "&#X41;".
    if (stop != text.data() + end)
        return std::nullopt;
    // On overflow value stays 0, so without the error test a huge number would pass for U+0000.
    return error == std::errc() && value <= 0x10FFFF ? static_cast<char32_t>(value) : char32_t{0x110000};
}

QString ForbiddenCharacterSentence(char32_t character, int line)
{
    // Pads to four digits: 0x1 becomes U+0001.
    return QStringLiteral("в строке %1 символ U+%2, которого в документе XML быть не может")
        .arg(line)
        .arg(QString::number(character, 16).toUpper().rightJustified(4, u'0'));
}

} // namespace velkor
