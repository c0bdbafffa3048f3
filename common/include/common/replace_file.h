#pragma once
// Replacing a file so that a reader, a crash or a power loss never finds it
// half written: the new bytes go to a temporary file in the target's folder,
// which is flushed to disk, renamed over the target, and the folder flushed
// so the rename itself lasts. On any failure the target stays as it was and
// the temporary file is removed.

#include <functional>
#include <string>
#include <string_view>

#include <common_export.h>

namespace common {

struct ReplaceOptions {
    // Mode of a new target (before the umask). An existing target keeps its
    // own permission bits whatever this says.
    unsigned newFileMode = 0666;
};

// `write` receives the open temporary file and returns false to abandon the
// replacement. Returns 0 on success, else the errno of the step that failed
// (EIO when `write` gave up without setting errno).
COMMON_EXPORT int replaceFile(const std::string& target, const std::function<bool(int fd)>& write,
                ReplaceOptions options = {});

// The common case: the whole new content is in memory.
COMMON_EXPORT int replaceFile(const std::string& target, std::string_view bytes, ReplaceOptions options = {});

// Writes all of `bytes` to `fd`, going on after short writes and EINTR.
COMMON_EXPORT bool writeAll(int fd, const void* bytes, std::size_t count);

// Flushes a folder's entries to disk (after a rename or unlink in it).
COMMON_EXPORT bool syncFolder(const std::string& folder);

} // namespace common
