#pragma once
// A file the user protected from being written over: a plain file whose
// permission bits give no one write. Judged by the bits alone, for whoever
// asks: root, whom access() lets write anything, keeps such a file too, and
// a writer that replaces files by a rename, which the bits of the file do
// not stop, keeps it all the same.

#include "common/replace_file.h"
#include "common_export.h"

#include <sys/stat.h>

#include <optional>

namespace common {

COMMON_EXPORT bool isProtectedFile(const struct stat& file);

// How a writer that keeps protected files replaces what stands under
// `path`: not at all where that is such a file. A link there is judged as a
// link, not by what it names: never a protected file, and the new file that
// replaces it takes no permission bits from what it names.
COMMON_EXPORT std::optional<ReplaceOptions> replacementOptions(const char* path);

} // namespace common
