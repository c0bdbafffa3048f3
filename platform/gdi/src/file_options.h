#pragma once
// How the Qt targets replace the files they write: a page or document
// reached through the user's own link is written where the link points; a
// file the user may not write stays.

#include <common/replace_file.h>

namespace gdi {

inline constexpr common::ReplaceOptions kFileOptions = common::kUsersFileOptions;

// The same for a printer, which never learns of its failed writes.
inline constexpr common::ReplaceOptions kPrinterFileOptions = [] {
    common::ReplaceOptions options = kFileOptions;
    options.madeInMemory = true;
    return options;
}();

} // namespace gdi
