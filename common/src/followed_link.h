#pragma once
// Which symbolic links at a target a writer follows. In a folder that others
// may write (a group's, one open to all) another user can put a link under
// the name the writer saves to, leading into the writer's own files; the
// kernel keeps such a link from being followed only in sticky folders open
// to all (protected_symlinks). A writer here applies that rule in every
// folder: it follows a link only where it made the link itself, or the
// owner of the folder the link stands in did.

#include <sys/stat.h>

#include <string>

namespace common {

// Whether a writer follows the link of `link` standing in the folder of
// `folder`: the kernel's rule for sticky folders open to all.
bool mayFollowLink(const struct stat& link, const struct stat& folder);

// The text of the link open at `link` (O_PATH | O_NOFOLLOW): what was judged
// is what is read. "" when it cannot be read.
std::string linkText(int link);

// Follows the links at `path`, judging each link of a chain in its own
// folder. 0 with the file they lead to in `file`: `path` itself when it is
// no link, and also when the chain leads to nothing (a dangling link, a
// loop), so that the link is what gets replaced, as it always was. EACCES
// when a link on the way was made by someone else; nothing is followed then.
int followedLink(const std::string& path, std::string& file);

} // namespace common
