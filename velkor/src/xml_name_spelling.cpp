#include "xml_name_spelling.h"

#include <common/utf8.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <span>

namespace velkor {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// NameStartChar of XML 1.0 (Fifth Edition) beyond ASCII.
constexpr Range kNameStart[] = {
    {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x2FF},    {0x370, 0x37D},   {0x37F, 0x1FFF},  {0x200C, 0x200D},
    {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}, {0x10000, 0xEFFFF},
};

// What NameChar adds beyond ASCII.
constexpr Range kNameOnly[] = {{0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040}};

bool within(std::span<const Range> ranges, char32_t c)
{
    return std::ranges::any_of(ranges, [c](const Range& r) { return c >= r.first && c <= r.last; });
}

constexpr std::string_view kStartHead = "\xC3\x80"; // À
constexpr std::string_view kNameHead = "\xC2\xB7";  // ·
constexpr std::size_t kDigits = 6;
constexpr std::size_t kSpellingBytes = 2 + kDigits;

// The head of the spelling of `c`; empty for a character left as it is.
std::string_view headOf(char32_t c)
{
    if (c < 0x80)
        return {};
    if (within(kNameStart, c))
        return kStartHead;
    return within(kNameOnly, c) ? kNameHead : std::string_view();
}

std::size_t spelledLength(std::string_view character, char32_t c)
{
    return headOf(c).empty() ? character.size() : kSpellingBytes;
}

// Writes the spelling of `character`, whose number is `c`, at `out`: its
// spelledLength bytes. Returns the end of what it wrote.
char* spell(char* out, std::string_view character, char32_t c)
{
    const std::string_view head = headOf(c);
    if (head.empty())
        return std::ranges::copy(character, out).out;
    out = std::ranges::copy(head, out).out;
    for (std::size_t digit = kDigits; digit-- > 0;)
        *out++ = "0123456789abcdef"[(c >> (4 * digit)) & 0xF];
    return out;
}

// Calls `each` with the bytes and the number of every character of `utf8`.
template <typename Each>
void forEachCharacter(std::string_view utf8, Each each)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const common::Utf8Step step = common::decodeUtf8At(utf8.data(), utf8.size(), at);
        each(utf8.substr(at, step.length), step.codePoint);
        at += step.length;
    }
}

} // namespace

bool HoldsNameCharacterBeyondAscii(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const common::Utf8Step step = common::decodeUtf8At(utf8.data(), utf8.size(), at);
        if (!headOf(step.codePoint).empty())
            return true;
        at += step.length;
    }
    return false;
}

XML_Status ParseSpelled(XML_Parser parser, std::string_view utf8)
{
    std::size_t length = 0;
    forEachCharacter(utf8, [&](std::string_view character, char32_t c) { length += spelledLength(character, c); });
    // expat refuses a negative length as more memory than it has.
    const int bufferLength = length <= INT_MAX ? static_cast<int>(length) : -1;
    auto* out = static_cast<char*>(XML_GetBuffer(parser, bufferLength));
    if (!out) // nor has a new parser a buffer to give for no text at all
        return bufferLength == 0 ? XML_Parse(parser, nullptr, 0, XML_TRUE) : XML_STATUS_ERROR;
    forEachCharacter(utf8, [&](std::string_view character, char32_t c) { out = spell(out, character, c); });
    return XML_ParseBuffer(parser, bufferLength, XML_TRUE);
}

std::size_t OffsetBeforeSpelling(std::string_view utf8, std::size_t spelledOffset)
{
    std::size_t spelled = 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const common::Utf8Step step = common::decodeUtf8At(utf8.data(), utf8.size(), at);
        spelled += spelledLength(utf8.substr(at, step.length), step.codePoint);
        if (spelled > spelledOffset)
            break;
        at += step.length;
    }
    return at;
}

std::string Unspelled(std::string_view spelled)
{
    std::string name;
    for (std::size_t at = 0; at < spelled.size();) {
        const std::string_view head = spelled.substr(at, kStartHead.size());
        unsigned number = 0;
        const char* digits = spelled.data() + at + head.size();
        if ((head == kStartHead || head == kNameHead) && spelled.size() - at >= kSpellingBytes &&
            std::from_chars(digits, digits + kDigits, number, 16).ptr == digits + kDigits) {
            char bytes[4];
            name.append(bytes, common::encodeUtf8(number, bytes));
            at += kSpellingBytes;
        } else {
            name.push_back(spelled[at++]);
        }
    }
    return name;
}

} // namespace velkor
