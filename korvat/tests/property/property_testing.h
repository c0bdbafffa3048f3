#pragma once
// Shared by the property tests: a parse that must succeed, and typed reads of
// the values it gives.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <korvat/property/property_text.h>

namespace property_testing {

// Parses a text that must be valid; an error fails the test with its message.
inline korvat::PropertyMap ParseOk(std::string_view text, korvat::CValuePool& pool)
{
    korvat::ParsedProperties parsed = korvat::ParseProperties(text, pool);
    EXPECT_TRUE(parsed.ok()) << "text: " << text << "\nerror: " << parsed.error->message << " at "
                             << parsed.error->position;
    return parsed.map;
}

template <typename Value>
const Value* Find(const korvat::PropertyMap& map, const std::string& name)
{
    const auto it = map.find(name);
    return it == map.end() ? nullptr : dynamic_cast<const Value*>(it->second);
}

} // namespace property_testing
