#pragma once
// Replacing a file so that a reader, a crash or a power loss never finds it
// half written: the new bytes go to a temporary file in the target's folder,
// which is flushed to disk, renamed over the target, and the folder flushed
// so the rename itself lasts. On any failure the target stays as it was and
// the temporary file is removed.
//
// A write changes what a file holds, not who may use it: the new file is
// given the old one's bits, group and access list, and, where root writes,
// its owner. Where it cannot be given them all, or cannot be made beside
// the target (a folder the writer may not write), a target the writer may
// write is written in place instead, once the whole output is made in
// memory: that gives up the safety from kills and power losses midway.

#include "common_export.h"

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

namespace common {

struct ReplacementPlan;

struct ReplaceOptions {
    // Mode of a new target (before the umask).
    unsigned newFileMode = 0666;
    // An existing target passes who may use it to the new file, which has
    // it before the first byte is written: its permission bits, its group,
    // its access list, its owner where root writes; or the target is written
    // in place. A writer that sets the mode itself (a copy that takes its
    // source's) turns this off: its new file is its own, of that mode.
    bool keepTargetMode = true;
    // A target that is a symbolic link: false replaces the link itself with
    // the new file; true replaces the file it names, and the link stays.
    // Only a link this writer made, or the owner of the folder it stands in,
    // is followed, each link of a chain in its own folder; another user's
    // link fails the replacement with EACCES, and nothing is written. A link
    // that leads to nothing is replaced.
    bool followLinks = false;
    // An existing target whose bits give its owner no write, a file its user
    // made read-only, stays for a writer those bits hold (all but root): the
    // replacement fails with EACCES, as opening the file would for its
    // owner. Judged where keepTargetMode passes the bits on. A writer whom
    // the kernel lets write the target all the same, through its group's
    // bits or an access list, writes it.
    bool keepReadOnlyTarget = false;
    // The writer's output is held in memory and reaches the disk only at
    // the commit, every write checked: for a writer that never learns of
    // its own failed writes (a printer opening the descriptor's name).
    bool madeInMemory = false;
};

// How the program's own files are written: its data, its settings, its
// prints into files. A link at the target is followed where the user made
// it, or the folder's owner did; a file its user made read-only stays.
inline constexpr ReplaceOptions kUsersFileOptions{.followLinks = true, .keepReadOnlyTarget = true};

// A replacement under way, for writers that cannot hand over their output in
// one call: those that write across several calls, and those that write
// through a file layer of their own (reopen). Another user who may write in
// the folder may put anything under the temporary file's name meanwhile: no
// byte goes to what stands there instead, and nothing but the created file
// is ever renamed over the target. A target written in place gets the
// output, held in memory, at the commit.
class COMMON_EXPORT FileReplacement {
public:
    explicit FileReplacement(const std::string& target, ReplaceOptions options = {});
    // A replacement never committed is abandoned.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // 0 while the output can be written, else the errno that stopped the
    // replacement (EISDIR or EINVAL for a target that is not a plain file,
    // EACCES for one this writer may not write over).
    int error() const { return error_; }
    // The file being replaced: the target, or the file its link names.
    const std::string& target() const { return target_; }
    // Where the output goes: the temporary file, or the file in memory;
    // open for writing, -1 when there is none.
    int fd() const { return memory_ >= 0 ? memory_ : fd_; }
    // The temporary file's name, to be named; writers write through fd() or
    // reopen(), never through the name. Empty when there is none.
    const std::string& temporaryPath() const { return temp_; }

    // A descriptor of its own on fd()'s file, for a file layer that takes
    // one over (the caller closes it). A temporary file is opened by name, as
    // such a layer opened it before, so that the permission bits the target
    // passed on still decide whether this user may write it; it is handed
    // out only when it is the created file itself: no link followed, the
    // same device and inode. -1 with errno otherwise (ESTALE for another
    // file).
    int reopen() const;

    // Flushes the temporary file, renames it over the target and flushes the
    // folder; or writes the target in place. 0 on success, else the errno
    // of the step that failed, the target then as it was (ESTALE when the
    // temporary name no longer stands for the created file), but where a
    // write in place failed after its first byte. Either way the
    // replacement is over. Whatever was swapped in under the temporary name
    // after the last look is renamed over the target, and the replacement
    // fails with ESTALE: a link, or a second name of another file, is taken
    // away again, the target then gone (placedFileIs).
    int commit();
    // Removes the temporary file; the target stays as it was. Something
    // else put under its name is left alone: it is not ours to delete.
    void abandon();

private:
    int startReplacing(const ReplacementPlan& plan);
    int startInPlace(const ReplacementPlan& plan);
    int commitByRename();
    bool nameStandsForFile() const;

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    // The output in memory: written in place, or copied to the temporary
    // file at the commit.
    int memory_ = -1;
    bool inPlace_ = false;
    // The target to write in place, as it was looked at.
    struct stat looked_ {};
    int error_ = 0;
};

// Creates a new file beside `target` under a name no other writer in this or
// another process picks (`<target>.tmp<pid>-<k>`; O_EXCL settles any race the
// pid and counter leave), open for writing with `mode` less the umask, and
// puts its name in `temp`. Where the folder does not take that name, as
// too long, the target's name in it is cut at the end of a whole UTF-8
// character, or of a byte for other names, so that it fills as much of the
// longest name the folder takes as the rest leaves (at most NAME_MAX bytes
// in all); a target whose own name is too long there fails with
// ENAMETOOLONG. The descriptor, or -1 with errno.
COMMON_EXPORT int createTemporaryFile(const std::string& target, unsigned mode, std::string& temp);

// Whether what a rename or a link by name just put under `path` is the file
// open at `fd` (the same device and inode). Whoever may write the folder may
// have swapped the name that was renamed or linked for a file of their
// choosing: where that stands instead, a link or a second name of a file is
// taken away again, and a plain file of no other name stays.
COMMON_EXPORT bool placedFileIs(const std::string& path, int fd);

// `write` receives the open temporary file and returns false to abandon the
// replacement. Returns 0 on success, else the errno of the step that failed
// (EIO when `write` gave up without setting errno).
COMMON_EXPORT int replaceFile(const std::string& target, const std::function<bool(int fd)>& write,
                              ReplaceOptions options = {});

// The common case: the whole new content is in memory.
COMMON_EXPORT int replaceFile(const std::string& target, std::string_view bytes, ReplaceOptions options = {});

// Whether a replacement of `target` with `options` can be expected to
// succeed, as the replacement itself judges it: its folder exists and takes
// new files, or what stands under the name is a plain file this process may
// write, or replace keeping who may use it. Checked before work that would be
// lost when the replacement then failed; by default as for a writer that
// keeps read-only files. Another user's link, which a replacement that
// follows links refuses, is not judged here: the replacement refuses it.
COMMON_EXPORT bool canReplaceFile(const std::string& target,
                                  const ReplaceOptions& options = {.keepReadOnlyTarget = true});

// Writes all of `bytes` to `fd`, going on after short writes and EINTR.
COMMON_EXPORT bool writeAll(int fd, const void* bytes, std::size_t count);

// The folder that holds `path` ("." for a bare name).
COMMON_EXPORT std::string folderOf(const std::string& path);

// Flushes a folder's entries to disk (after a rename or unlink in it).
COMMON_EXPORT bool syncFolder(const std::string& folder);

} // namespace common
