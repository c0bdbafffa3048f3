#pragma once
// Opening the files the engine reads, and writes in place. Under a file's
// name there may stand something else: opening a FIFO waits for a writer
// for ever, a device gives bytes without end, a folder gives none. So a
// name is examined before it is opened, the open itself never waits
// (O_NONBLOCK for the open alone, O_NOCTTY so a terminal never becomes
// ours), and what was opened is examined again before a byte moves: only a
// regular file is handed out.

#include "common_export.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace common {

// What stands under a name, the link followed.
enum class FileKind { Missing, Regular, Folder, Fifo, Socket, Device, Other };

COMMON_EXPORT FileKind fileKindAt(const char* path);

// The kind in a word or two, for diagnostics ("FIFO", "folder", ...).
COMMON_EXPORT const char* fileKindName(FileKind kind);

// open(2) of `path` with `flags` (`mode` for a file the open creates); the
// descriptor is close-on-exec and blocks as usual. -1 with errno on failure:
// open(2)'s own, or, when the name stands for anything but a regular file,
// EISDIR for a folder and EINVAL for the rest, as FileReplacement names
// them. Nothing is read, written or truncated before the check.
COMMON_EXPORT int openRegularFile(const char* path, int flags, unsigned mode = 0666);

// The same, for reading through stdio ("rb"); nullptr with errno as above.
COMMON_EXPORT std::FILE* openRegularFileForReading(const char* path);

// Reads the whole regular file at `path` into `bytes`. 0 on success;
// otherwise `bytes` is empty and the result is EFBIG when the file holds
// more than `limit` bytes, else the errno of openRegularFile or of the read.
COMMON_EXPORT int readRegularFile(const char* path, std::string& bytes, std::size_t limit);

} // namespace common
