#pragma once
// How the pack storage opens and makes the files of a pack. A pack often
// lies in a folder that others may write too (a share, a drop folder), and
// any of them may put under a name of the pack what is no file of it: a
// symbolic link into a folder of ours, where an open that made or wrote
// the file would make or write it with our rights; a FIFO, whose open
// would wait for ever; a folder. So a name is never followed when it is a
// link: only a plain file under the name itself is opened (O_NOFOLLOW, and
// the open never waits), and what stands there otherwise is named when the
// call is refused. Deleting a name never follows it either, so a create
// removes what stands under the names it deletes and makes its own files.

#include <sys/stat.h>

#include <string>

class XFile;

namespace zandor {

// Whether anything stands under the name, a link that leads nowhere too.
bool NameTaken(const std::string& nativePath);

// What stands under the name when it is neither missing nor a plain file
// (a symbolic link, a folder, a FIFO ...), in the engine's text; nullptr
// otherwise.
const char* StrangerAt(const std::string& nativePath);

// false, with a line naming `name` and what stands there, when the name
// holds something else than a plain file; true when it holds one or none.
bool RefuseStranger(const std::string& name, const std::string& nativePath);

// How an open takes a file it finds under a name of the pack: it reads it
// where it lies, or, a journal, reads it and then deletes it.
enum class Taking { kRead, kReadAndDelete };

// Whether `file`, as found under a name of the pack (by lstat or fstat), is
// another user's in a folder whose sticky bit lets only a file's owner
// delete or rename it (a shared drop folder, a temporary folder), and none
// of the pack's for this process. Anyone who may write such a folder may
// make a name the pack lacks: a file there is none of the pack's where its
// owner could not have written the pack's main file at `mainNativePath` by
// that file's permission bits (write_rights.h), whoever asks; the main
// file's owner could always have. One the open deletes once read is not the
// pack's either where it is owned by neither this process's user nor the
// main file's owner and the process, neither root nor the folder's owner,
// could not take it away again. A file of the process's own user is never
// another's.
bool LeftByAnother(const struct stat& file, const std::string& folderNativePath, const std::string& mainNativePath,
                   Taking taking);

// Whether this process may delete `file`, as found under a name in the
// folder at `folderNativePath`: it may write and search the folder, and
// where the folder's sticky bit holds, it is root or owns the file or the
// folder.
bool MayTakeAway(const struct stat& file, const std::string& folderNativePath);

// open(2) of the plain file under the name with `flags` (O_CREAT makes a
// missing one, 0666 less the umask): the descriptor, close-on-exec, or -1
// with errno (ELOOP for a link, EISDIR for a folder, EINVAL for the rest).
int OpenPackFile(const std::string& nativePath, int flags);

// The same for reading and writing into `file`, which opens by name: it
// gets the file only when the name still stands for the one checked. 1/0.
int OpenPackFile(XFile& file, const std::string& nativePath, bool make);

} // namespace zandor
