#pragma once
// The rollback journal that makes each commit on a pack all or nothing for
// a process killed at any point.
//
// A commit's first write puts the journal header in "<name>.$jn": the
// lengths of the pack's fourteen files as the commit found them. Before
// each write of the commit lands, the journal notes it: a write over bytes
// that existed then keeps, the first time, their old bytes as one entry,
// and notes the new bytes themselves; a write past the old length (an
// append) notes its length and a checksum of its bytes. The lengths and the
// old bytes undo the commit; the notes tell an open that the journal
// belongs to the files beside it. The commit is done when the journal is cut
// to 0 bytes.
//
// An open that finds a valid header checks that the lengths can belong to
// the files, that each noted write is found in them, as written, with what
// a rollback killed part way put back over it (the latest entries, and a
// start of the one before), or as the rollback put back (all but the last,
// which may not have landed whole), and that no file is longer than the
// commit made it; then the files as the rollback will leave them
// (pack_check.h); only then it writes the entries back, again where a
// killed open began, and cuts the files to their lengths. A journal put back beside its
// pack after later commits fails the first checks, or the files it would
// leave fail the second: it is refused and kept, the files left as they are.
// Nothing here waits for the disk: the kernel keeps what a killed process
// wrote. A clean close syncs the files and the folder before it deletes the
// journal, so a closed pack also survives a power loss.
//
// Journal format, little-endian:
//   header  "XJN2", commit sequence (u32), the 14 lengths (u32 each, main
//           file then $00 to $12; 0xFFFFFFFF for a file that did not exist),
//           CRC-32 of the header's bytes before it;
//   records kind and file (u32: the file, 0 main, 1 + NN for $NN, in the low
//           byte, the kind in the high byte), offset (u32), length (u32),
//           that many bytes, CRC-32 of the sequence, these three words and
//           the bytes. Kind 0: old bytes at the offset; kind 1: the new
//           bytes of a write there; kind 2: a write of {length (u32), CRC-32
//           of its bytes} there, past the old length.
// A journal of header "XJN\0", as this library wrote before it noted its
// writes, holds only records of kind 0; it is undone as it stands.
// A torn header means no overwrite began; a torn record (checksum wrong, or
// cut short) ends the list, as its write never began either. Records of an
// earlier commit left behind a shorter later one fail the checksum through
// the sequence.

#include <cstdint>
#include <string>
#include <vector>

#include "pack_file_open.h"
#include "pack_paths.h"
#include "range_set.h"
#include "write_guard.h"

namespace zandor {

#pragma pack(push, 1)
struct tagJournalHeader {
    char magic[4];
    uint32_t sequence;
    uint32_t lengths[kPackFileCount];
    uint32_t crc;
};
struct tagJournalEntry {
    uint32_t file;
    uint32_t offset;
    uint32_t length;
};
#pragma pack(pop)
static_assert(sizeof(tagJournalHeader) == 68 && sizeof(tagJournalEntry) == 12);

// A record as found in a journal read back: its head (with the file alone
// in `file`) and its bytes.
struct JournalRecord {
    tagJournalEntry head;
    const uint8_t* bytes;
};

// A write that a journal noted before it landed.
struct JournalWrite {
    int file;
    uint32_t offset;
    uint32_t length;
    // Within the old length: the new bytes. Past it: none, and their CRC-32.
    const uint8_t* bytes;
    uint32_t crc;
};

// The journal that a process killed inside a commit left beside its pack,
// as an open reads it before it writes anything.
struct LeftJournal {
    LeftJournal() = default;
    LeftJournal(const LeftJournal&) = delete;
    LeftJournal& operator=(const LeftJournal&) = delete;

    // A journal file lies beside the pack.
    bool present = false;
    // Its header checked out: the commit it records is to be undone. (A
    // torn header means that no overwrite began.)
    bool undo = false;
    // It notes the commit's writes, as every journal of this library does
    // but those of its earlier versions.
    bool notesWrites = false;
    tagJournalHeader header{};
    std::vector<JournalRecord> entries; // the old bytes; theirs lie in `bytes`
    std::vector<JournalWrite> writes;
    std::vector<uint8_t> bytes;
};

class Journal final : public WriteGuard {
public:
    static constexpr uint32_t kAbsent = 0xFFFFFFFF;

    explicit Journal(PackPaths& packPaths) : paths(packPaths) {}
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Reads the journal that a dead process left beside the pack, and
    // checks that it can belong to the pack's files as they are now: each
    // recorded length one that its file can have had (the main file's own,
    // a record file's header and whole records) and no longer than the file,
    // each entry inside its file; and, when it notes its writes, that they
    // are found in the files and no file is longer than they made it.
    // Refuses a damaged journal, one that does not belong, or another
    // user's in a shared folder (LeftByAnother), with a report; but an
    // empty one that this process may take away is left for Recover to
    // delete, unread, whoever made it. Writes nothing. Call with the pack's
    // lock held.
    bool ReadLeft(LeftJournal& left);
    // Undoes the commit that `left` records, then deletes the journal. Call
    // with the pack's lock held and none of its files open.
    bool Recover(const LeftJournal& left);

    // From now on every write to the pack's files needs a commit.
    void Activate();
    bool IsActive() const { return active; }

    // How the outermost End left the commit.
    enum class Outcome {
        kDone,          // committed, or nothing was written
        kRolledBack,    // a write failed; the files are as the commit found them
        kRollbackFailed // a write failed and so did the rollback: the journal stays
    };

    // A commit; nested ones join the outermost, which ends it.
    void Begin() { ++depth; }
    Outcome End();
    int Depth() const { return depth; }
    // A write of the commit under way failed: it will be rolled back.
    bool Failed() const { return failed; }
    // A rollback failed: the pack takes no more writes until it is opened again.
    bool Broken() const { return broken; }

    bool BeforeWrite(int id, XFile& file, int32_t offset, const void* bytes, int32_t length) override;
    void WriteFailed(int id) override;
    // Refuses another user's file in a shared folder (LeftByAnother), read
    // where it lies; `fd` -1 judges what stands under the name of file `id`.
    bool Admits(int id, int fd) override;

    // The clean close: when anything was written, the pack's files and
    // folder go to disk; then the journal is deleted. Leaves the journal
    // inactive. false when a step failed.
    bool Close();

private:
    bool StartCommit();
    bool SaveOld(int id, XFile& file, int32_t from, int32_t to);
    void AddRecord(uint32_t kind, int id, int32_t offset, const void* bytes, int32_t length);
    bool RemoveJournalFile();
    // Whether the journal, opened as `journalFd` (-1: what stands under its
    // name), is another user's, in a folder where it is none of the pack's
    // (LeftByAnother); reported.
    bool LeftByAnother(int journalFd);
    // The same for the file `name` at `nativePath`, as the open takes it;
    // reported with `why`.
    bool LeftByAnother(const std::string& name, const std::string& nativePath, int fd, Taking taking, const char* why);
    // Whether the journal, opened as `journalFd` (-1: what stands under
    // its name), is an empty file that this process may delete.
    bool EmptyToTakeAway(int journalFd);
    bool Fits(const LeftJournal& left, int64_t (&sizes)[kPackFileCount]);
    bool WritesFound(const LeftJournal& left, const int64_t (&sizes)[kPackFileCount]);
    bool MayHaveHad(int id, uint32_t length, int64_t size);
    bool Undo(const tagJournalHeader& header, const std::vector<JournalRecord>& entries,
              const int64_t (&sizes)[kPackFileCount]);
    bool RollBack();
    void ForgetCommit();
    // Where file `id` and the journal lie now, asked at each use: one that
    // a rollback deleted under an earlier version's name is made again
    // under the pack's own (companion_names.h).
    const std::string& NativeFile(int id) const;
    const std::string& NativeJournal() const;

    PackPaths& paths;
    int fd = -1;
    bool active = false;
    bool written = false;
    int depth = 0;
    bool started = false;
    bool failed = false;
    bool broken = false;
    uint32_t sequence = 0;
    uint32_t lengths[kPackFileCount] = {};
    int64_t journalEnd = 0;
    // Ranges whose old bytes this commit has kept, per file.
    RangeSet saved[kPackFileCount];
    std::vector<uint8_t> buffer;
    // The records for the write under way, written to the journal at once.
    std::vector<uint8_t> pending;
};

} // namespace zandor
