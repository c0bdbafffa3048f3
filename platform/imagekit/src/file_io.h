#pragma once
// Whole-file reads with a size cap, and whole-file replacement.

#include "bytes.h"

#include <imagekit/error.h>

#include <cstdint>
#include <string>
#include <vector>

namespace imagekit::detail {

// What tells one state of a file from another.
struct FileState {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified = 0, changed = 0; // nanoseconds since the epoch

    friend bool operator==(const FileState&, const FileState&) = default;
};

struct FileBytes {
    std::vector<uint8_t> bytes;
    FileState state;
    // The file's last change came before these bytes began to be read, by
    // the clock that stamps changes: any later change gives it another
    // change time, so while the file is found in `state` it holds `bytes`.
    bool settled = false;
};

Result<std::vector<uint8_t>> readWholeFile(const std::string& path, uint64_t maxBytes);
Result<FileBytes> readFileWithState(const std::string& path, uint64_t maxBytes);

// The state of the file at `path` now; false when there is no regular file.
bool currentState(const std::string& path, FileState& state);

// Replaces `path` with `data` through common::replaceFile; on any failure
// `path` is left as it was. A new file gets mode 0666 less the umask, an old
// one keeps its mode.
Status replaceFile(const std::string& path, Bytes data);

} // namespace imagekit::detail
