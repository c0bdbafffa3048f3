#pragma once
// Case folding for matching file names, independent of the locale. Exactly
// the letters of Windows-1251 fold: ASCII and the code page's Cyrillic
// letters. A name on disk may hold them as UTF-8 (made here) or as
// Windows-1251 bytes (copied from Windows as they were), so two names are
// compared as UTF-8 text when both are valid UTF-8, else as Windows-1251
// bytes. A character beyond the code page matches only itself.

#include <string_view>

namespace baslo {

// The small letter for a Windows-1251 capital, any other byte unchanged.
unsigned char foldCase(unsigned char c);

bool equalIgnoringCase(std::string_view a, std::string_view b);

// Matches `name` against `pattern` with '*' (any run) and '?' (one
// character), letters compared without regard to case.
bool matchWildcard(std::string_view pattern, std::string_view name);

} // namespace baslo
