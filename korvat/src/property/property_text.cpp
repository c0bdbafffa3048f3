#include "korvat/property/property_text.h"

#include <algorithm>

#include "property_chars.h"
#include "property_parser.h"

namespace korvat {

ParsedProperties ParseProperties(std::string_view text, CValuePool& pool)
{
    ParsedProperties parsed;
    try {
        parsed.map = CPropertyParser(text, pool).Parse();
    } catch (const CPropertyError& error) {
        parsed.error = error;
    }
    return parsed;
}

std::string Write(const PropertyMap& map, bool withMarks)
{
    std::string text;
    for (const auto& [name, value] : map) {
        if (!value)
            continue;
        if (!text.empty())
            text += ' ';
        text += name;
        if (withMarks && value->partial)
            text += '?';
        text += '=';
        text += value->Text();
    }
    return text;
}

bool IsPropertyName(std::string_view name)
{
    return !name.empty() && IsPropertyNameStart(name.front())
        && std::all_of(name.begin(), name.end(), IsPropertyNameChar);
}

} // namespace korvat
