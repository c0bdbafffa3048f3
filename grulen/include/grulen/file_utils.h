#pragma once
// Delete, copy, move and readability test over BinFile. Failures are
// reported with the assertion report and answered with 0; the file's own
// error code (-6, -7, -8) is left pending for the caller. A destination is
// only ever replaced whole: the copy goes to a temporary file beside it and
// is renamed over it once complete.

#include <cstdint>

#include "grulen/bin_file.h"
#include "grulen_export.h"

// 1 when the file was deleted, 0 otherwise (no error code).
GRULEN_EXPORT int grulenFKill(const char* path);

// Copies src to dst; 1/0. Copying a file onto itself (the same device and
// inode, whatever the names) is refused with -20.
GRULEN_EXPORT int grulenFCpy(const char* dst, const char* src);

// Copies the rest of src, from its position to its end, to dst through the
// caller's buffer of size bytes; 1/0.
GRULEN_EXPORT int grulenFCpyBuf(BinFile& dst, BinFile& src, void* buffer, uint32_t size);

// Copies src to dst, then deletes src; src is deleted only after a whole copy.
GRULEN_EXPORT int grulenFMovSafe(const char* dst, const char* src);

// 1 when path opens for reading; the error code is left clear either way.
GRULEN_EXPORT int grulenFCanOpen(const char* path);
