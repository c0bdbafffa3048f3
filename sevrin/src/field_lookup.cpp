#include "field_lookup.h"

#include <common/alphabet.h>
#include <korvat/atom.h>
#include <korvat/atom_records.h>

#include <cstring>

namespace sevrin {

std::string LookupKey(ValueMap& values, std::string_view key)
{
    if (key.empty())
        return {};
    auto found = values.find(key);
    if (found == values.end())
        found = values.emplace(std::string(key), std::string()).first;
    return found->second;
}

std::string LookupIdValue(ValueMap& values, std::string_view id)
{
    std::string value = LookupKey(values, id);
    if (!value.empty())
        return value;
    std::string upper(id);
    common::UpperCaseLetters(upper);
    return LookupKey(values, upper);
}

std::string LookupFieldValue(ValueMap& values, std::string_view caption, std::string_view id)
{
    std::string value = LookupKey(values, caption);
    if (!value.empty())
        return value;
    return LookupIdValue(values, id);
}

std::string_view FixedText(const char* field, std::size_t size)
{
    const void* end = std::memchr(field, '\0', size);
    return {field, end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : size};
}

std::string_view AtomCaption(const tagKorvatAtom& atom)
{
    // The caption lies at the same place in both records that carry one.
    if (atom.tp == FT_TEXT) {
        const auto& text = reinterpret_cast<const tagKorvatText&>(atom);
        return FixedText(text.field.caption, sizeof text.field.caption);
    }
    if (atom.tp == FT_MARK) {
        const auto& mark = reinterpret_cast<const tagKorvatMark&>(atom);
        return FixedText(mark.field.caption, sizeof mark.field.caption);
    }
    return {};
}

std::string_view AtomId(const tagKorvatAtom& atom)
{
    return FixedText(atom.id, sizeof atom.id);
}

} // namespace sevrin
