// The alphabet sets and the cell offsets of text fields.

#include <cstring>

#include <hh/assertion.h>
#include <korvat/korvat.h>

#include "form_check.h"
#include "last_error.h"

using namespace korvat;
using namespace korvat::api;

namespace {

constexpr uint16_t kIndexedSubtype = 2; // "NDX": one character per cell
constexpr unsigned kMaxCells = KORVAT_CELL_OFFSETS / 2;

// Only subtype-2 fields have cells: false with KORVAT_ER_WRONG_CALL for another.
bool IsIndexed(const tagKorvatText& field, std::source_location where)
{
    if (static_cast<uint16_t>(field.subtype) == kIndexedSubtype)
        return true;
    SetLastError(KORVAT_ER_WRONG_CALL, where);
    return false;
}

// The cell count of a field (its maximum character count), or -1 with
// KORVAT_ER_TOO_MANY_CELLS when the record has no room for so many.
int CellCount(const tagKorvatText& field, std::source_location where)
{
    const unsigned cells = static_cast<uint16_t>(field.maxChars);
    if (cells <= kMaxCells)
        return static_cast<int>(cells);
    SetLastError(KORVAT_ER_TOO_MANY_CELLS, where);
    return -1;
}

} // namespace

// Code 0 is left out: it would end the text where it stands. So at most the
// 255 other codes and the NUL are written, which a 256-byte buffer holds.
char* KorvatGetAlphaString(KorvatHandle handle, const tagKorvatText* field, char* buffer)
{
    if (!HH_CHECK(buffer != nullptr))
        return nullptr;
    buffer[0] = '\0';
    if (!CheckForm(handle) || !HH_CHECK(field != nullptr))
        return nullptr;
    char table[256];
    FormContainer::GetAlphaTable(field, table);
    char* end = buffer;
    for (int code = 1; code < 256; ++code) {
        if (table[code])
            *end++ = static_cast<char>(code);
    }
    *end = '\0';
    return end;
}

void KorvatGetAlphaTable(KorvatHandle handle, const tagKorvatText* field, char* table)
{
    if (CheckForm(handle))
        FormContainer::GetAlphaTable(field, table);
}

void KorvatSetAlphaString(KorvatHandle handle, tagKorvatText* field, const char* chars)
{
    if (CheckForm(handle))
        FormContainer::SetAlphaString(field, chars);
}

int16_t KorvatGetCellOffsets(KorvatHandle handle, const tagKorvatText* field, int16_t* buffer, unsigned count)
{
    const auto here = std::source_location::current();
    if (!CheckForm(handle) || !HH_CHECK(field != nullptr) || !IsIndexed(*field, here))
        return 0;
    // A field without cells, or whose first cell ends at 0, has no offsets.
    if (field->maxChars == 0 || field->__cell_offsets[1] == 0)
        return 0;
    const int cells = CellCount(*field, here);
    if (cells < 0)
        return 0;
    const std::size_t values = 2 * static_cast<std::size_t>(cells);
    if (static_cast<uint16_t>(count) < values) {
        SetLastError(KORVAT_ER_SMALL_BUFFER, here);
        return 0;
    }
    if (!HH_CHECK(buffer != nullptr))
        return 0;
    std::memcpy(buffer, field->__cell_offsets, values * sizeof(int16_t));
    return 1;
}

int16_t KorvatSetCellOffsets(KorvatHandle handle, tagKorvatText* field, const int16_t* buffer, unsigned count)
{
    const auto here = std::source_location::current();
    if (!CheckForm(handle) || !HH_CHECK(field != nullptr) || !IsIndexed(*field, here))
        return 0;
    const int cells = CellCount(*field, here);
    if (cells < 0)
        return 0;
    const std::size_t values = 2 * static_cast<std::size_t>(cells);
    if (static_cast<uint16_t>(count) != values) {
        SetLastError(KORVAT_ER_MISMATCH, here);
        return 0;
    }
    if (values == 0)
        return 1;
    if (!HH_CHECK(buffer != nullptr))
        return 0;
    std::memcpy(field->__cell_offsets, buffer, values * sizeof(int16_t));
    return 1;
}
