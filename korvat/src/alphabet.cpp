// The alphabet of a text field: a set of the 256 character codes, code c
// allowed when bit (c & 7) of byte (c >> 3) is set.

#include <cstring>

#include <hh/assertion.h>

#include "form_container.h"

namespace korvat {

namespace {

bool Allowed(const tagKorvatText& field, unsigned code)
{
    return (field.alphabet[code >> 3] >> (code & 7)) & 1;
}

} // namespace

void FormContainer::GetAlphaTable(const tagKorvatText* field, char* table)
{
    if (!HH_CHECK(field != nullptr) || !HH_CHECK(table != nullptr))
        return;
    for (unsigned code = 0; code < 256; ++code)
        table[code] = Allowed(*field, code) ? 1 : 0;
}

void FormContainer::SetAlphaString(tagKorvatText* field, const char* text)
{
    if (!HH_CHECK(field != nullptr))
        return;
    std::memset(field->alphabet, 0, sizeof field->alphabet);
    if (!HH_CHECK(text != nullptr))
        return;
    for (const char* p = text; *p; ++p) {
        const auto code = static_cast<unsigned char>(*p);
        field->alphabet[code >> 3] = static_cast<uint8_t>(field->alphabet[code >> 3] | (1u << (code & 7)));
    }
}

char* FormContainer::GetAlphaString(const tagKorvatText* field, char* buffer)
{
    if (!HH_CHECK(field != nullptr) || !HH_CHECK(buffer != nullptr))
        return buffer;
    char* end = buffer;
    for (unsigned code = 0; code < 256; ++code) {
        if (Allowed(*field, code))
            *end++ = static_cast<char>(code);
    }
    *end = '\0';
    return end;
}

} // namespace korvat
