#pragma once
// What stands between the record files, the text heap and the pack header
// on one side and the bytes of a pack's files on the other: the commit
// journal of an open pack (journal.h) sees every write first, so that it
// can keep the old bytes before they are overwritten.

#include <cstdint>

class XFile;

namespace zandor {

// A pack's files by number: the main file, then $00 to $12.
constexpr int kMainFileId = 0;
constexpr int kPackFileCount = 14;
constexpr int RecordFileId(int nn)
{
    return nn + 1;
}

class WriteGuard {
public:
    // Before `length` bytes (`bytes`) go to `offset` of pack file `id`, open
    // as `file`: false refuses the write. The guard may move the file's
    // position.
    virtual bool BeforeWrite(int id, XFile& file, int32_t offset, const void* bytes, int32_t length) = 0;
    // After a write that the guard allowed did not land whole (a short
    // write, a full disk, a failed seek).
    virtual void WriteFailed(int id) = 0;
    // Before a byte of the file just opened as pack file `id` (descriptor
    // `fd`) is read or written: false refuses the file, with a line naming
    // it.
    virtual bool Admits(int id, int fd) = 0;

protected:
    ~WriteGuard() = default;
};

// The guard's consent (none needed without a guard), a seek to `offset`, and
// the write: 1 only when all `n` bytes lie at `offset`; otherwise the guard
// hears of the failure.
int GuardedWrite(WriteGuard* guard, int id, XFile& file, int32_t offset, const void* bytes, int n);

} // namespace zandor
