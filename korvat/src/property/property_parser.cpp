#include "property_parser.h"

#include <cstdint>
#include <string>

#include <hh/assertion.h>

#include "property_chars.h"

namespace korvat {

namespace {

// Offsets are signed 32-bit. Texts come from the string pool, whose lengths
// are 16-bit, so only a caller's mistake can pass a longer one.
std::string_view Bounded(std::string_view text)
{
    constexpr std::size_t kLongest = INT32_MAX;
    if (!HH_CHECK(text.size() <= kLongest))
        return text.substr(0, kLongest);
    return text;
}

} // namespace

CPropertyParser::CPropertyParser(std::string_view text, CValuePool& pool)
    : m_lpszStart(text.data()), m_lpszEnd(text.data()), m_lpszCurr(text.data()), m_pool(pool)
{
    m_lpszEnd += Bounded(text).size();
}

void CPropertyParser::Step()
{
    if (m_lpszCurr < m_lpszEnd)
        ++m_lpszCurr;
}

// True when at least one white-space character was passed.
bool CPropertyParser::SkipSpace()
{
    const char* from = m_lpszCurr;
    while (IsPropertySpace(Curr()))
        Step();
    return m_lpszCurr != from;
}

void CPropertyParser::Fail(const char* message) const
{
    throw CPropertyError(message, Offset());
}

PropertyMap CPropertyParser::Parse()
{
    PropertyMap map;
    SkipSpace();
    while (!AtEnd()) {
        m_propertyPos = Offset();
        std::string name = ReadName();
        SkipSpace();
        bool partial = false;
        if (Curr() == '?') {
            Step();
            partial = true;
        }
        if (Curr() != '=')
            Fail(kEqualsExpected);
        Step();
        SkipSpace();
        CValue* value = ReadValue();
        value->partial = partial;
        SkipSpace();
        map.emplace(std::move(name), value); // a repeated name keeps its first value
    }
    return map;
}

std::string CPropertyParser::ReadName()
{
    if (!IsPropertyNameStart(Curr()))
        Fail(kPropertyNameExpected);
    const char* from = m_lpszCurr;
    while (IsPropertyNameChar(Curr()))
        Step();
    return std::string(from, m_lpszCurr);
}

CValue* CPropertyParser::ReadValue()
{
    const char c = Curr();
    if (c == '"')
        return ReadString();
    if (c == '+' || c == '-' || IsPropertyDigit(c))
        return m_pool.MakeInt(ReadInteger(), m_propertyPos);
    if (c == '?')
        return ReadOld();
    if (c == '[')
        return ReadRange();
    Fail(kInvalidValue);
}

// A sign, white space, digits. A number outside the 32-bit range is refused
// at the digit that takes it out, rather than wrapped into another number.
int32_t CPropertyParser::ReadInteger()
{
    const bool negative = Curr() == '-';
    if (Curr() == '+' || Curr() == '-')
        Step();
    SkipSpace();
    if (!IsPropertyDigit(Curr()))
        Fail(kNumberExpected);
    const uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    uint32_t magnitude = 0;
    while (IsPropertyDigit(Curr())) {
        const auto digit = static_cast<uint32_t>(Curr() - '0');
        if (magnitude > (limit - digit) / 10)
            Fail(kInvalidNumberFormat);
        magnitude = magnitude * 10 + digit;
        Step();
    }
    if (!AtEnd() && !IsPropertySpace(Curr()) && Curr() != ',' && Curr() != ']')
        Fail(kInvalidNumberFormat);
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

CRangeValue* CPropertyParser::ReadRange()
{
    Step();
    SkipSpace();
    const int32_t low = ReadInteger();
    SkipSpace();
    if (Curr() != ',')
        Fail(kCommaExpected);
    Step();
    SkipSpace();
    const int32_t high = ReadInteger();
    SkipSpace();
    if (Curr() != ']')
        Fail(kBracketExpected);
    Step();
    return m_pool.MakeRange(low, high, m_propertyPos);
}

// A backslash takes the next byte as it stands, whatever it is.
CStringValue* CPropertyParser::ReadString()
{
    Step();
    std::string text;
    while (Curr() != '"') {
        if (AtEnd())
            Fail(kQuoteExpected);
        if (Curr() == '\\') {
            Step();
            if (AtEnd())
                Fail(kInvalidEscape);
        }
        text += Curr();
        Step();
    }
    Step();
    return m_pool.MakeString(text, m_propertyPos);
}

// "?" must stand alone: followed by white space or the end of the text.
COldValue* CPropertyParser::ReadOld()
{
    Step();
    if (!SkipSpace() && !AtEnd())
        Fail(kSpaceRequired);
    return m_pool.MakeOld(m_propertyPos);
}

} // namespace korvat
