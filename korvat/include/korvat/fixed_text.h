#pragma once
// Character fields of the form records have a fixed size and end at their
// first NUL, or fill the field and have none (a 16-character ID, say). Read
// and write them through these, never with the C string functions.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace korvat {

template <std::size_t N>
constexpr std::string_view FixedText(const char (&field)[N])
{
    std::size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return {field, length};
}

// Stores `text` in a field, cut at its width and padded with NULs.
template <std::size_t N>
void SetFixedText(char (&field)[N], std::string_view text)
{
    const std::size_t length = std::min(N, text.size());
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, N - length);
}

} // namespace korvat
