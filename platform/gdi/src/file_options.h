#pragma once
// How the Qt targets replace the files they write: a page or document
// reached through the user's own link is written where the link points; a
// file the user may not write stays. Qt's writers do not learn of every
// failed write (a printer of none, and a file device takes a short write
// for done), so each target's output is made in memory and reaches the
// disk at the end, every write checked.

#include <common/replace_file.h>

namespace gdi {

inline constexpr common::ReplaceOptions kFileOptions = [] {
    common::ReplaceOptions options = common::kUsersFileOptions;
    options.madeInMemory = true;
    return options;
}();

} // namespace gdi
