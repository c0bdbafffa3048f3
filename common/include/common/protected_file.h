#pragma once
// A file the user protected from being written over: a plain file whose
// permission bits give no one write. Judged by the bits alone, for whoever
// asks: root, whom access() lets write anything, keeps such a file too, and
// a writer that replaces files by a rename, which the bits of the file do
// not stop, keeps it all the same.

#include "common_export.h"

#include <sys/stat.h>

namespace common {

COMMON_EXPORT bool isProtectedFile(const struct stat& file);

// What stands under `path`, a link followed; false when nothing does.
COMMON_EXPORT bool isProtectedFile(const char* path);

} // namespace common
