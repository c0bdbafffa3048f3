#pragma once
// Filling a new file with a copy of an open one: its bytes, then its
// permission bits and times, so that the copy reads as its source does and
// looks no newer than it (a copy that looked newer would be copied again by
// every synchronisation).

#include "common_export.h"

#include <sys/stat.h>

#include <string>

namespace common {

// Copies the bytes of `source` from its start (whatever its offset, which
// stays as it was) into `copy` at its offset, then gives `copy` the
// permission bits (mode & 0777) and access and last-write times of `info`,
// the source's. false, errno set, when a step fails.
COMMON_EXPORT bool copyOpenFile(int source, const struct stat& info, int copy);

// Copies the regular file `source` to `target` (both native paths) through
// a temporary file and a rename, as replaceFile does, so that `target` is
// either what stood there or a whole copy; the copy is born with no more
// access than the source allows. false when a step fails.
COMMON_EXPORT bool copyFile(const std::string& target, const std::string& source);

} // namespace common
