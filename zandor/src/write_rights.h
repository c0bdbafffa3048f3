#pragma once
// Whether a user, who need not be this process's, could have written a
// file, judged by the file's permission bits as the kernel applies them:
// the owner's bits to its owner, the group's to a member of its group, the
// others' to everyone else. Root writes any file.
//
// A user's groups are those the user database gives it: its primary group
// and those that list it. A user the database does not know (a number with
// no entry, as containers and file shares leave) has no groups anyone can
// name, so only what holds whichever class it falls into counts: it could
// have written the file it does not own only where the group and the others
// may both write.

#include <sys/stat.h>
#include <sys/types.h>

namespace zandor {

bool CouldHaveWritten(uid_t user, const struct stat& file);

} // namespace zandor
