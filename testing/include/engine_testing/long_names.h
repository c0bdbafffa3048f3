#pragma once
// File names as long as the usual file systems take (255 bytes) or nearly,
// which leave a writer no room for anything it adds to them: in ASCII and
// in Cyrillic letters of two bytes each in UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace engine_testing {

// A name of `size` bytes ending in `ending`: `letter` as often as it fits
// before the ending, the bytes left over made up with 'x'.
inline std::string nameOfBytes(std::size_t size, std::string_view letter, std::string_view ending = {})
{
    std::string name;
    while (name.size() + letter.size() + ending.size() <= size)
        name += letter;
    name.append(size - name.size() - ending.size(), 'x');
    return name.append(ending);
}

// Names of 246 bytes, from which on a temporary name made by adding
// `.tmp<pid>-<k>` passes 255, and of 255: in ASCII, in Cyrillic letters,
// and one whose letters start at an odd byte.
inline std::vector<std::string> longNames(std::string_view ending = {})
{
    return {nameOfBytes(246, "a", ending), nameOfBytes(255, "a", ending), nameOfBytes(246, "ж", ending),
            nameOfBytes(255, "Ж", ending), "a" + nameOfBytes(254, "я", ending)};
}

} // namespace engine_testing
