#pragma once
// The one error of the property text parser: which rule the text broke and
// where. The library catches it itself; callers of the exported functions
// receive it as a value, never as an exception.

#include <cstdint>

#include <korvat_export.h>

namespace korvat {

// The parser's messages, exactly as users see them.
inline constexpr char kPropertyNameExpected[] = "property name expected";
inline constexpr char kEqualsExpected[] = "`=' expected";
inline constexpr char kInvalidValue[] = "invalid value";
inline constexpr char kNumberExpected[] = "number expected";
inline constexpr char kInvalidNumberFormat[] = "invalid number format";
inline constexpr char kCommaExpected[] = "`,' expected";
inline constexpr char kBracketExpected[] = "`]' expected";
inline constexpr char kInvalidEscape[] = "invalid escape";
inline constexpr char kQuoteExpected[] = "`\"' expected";
inline constexpr char kSpaceRequired[] = "space is required here";
// Raised by the property table for a value of the wrong class.
inline constexpr char kInvalidPropertyType[] = "invalid property type";

struct KORVAT_EXPORT CPropertyError {
    CPropertyError(const char* message, int32_t position);

    const char* message; // one of the texts above
    int32_t position;    // offset into the text where the rule was broken
};

} // namespace korvat
