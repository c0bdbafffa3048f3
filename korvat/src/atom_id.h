#pragma once
// IDs in fixed character fields: an ID that fills its field has no NUL, so
// they are compared, copied and handed on only through these.

#include <cstddef>
#include <cstring>
#include <string_view>

#include "korvat/fixed_text.h"

namespace korvat {

// Whether a field holds `id` (NUL-terminated), compared on the field's width:
// a longer text matches on its first N characters.
template <std::size_t N>
bool SameId(const char (&field)[N], const char* id)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (field[i] != id[i])
            return false;
        if (field[i] == '\0')
            return true;
    }
    return true;
}

// An ID field as NUL-terminated text.
template <std::size_t N>
struct IdTextOf {
    explicit IdTextOf(const char (&field)[N])
    {
        std::memcpy(text, field, N);
        text[N] = '\0';
    }
    char text[N + 1];
};
using IdText = IdTextOf<16>;

// Stores `id` in a field, cut at its width and padded with NULs.
template <std::size_t N>
void SetId(char (&field)[N], const char* id)
{
    SetFixedText(field, std::string_view(id, strnlen(id, N)));
}

} // namespace korvat
