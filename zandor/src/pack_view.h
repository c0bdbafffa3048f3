#pragma once
// A pack's files as the rollback of a journal left behind will leave them,
// read without writing a byte: each file at the length the journal recorded,
// with the old bytes of its entries over what it holds now. Without a
// journal to undo, the files as they are.

#include <cstdint>
#include <string>
#include <vector>

#include "pack_paths.h"

namespace zandor {

struct LeftJournal;
struct JournalRecord;

class PackView {
public:
    // `left` nullptr: the files as they are, whatever journal lies beside.
    PackView(const PackPaths& paths, const LeftJournal* left);
    ~PackView();
    PackView(const PackView&) = delete;
    PackView& operator=(const PackView&) = delete;

    // -1 for a missing file.
    int64_t Length(int id) const { return lengths[id]; }

    // `n` bytes from `offset`, all inside the file.
    bool Read(int id, int64_t offset, void* buffer, size_t n);

private:
    std::string native[kPackFileCount];
    int64_t lengths[kPackFileCount] = {};
    int fds[kPackFileCount];
    std::vector<const JournalRecord*> overlays[kPackFileCount];
};

// All `n` bytes at `offset` of `fd`, through interruptions.
bool PreadAll(int fd, void* buffer, size_t n, int64_t offset);

} // namespace zandor
