#include "korvat/property/value.h"

#include <charconv>

#include <hh/assertion.h>

namespace korvat {

namespace {

std::string Decimal(int32_t number)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    return std::string(digits, result.ptr);
}

} // namespace

CValue::~CValue() = default;

std::string CIntValue::Text() const
{
    return Decimal(value);
}

bool CIntValue::Equals(const CValue& other) const
{
    const auto* same = dynamic_cast<const CIntValue*>(&other);
    return same && same->value == value;
}

std::string CRangeValue::Text() const
{
    return "[" + Decimal(low) + "," + Decimal(high) + "]";
}

bool CRangeValue::Equals(const CValue& other) const
{
    const auto* same = dynamic_cast<const CRangeValue*>(&other);
    return same && same->low == low && same->high == high;
}

// The parser takes the byte after a backslash as it stands, so escaping the
// quote and the backslash is all it takes for any string to read back whole.
std::string CStringValue::Text() const
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

bool CStringValue::Equals(const CValue& other) const
{
    const auto* same = dynamic_cast<const CStringValue*>(&other);
    return same && same->text == text;
}

std::string COldValue::Text() const
{
    return "?";
}

bool COldValue::Equals(const CValue&) const
{
    static_cast<void>(HH_CHECK(false));
    return false;
}

} // namespace korvat
