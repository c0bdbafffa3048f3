#pragma once
// Whether two file names differ only in letter case, by the rule the
// standard services' path normaliser matches a missing path component with:
// exactly the letters of Windows-1251 fold (ASCII and the code page's
// Cyrillic letters), and two names are read as UTF-8 text when both are
// valid UTF-8 (made here), else as Windows-1251 bytes (copied from Windows
// as they were). The pack's folder lookup (pack_folder.h) must find the
// file the normaliser would: this is that rule, which the normaliser keeps
// to itself.

#include <string_view>

namespace zandor {

bool SameNameButCase(std::string_view a, std::string_view b);

} // namespace zandor
