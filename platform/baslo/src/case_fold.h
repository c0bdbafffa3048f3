#pragma once
// Case folding of Windows-1251 bytes for matching file names: the ASCII
// letters and every Cyrillic letter of the code page. Independent of the
// locale.

#include <string_view>

namespace baslo {

// The small letter for a capital, any other byte unchanged.
unsigned char foldCase(unsigned char c);

bool equalIgnoringCase(std::string_view a, std::string_view b);

// Matches `name` against `pattern` with '*' (any run) and '?' (one byte),
// letters compared without regard to case.
bool matchWildcard(std::string_view pattern, std::string_view name);

} // namespace baslo
