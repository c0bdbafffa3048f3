#pragma once
// Character fields of the form records have a fixed size and end at their
// first NUL, or fill the field and have none (a 16-character ID, say). Read
// them through this, never with the C string functions.

#include <cstddef>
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

} // namespace korvat
