#pragma once
// Letter case of file names, independent of the locale. Exactly the letters
// of Windows-1251 fold: ASCII and the code page's Cyrillic letters. A name on
// disk may hold them as UTF-8 (made here) or as Windows-1251 bytes (copied
// from Windows as they were), so two names are read as UTF-8 text when both
// are valid UTF-8, else as Windows-1251 bytes. A character beyond the code
// page matches only itself. The path layer matches a missing path component
// by this rule, and the pack store its own names, so that both find the same
// file.

#include <string>
#include <string_view>

#include "common_export.h"

namespace common {

// Two names, each folded to one unit per character: a code point of a UTF-8
// name, or a byte; `first` and `second` are read the same way.
struct FoldedNames {
    std::u32string first, second;
};

COMMON_EXPORT FoldedNames foldFileNames(std::string_view first, std::string_view second);

COMMON_EXPORT bool fileNamesEqualIgnoringCase(std::string_view a, std::string_view b);

} // namespace common
