#pragma once
// Case folding for matching file names, by the one rule of
// common/file_name_case.h: independent of the locale, the letters of
// Windows-1251 fold in names held as UTF-8 and in names held as
// Windows-1251 bytes.

#include <string_view>

#include <common/file_name_case.h>

namespace baslo {

// The small letter for a Windows-1251 capital, any other byte unchanged.
unsigned char foldCase(unsigned char c);

// How `name` answers `pattern`, with '*' (any run) and '?' (one character):
// its literal characters as written, else letters compared without regard
// to case in the pattern's spelling, else in its other (a Windows-1251
// pattern finds a UTF-8 name).
common::NameMatch matchWildcard(std::string_view pattern, std::string_view name);

} // namespace baslo
