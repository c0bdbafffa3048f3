#pragma once
// The reader of property texts. It throws CPropertyError at the first broken
// rule; the error must be caught inside this library (ParseProperties is the
// catching entry for everyone else).

#include <cstdint>
#include <string_view>

#include <korvat/property/property_error.h>
#include <korvat/property/value_pool.h>

namespace korvat {

class CPropertyParser {
public:
    // The text ends at its end or at its first NUL byte, whichever comes first.
    CPropertyParser(std::string_view text, CValuePool& pool);

    // Reads the whole text; the values go into the pool. Throws CPropertyError
    // with the offset of the character where the text broke a rule.
    PropertyMap Parse();

private:
    char Curr() const { return m_lpszCurr < m_lpszEnd ? *m_lpszCurr : '\0'; }
    bool AtEnd() const { return Curr() == '\0'; }
    void Step();
    bool SkipSpace();
    int32_t Offset() const { return static_cast<int32_t>(m_lpszCurr - m_lpszStart); }
    [[noreturn]] void Fail(const char* message) const;

    std::string ReadName();
    CValue* ReadValue();
    int32_t ReadInteger();
    CRangeValue* ReadRange();
    CStringValue* ReadString();
    COldValue* ReadOld();

    const char* m_lpszStart;
    const char* m_lpszEnd;
    const char* m_lpszCurr;
    int32_t m_propertyPos = -1; // offset of the name being read
    CValuePool& m_pool;
};

} // namespace korvat
