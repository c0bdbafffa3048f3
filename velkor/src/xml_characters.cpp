#include "xml_characters.h"

#include <pugixml.hpp>

#include <charconv>
#include <string_view>

namespace velkor {

namespace {

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// In valid UTF-8 the characters XML forbids are the control bytes and the
// encodings of U+FFFE and U+FFFF.
std::optional<ForbiddenCharacter> firstWrittenAsItIs(const std::string& utf8)
{
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        char32_t character = byte;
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

// The first character referred to in `text` ("&#65;", "&#x41;") that XML
// forbids. A number past U+10FFFF counts as U+110000.
std::optional<char32_t> firstReferredTo(std::string_view text)
{
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        std::size_t digits = at + 2;
        int base = 10;
        if (digits < text.size() && text[digits] == 'x') {
            base = 16;
            ++digits;
        }
        const std::size_t end = text.find(';', digits);
        if (end == std::string_view::npos || end == digits)
            continue;
        unsigned long value = 0;
        const auto [stop, error] = std::from_chars(text.data() + digits, text.data() + end, value, base);
        if (stop != text.data() + end)
            continue; // not a reference; the reader leaves such text as it stands
        const char32_t character =
            error == std::errc() && value <= 0x10FFFF ? static_cast<char32_t>(value) : char32_t{0x110000};
        if (!isXmlCharacter(character))
            return character;
    }
    return std::nullopt;
}

// References stand in element text and attribute values; elsewhere (comments,
// CDATA) "&#" is text.
struct ReferenceFinder : pugi::xml_tree_walker {
    std::optional<ForbiddenCharacter> found;

    bool for_each(pugi::xml_node& node) override
    {
        std::optional<char32_t> character;
        if (node.type() == pugi::node_pcdata)
            character = firstReferredTo(node.value());
        for (const pugi::xml_attribute attribute : node.attributes())
            if (!character)
                character = firstReferredTo(attribute.value());
        if (character)
            found = ForbiddenCharacter{*character, node.offset_debug()};
        return !found;
    }
};

} // namespace

std::optional<ForbiddenCharacter> FindForbiddenCharacter(const std::string& utf8)
{
    if (std::optional<ForbiddenCharacter> raw = firstWrittenAsItIs(utf8))
        return raw;
    // Read again with the references left as they are written.
    pugi::xml_document written;
    if (!written.load_buffer(utf8.data(), utf8.size(), pugi::parse_full & ~pugi::parse_escapes, pugi::encoding_utf8))
        return std::nullopt;
    ReferenceFinder finder;
    written.traverse(finder);
    return finder.found;
}

} // namespace velkor
