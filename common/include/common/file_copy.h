#pragma once
// Filling a new file with a copy of an open one: its bytes, then its
// permission bits and times, so that the copy reads as its source does and
// looks no newer than it (a copy that looked newer would be copied again by
// every synchronisation).

#include "common_export.h"

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace common {

// Copies the bytes of `source` from its start (whatever its offset, which
// stays as it was) into `copy` at its offset, every write checked. false,
// errno set, when a step fails.
COMMON_EXPORT bool copyBytes(int source, int copy);

// Copies the bytes as copyBytes does, then gives `copy` the permission bits
// (mode & 0777) and access and last-write times of `info`, the source's.
// false, errno set, when a step fails.
COMMON_EXPORT bool copyOpenFile(int source, const struct stat& info, int copy);

// Copies the regular file `source` to `target` (both native paths) through
// a temporary file and a rename, as replaceFile does, so that `target` is
// either what stood there or a whole copy; the copy is born with no more
// access than the source allows. false when a step fails.
COMMON_EXPORT bool copyFile(const std::string& target, const std::string& source);

// Copies `source` as copyFile does into `folder` ("" for the current one),
// to the file that `names` lead to there, one below the other, making the
// folders missing on the way with mode 0777 less the umask, so that the
// copy stays inside `folder`. Another user who may write there can have put
// a link under a folder's name, into someone's files: a link is followed
// only where writers follow one at their targets (made by this user, or by
// the owner of the folder it stands in), no folder is made beyond one, and
// anything else but a folder, or "..", fails the copy. Each folder is held
// open on the way, so that nothing put under the names meanwhile takes the
// copy elsewhere. false when a step fails.
COMMON_EXPORT bool copyFileBelow(const std::string& folder, const std::vector<std::string_view>& names,
                                 const std::string& source);

} // namespace common
