#pragma once
// Every change the library makes on disk (bytes written to a pack's file or
// to its journal, a file's length cut, a file deleted or renamed) is one
// numbered step that passes here. A test installs a seam to stop the
// process at a chosen step or to tear a write there, and so reaches every
// point at which a killed process can leave a pack.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

class XFile;

namespace zandor {

class WriteSeam {
public:
    virtual ~WriteSeam() = default;
    // Before step `number` (1-based, counted over the process), which would
    // write `length` bytes (0 for a cut, a deletion or a rename): how many
    // of them reach the file. Fewer than `length` tears the write: that
    // prefix is written, then Torn runs, then the writer sees a failed
    // write.
    virtual int Allow(uint64_t number, int length) = 0;
    virtual void Torn(uint64_t number) = 0;
    // After step `number` was made in full.
    virtual void After(uint64_t number) = 0;
};

// Installs the seam (nullptr: none). The library does not own it.
void SetWriteSeam(WriteSeam* seam);
// Steps taken so far in this process.
uint64_t WriteStepCount();

// The steps. Each gives true (1) only when the whole change was made.
int SeamWrite(XFile& file, const void* bytes, int n);              // at the file's position
bool SeamWriteAt(int fd, const void* bytes, std::size_t n, off_t offset);
bool SeamTruncate(int fd, off_t length);
bool SeamUnlink(const char* nativePath);
bool SeamRename(const char* fromNativePath, const char* toNativePath);

} // namespace zandor
