#pragma once
// Properties as one line of text: name=value pairs separated by white space,
// where a value is an integer (12, -7), a range ([-2,3]), a quoted string
// ("a \"b\"") or "?". A "?" right after a name ("n?=5") marks the value
// partial. Text is Windows-1251 bytes and ends at its end or at a NUL byte.

#include <optional>
#include <string>
#include <string_view>

#include <korvat/property/property_error.h>
#include <korvat/property/value_pool.h>
#include <korvat_export.h>

namespace korvat {

struct ParsedProperties {
    PropertyMap map; // empty when the text did not parse
    std::optional<CPropertyError> error;

    bool ok() const { return !error.has_value(); }
};

// Reads a whole property text; the values go into `pool`. A later entry of a
// name already read is ignored. On the first broken rule the result carries
// the error and an empty map.
KORVAT_EXPORT ParsedProperties ParseProperties(std::string_view text, CValuePool& pool);

// The text of a map: its non-null entries in name order, one space between
// entries. With marks, a partial value's name is followed by "?". A map whose
// names pass IsPropertyName and whose strings hold no NUL byte reads back to
// the same values (and, with marks, the same partial flags).
KORVAT_EXPORT std::string Write(const PropertyMap& map, bool withMarks);

// Whether `name` would be read back as one property name: it begins with a
// Latin letter or "_" and holds no white space, "=", "?" or NUL byte.
KORVAT_EXPORT bool IsPropertyName(std::string_view name);

} // namespace korvat
