#include "journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <iterator>

#include <common/replace_file.h>
#include <hh/xfile.h>

#include "crc32.h"
#include "messages.h"
#include "pack_file_open.h"
#include "pack_files.h"
#include "pack_view.h"
#include "range_set.h"
#include "report.h"
#include "write_seam.h"
#include "xrecfile.h"

namespace zandor {

namespace {

constexpr char kMagic[4] = {'X', 'J', 'N', '2'};
// The journals of this library before it noted its writes.
constexpr char kOldMagic[4] = {'X', 'J', 'N', '\0'};

// Record kinds, in the high byte of a record's first word.
constexpr uint32_t kOldBytes = 0;
constexpr uint32_t kNewBytes = 1;
constexpr uint32_t kNewChecksum = 2;
constexpr int kKindShift = 24;
constexpr uint32_t kFileMask = 0x00FFFFFF;

// What a record of kind kNewChecksum holds.
struct WriteChecksum {
    uint32_t length;
    uint32_t crc;
};
static_assert(sizeof(WriteChecksum) == 8);

uint32_t HeaderCrc(const tagJournalHeader& header)
{
    return Crc32(0, &header, offsetof(tagJournalHeader, crc));
}

uint32_t EntryCrc(uint32_t sequence, const tagJournalEntry& entry, const uint8_t* bytes)
{
    uint32_t crc = Crc32(0, &sequence, sizeof sequence);
    crc = Crc32(crc, &entry, sizeof entry);
    return Crc32(crc, bytes, entry.length);
}

// -1 for a file that does not exist, -2 when it cannot be examined or
// what stands under its name is no plain file.
int64_t FileSize(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0)
        return S_ISREG(info.st_mode) ? info.st_size : -2;
    return errno == ENOENT ? -1 : -2;
}

// What stands under the name, judged by the descriptor opened on it where
// there is one (fd >= 0), else by the name, never followed.
bool Examine(const std::string& nativePath, int fd, struct stat& file)
{
    return fd >= 0 ? ::fstat(fd, &file) == 0 : ::lstat(nativePath.c_str(), &file) == 0;
}

bool ReadWhole(int fd, std::vector<uint8_t>& bytes)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || info.st_size > INT32_MAX)
        return false;
    bytes.resize(static_cast<size_t>(info.st_size));
    return PreadAll(fd, bytes.data(), bytes.size(), 0);
}

// The header size a record file states, -1 when it cannot be read.
int64_t StoredHeaderSize(const std::string& path)
{
    tagXRecFileHeader header{};
    const int fd = OpenPackFile(path, O_RDONLY);
    if (fd < 0)
        return -1;
    const bool read = ::pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    return read ? int64_t{header.hdrSize} : -1;
}

bool SyncPath(const std::string& path)
{
    const int fd = OpenPackFile(path, O_RDONLY);
    if (fd < 0)
        return errno == ENOENT;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A folder's entries to disk, after a file in it was made or deleted. One
// that this process may write and search but not read (a drop folder)
// cannot be opened to be synced: its entries reach the disk as the file
// system sends them, and the commit goes on.
bool SyncFolder(const std::string& folder)
{
    return common::syncFolder(folder) || ::faccessat(AT_FDCWD, folder.c_str(), R_OK, AT_EACCESS) != 0;
}

// Reads the journal in `left.bytes`: its header, and when that checks out
// its records, up to the first torn one. false when the header does not.
bool Parse(LeftJournal& left)
{
    const std::vector<uint8_t>& journal = left.bytes;
    tagJournalHeader& header = left.header;
    if (journal.size() < sizeof header)
        return false;
    std::memcpy(&header, journal.data(), sizeof header);
    const bool current = std::memcmp(header.magic, kMagic, sizeof kMagic) == 0;
    if ((!current && std::memcmp(header.magic, kOldMagic, sizeof kOldMagic) != 0) || header.crc != HeaderCrc(header))
        return false;
    left.notesWrites = current;
    size_t at = sizeof header;
    while (journal.size() - at >= sizeof(tagJournalEntry) + sizeof(uint32_t)) {
        JournalRecord record{};
        std::memcpy(&record.head, journal.data() + at, sizeof record.head);
        const size_t room = journal.size() - at - sizeof record.head - sizeof(uint32_t);
        if (record.head.length > room)
            break;
        record.bytes = journal.data() + at + sizeof record.head;
        uint32_t crc;
        std::memcpy(&crc, record.bytes + record.head.length, sizeof crc);
        if (crc != EntryCrc(header.sequence, record.head, record.bytes))
            break;
        at += sizeof record.head + record.head.length + sizeof crc;
        // An old journal knows no kinds: its file words are files alone.
        const uint32_t kind = current ? record.head.file >> kKindShift : kOldBytes;
        if (current)
            record.head.file &= kFileMask;
        if (kind == kOldBytes) {
            left.entries.push_back(record);
        } else if (kind == kNewBytes) {
            left.writes.push_back({static_cast<int>(record.head.file), record.head.offset, record.head.length,
                                   record.bytes, 0});
        } else {
            // A record of another kind or form is no record of ours: a file
            // number past the pack's own makes the journal damaged.
            WriteChecksum noted{};
            const bool ours = kind == kNewChecksum && record.head.length == sizeof noted;
            if (ours)
                std::memcpy(&noted, record.bytes, sizeof noted);
            left.writes.push_back({ours ? static_cast<int>(record.head.file) : kPackFileCount, record.head.offset,
                                   noted.length, nullptr, noted.crc});
        }
    }
    return true;
}

// The pack's files, read as they are now.
class PresentFiles {
public:
    explicit PresentFiles(const std::string (&native)[kPackFileCount], const int64_t (&sizes)[kPackFileCount])
        : native(native), sizes(sizes)
    {
        std::fill(std::begin(fds), std::end(fds), -1);
    }
    ~PresentFiles()
    {
        for (int fd : fds) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    PresentFiles(const PresentFiles&) = delete;
    PresentFiles& operator=(const PresentFiles&) = delete;

    // What file `id` holds of [offset, offset + length), into `bytes`: the
    // number of bytes there, fewer where the file ends first; -1 when it
    // cannot be read.
    int64_t Read(int id, uint32_t offset, uint32_t length, std::vector<uint8_t>& bytes)
    {
        const int64_t there = std::clamp<int64_t>(sizes[id] - offset, 0, length);
        bytes.resize(static_cast<size_t>(there));
        if (there == 0)
            return 0;
        if (fds[id] < 0)
            fds[id] = OpenPackFile(native[id], O_RDONLY);
        return fds[id] >= 0 && PreadAll(fds[id], bytes.data(), bytes.size(), offset) ? there : -1;
    }

private:
    const std::string (&native)[kPackFileCount];
    const int64_t (&sizes)[kPackFileCount];
    int fds[kPackFileCount];
};

// The records of a journal, or parts of them, by the file they belong to,
// each file's sorted by offset and none overlapping.
using RecordsByFile = std::vector<JournalRecord>[kPackFileCount];

void SortByOffset(RecordsByFile& byFile)
{
    for (auto& records : byFile) {
        std::sort(records.begin(), records.end(),
                  [](const JournalRecord& a, const JournalRecord& b) { return a.head.offset < b.head.offset; });
    }
}

// `image` (the bytes of [offset, offset + size) of a file) with the parts
// that `records` (of that file) hold.
void Overlay(std::vector<uint8_t>& image, uint32_t offset, const std::vector<JournalRecord>& records)
{
    const int64_t end = int64_t{offset} + static_cast<int64_t>(image.size());
    auto record = std::upper_bound(records.begin(), records.end(), offset,
                                   [](uint32_t at, const JournalRecord& r) { return at < r.head.offset; });
    if (record != records.begin())
        --record;
    for (; record != records.end() && record->head.offset < end; ++record) {
        const int64_t from = std::max<int64_t>(offset, record->head.offset);
        const int64_t to = std::min<int64_t>(end, int64_t{record->head.offset} + record->head.length);
        if (from < to)
            std::memcpy(image.data() + (from - offset), record->bytes + (from - record->head.offset),
                        static_cast<size_t>(to - from));
    }
}

// Whether an earlier write than the k-th wrote some of its bytes.
bool WrittenBefore(const std::vector<JournalWrite>& writes, size_t k)
{
    const JournalWrite& write = writes[k];
    for (size_t j = 0; j < k; ++j) {
        const JournalWrite& earlier = writes[j];
        if (earlier.file == write.file && earlier.offset < write.offset + int64_t{write.length}
            && write.offset < earlier.offset + int64_t{earlier.length})
            return true;
    }
    return false;
}

// Whether `present` is `written` torn by a kill: a start of it, then the
// rest of what lay there before (`before`).
bool TornFrom(const std::vector<uint8_t>& present, const std::vector<uint8_t>& written,
              const std::vector<uint8_t>& before)
{
    const size_t n = present.size();
    size_t head = 0;
    while (head < n && present[head] == written[head])
        ++head;
    size_t tail = 0;
    while (tail < n - head && present[n - 1 - tail] == before[n - 1 - tail])
        ++tail;
    return head + tail == n;
}

// What a rollback killed part way has put back of the old bytes, by file.
// It writes the entries back latest first, each whole or, killed in the
// middle of one, a start of it: so the files hold the latest entries, a
// start of the one before them, and nothing of the earlier ones. Where the
// commit left the old bytes as they were, this may claim more than the
// rollback wrote, which changes no byte. false when a file cannot be read.
bool PutBack(const std::vector<JournalRecord>& entries, PresentFiles& files, RecordsByFile& restored)
{
    std::vector<uint8_t> present;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const int file = static_cast<int>(entry->head.file);
        if (files.Read(file, entry->head.offset, entry->head.length, present) < 0)
            return false;
        const auto same =
            static_cast<uint32_t>(std::mismatch(present.begin(), present.end(), entry->bytes).first - present.begin());
        if (same > 0)
            restored[file].push_back({{entry->head.file, entry->head.offset, same}, entry->bytes});
        if (same < entry->head.length)
            break;
    }
    SortByOffset(restored);
    return true;
}

} // namespace

Journal::~Journal()
{
    if (fd >= 0)
        ::close(fd);
}

const std::string& Journal::NativeFile(int id) const
{
    return paths.Native(id);
}

const std::string& Journal::NativeJournal() const
{
    return paths.JournalNative();
}

bool Journal::RemoveJournalFile()
{
    if (!SeamUnlink(NativeJournal().c_str())) {
        ZANDOR_DEFECT("%s: %s", paths.JournalName().c_str(), messages::kNotDeleted.c_str());
        return false;
    }
    return SyncFolder(paths.FolderNative());
}

bool Journal::LeftByAnother(const std::string& name, const std::string& nativePath, int fd, Taking taking,
                            const char* why)
{
    struct stat file;
    if (!Examine(nativePath, fd, file) ||
        !zandor::LeftByAnother(file, paths.FolderNative(), NativeFile(kMainFileId), taking))
        return false;
    ZANDOR_DEFECT("%s: %s", name.c_str(), why);
    return true;
}

bool Journal::LeftByAnother(int journalFd)
{
    return LeftByAnother(paths.JournalName(), NativeJournal(), journalFd, Taking::kReadAndDelete,
                         messages::kJournalOfAnother.c_str());
}

// An empty journal holds nothing to undo, and no session at work left it:
// each holds the pack's lock, ours now, from before it makes its journal
// until after it deletes it. Whoever made it, one this process may take
// away goes, and nothing of it is read: a journal of another user that
// took records since the look would be that user's bytes.
bool Journal::EmptyToTakeAway(int journalFd)
{
    struct stat journal;
    return Examine(NativeJournal(), journalFd, journal) && S_ISREG(journal.st_mode) && journal.st_size == 0 &&
           MayTakeAway(journal, paths.FolderNative());
}

bool Journal::Admits(int id, int fd)
{
    return !LeftByAnother(paths.Name(id), NativeFile(id), fd, Taking::kRead, messages::kFileOfAnother.c_str());
}

bool Journal::ReadLeft(LeftJournal& left)
{
    const int journalFd = OpenPackFile(NativeJournal(), O_RDONLY);
    if (journalFd < 0 && errno == ENOENT)
        return true;
    if (EmptyToTakeAway(journalFd)) {
        if (journalFd >= 0)
            ::close(journalFd);
        left.present = true;
        return true;
    }
    // Rolled back, another user's journal would write that user's bytes
    // into the pack: it is left unread. The file judged is the one opened,
    // so that none put under the name after a look is read unjudged.
    if (LeftByAnother(journalFd)) {
        if (journalFd >= 0)
            ::close(journalFd);
        return false;
    }
    if (journalFd < 0) {
        ZANDOR_DEFECT("%s: %s", paths.JournalName().c_str(), messages::kCannotOpen.c_str());
        return false;
    }
    const bool read = ReadWhole(journalFd, left.bytes);
    ::close(journalFd);
    if (!read) {
        ZANDOR_DEFECT("%s: %s", paths.JournalName().c_str(), messages::kCannotOpen.c_str());
        return false;
    }
    left.present = true;
    if (!Parse(left))
        return true;
    left.undo = true;
    int64_t sizes[kPackFileCount];
    if (!Fits(left, sizes)) {
        ZANDOR_DEFECT("%s: %s", paths.JournalName().c_str(), messages::kJournalDamaged.c_str());
        return false;
    }
    if (left.notesWrites && !WritesFound(left, sizes)) {
        ZANDOR_DEFECT("%s: %s", paths.JournalName().c_str(), messages::kJournalNotOfThisState.c_str());
        return false;
    }
    return true;
}

bool Journal::Recover(const LeftJournal& left)
{
    if (!left.present)
        return true;
    int64_t sizes[kPackFileCount];
    if (left.undo && (!Fits(left, sizes) || !Undo(left.header, left.entries, sizes))) {
        ZANDOR_DEFECT("%s: %s", paths.JournalName().c_str(), messages::kRollbackFailed.c_str());
        return false;
    }
    return RemoveJournalFile();
}

// Whether the journal can belong to the pack's files as they are now; their
// lengths go to `sizes` (-1 for a missing file).
bool Journal::Fits(const LeftJournal& left, int64_t (&sizes)[kPackFileCount])
{
    const tagJournalHeader& header = left.header;
    for (int id = 0; id < kPackFileCount; ++id) {
        sizes[id] = FileSize(NativeFile(id));
        if (sizes[id] == -2 || !MayHaveHad(id, header.lengths[id], sizes[id]))
            return false;
    }
    for (const JournalRecord& entry : left.entries) {
        const uint32_t file = entry.head.file;
        if (file >= kPackFileCount || header.lengths[file] == kAbsent
            || uint64_t{entry.head.offset} + entry.head.length > header.lengths[file])
            return false;
    }
    // New bytes are noted for writes that begin inside the old length, a
    // checksum for those past it.
    for (const JournalWrite& write : left.writes) {
        if (write.file < 0 || write.file >= kPackFileCount)
            return false;
        const uint32_t length = header.lengths[write.file];
        const uint32_t existed = length == kAbsent ? 0 : length;
        if ((write.bytes != nullptr) != (write.offset < existed))
            return false;
    }
    return true;
}

// Whether the writes that the journal notes are those that made the files:
// no file is longer than its old length and the writes made it, and each
// write (but those that later ones cover) is found as written, with the old
// bytes that a rollback killed part way put back over it (all of them, once
// the rollback is through); the last write may also not have landed, or
// only a start of it. Putting the old bytes back again is safe, so the
// next open finishes what a killed one began. Files that later commits
// changed fail this: the journal is not theirs.
bool Journal::WritesFound(const LeftJournal& left, const int64_t (&sizes)[kPackFileCount])
{
    const std::vector<JournalWrite>& writes = left.writes;
    for (int id = 0; id < kPackFileCount; ++id) {
        const uint32_t length = left.header.lengths[id];
        int64_t reach = length == kAbsent ? 0 : length;
        for (const JournalWrite& write : writes) {
            if (write.file == id)
                reach = std::max(reach, int64_t{write.offset} + write.length);
        }
        if (sizes[id] > reach)
            return false;
    }
    std::string nativeFiles[kPackFileCount];
    for (int id = 0; id < kPackFileCount; ++id)
        nativeFiles[id] = NativeFile(id);
    PresentFiles files(nativeFiles, sizes);
    RecordsByFile old;
    for (const JournalRecord& entry : left.entries)
        old[entry.head.file].push_back(entry);
    SortByOffset(old);
    RecordsByFile restored;
    if (!PutBack(left.entries, files, restored))
        return false;
    RangeSet coveredLater[kPackFileCount];
    std::vector<uint8_t> present;
    std::vector<uint8_t> written;
    std::vector<uint8_t> before;
    for (size_t k = writes.size(); k-- > 0;) {
        const JournalWrite& write = writes[k];
        const int64_t end = int64_t{write.offset} + write.length;
        const bool covered = coveredLater[write.file].Overlaps(write.offset, end);
        coveredLater[write.file].Add(write.offset, end);
        const bool last = k + 1 == writes.size();
        if (covered)
            continue;
        const int64_t there = files.Read(write.file, write.offset, write.length, present);
        if (there < 0)
            return false;
        if (!write.bytes) {
            // Past the old length: cut by the rollback, or never landed, or
            // as written; the last write may also be torn, and over an
            // earlier write of the commit it may be torn anywhere.
            if (there == 0 || (there == write.length && Crc32(0, present.data(), present.size()) == write.crc))
                continue;
            if (last && (there < write.length || WrittenBefore(writes, k)))
                continue;
            return false;
        }
        // Where the commit found bytes, and past them what the rollback has
        // not cut yet.
        const uint32_t length = left.header.lengths[write.file];
        const int64_t within = std::min<int64_t>(there, int64_t{length} - write.offset);
        written.assign(write.bytes, write.bytes + there);
        Overlay(written, write.offset, restored[write.file]);
        if ((there == write.length || there == within) && written == present)
            continue;
        if (!last || there != write.length)
            return false;
        // What lay there before the last write: the old bytes with the
        // commit's earlier writes over them, and what is put back of them.
        before.assign(present.begin(), present.end());
        Overlay(before, write.offset, old[write.file]);
        for (size_t j = 0; j < k; ++j) {
            const JournalWrite& earlier = writes[j];
            const int64_t from = std::max<int64_t>(write.offset, earlier.offset);
            const int64_t to = std::min<int64_t>(end, int64_t{earlier.offset} + earlier.length);
            if (earlier.file == write.file && earlier.bytes && from < to)
                std::memcpy(before.data() + (from - write.offset), earlier.bytes + (from - earlier.offset),
                            static_cast<size_t>(to - from));
        }
        Overlay(before, write.offset, restored[write.file]);
        if (!TornFrom(present, written, before))
            return false;
    }
    return true;
}

// Whether pack file `id`, `size` bytes long now (-1: missing), can have
// been `length` bytes long when a commit began. A rollback only cuts files.
bool Journal::MayHaveHad(int id, uint32_t length, int64_t size)
{
    if (length == kAbsent)
        return MayBeMissing(id);
    if (size < int64_t{length})
        return false;
    // The library never changes the main file's length.
    if (id == kMainFileId)
        return length >= kMainHeaderSize && size == length;
    const int recSize = RecordSizeOf(id);
    if (recSize == 0)
        return true;
    // A commit that found a record file empty gave it its header, no more.
    if (length == 0)
        return size <= XRecFile::kHeaderSize;
    const int64_t headerSize = StoredHeaderSize(NativeFile(id));
    return headerSize >= XRecFile::kHeaderSize && length >= headerSize && (length - headerSize) % recSize == 0;
}

// Writes the entries back, latest first, and cuts the files: a journal that
// Fits, on files whose lengths are `sizes`.
bool Journal::Undo(const tagJournalHeader& header, const std::vector<JournalRecord>& entries,
                   const int64_t (&sizes)[kPackFileCount])
{
    int fds[kPackFileCount];
    std::fill(std::begin(fds), std::end(fds), -1);
    bool ok = true;
    auto fileFd = [&](int id) {
        if (fds[id] < 0)
            fds[id] = OpenPackFile(NativeFile(id), O_RDWR);
        return fds[id];
    };
    for (auto entry = entries.rbegin(); ok && entry != entries.rend(); ++entry) {
        const int target = fileFd(static_cast<int>(entry->head.file));
        ok = target >= 0 && SeamWriteAt(target, entry->bytes, entry->head.length, entry->head.offset);
    }
    bool unlinked = false;
    for (int id = 0; ok && id < kPackFileCount; ++id) {
        const uint32_t length = header.lengths[id];
        if (length == kAbsent && sizes[id] >= 0) {
            ok = SeamUnlink(NativeFile(id).c_str());
            unlinked = true;
        } else if (length != kAbsent && sizes[id] > int64_t{length}) {
            ok = fileFd(id) >= 0 && SeamTruncate(fds[id], length);
        }
    }
    // What was undone goes to disk before the journal goes.
    for (int id = 0; id < kPackFileCount; ++id) {
        if (fds[id] >= 0) {
            ok = ::fsync(fds[id]) == 0 && ok;
            ::close(fds[id]);
        }
    }
    return ok && (!unlinked || SyncFolder(paths.FolderNative()));
}

void Journal::Activate()
{
    active = true;
    if (sequence == 0)
        sequence = static_cast<uint32_t>(std::time(nullptr)) ^ static_cast<uint32_t>(::getpid() << 16);
}

bool Journal::BeforeWrite(int id, XFile& file, int32_t offset, const void* bytes, int32_t length)
{
    written = true;
    if (!active)
        return true;
    if (depth == 0) {
        ZANDOR_INTERNAL("a write to an open pack belongs to a commit");
        return false;
    }
    // After a failed write the commit only waits for its rollback.
    if (failed || broken)
        return false;
    const bool covered = ZANDOR_CHECK(id >= 0 && id < kPackFileCount) && ZANDOR_CHECK(offset >= 0 && length >= 0)
        && (started || StartCommit());
    if (covered) {
        pending.clear();
        const int64_t existed = lengths[id] == kAbsent ? 0 : lengths[id];
        const int64_t end = std::min<int64_t>(int64_t{offset} + length, existed);
        if (offset >= end || SaveOld(id, file, offset, static_cast<int32_t>(end))) {
            if (offset < existed) {
                AddRecord(kNewBytes, id, offset, bytes, length);
            } else {
                const WriteChecksum noted{static_cast<uint32_t>(length), Crc32(0, bytes, static_cast<size_t>(length))};
                AddRecord(kNewChecksum, id, offset, &noted, sizeof noted);
            }
            // The old bytes and the note in one write: the note of a write
            // lies in the journal before the write lands.
            if (SeamWriteAt(fd, pending.data(), pending.size(), journalEnd)) {
                journalEnd += static_cast<int64_t>(pending.size());
                return true;
            }
            ZANDOR_FAIL();
        }
    }
    failed = true;
    return false;
}

void Journal::WriteFailed(int)
{
    if (active && depth > 0)
        failed = true;
}

bool Journal::StartCommit()
{
    if (fd < 0) {
        // An open or create left no journal: one under its name now was
        // made by someone else since, and is never written.
        fd = OpenPackFile(NativeJournal(), O_RDWR | O_CREAT | O_EXCL);
        if (fd < 0) {
            if (!LeftByAnother(-1))
                ZANDOR_DEFECT("%s: %s", paths.JournalName().c_str(), messages::kCannotOpen.c_str());
            return false;
        }
    }
    tagJournalHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.sequence = ++sequence;
    for (int id = 0; id < kPackFileCount; ++id) {
        const int64_t size = FileSize(NativeFile(id));
        if (size == -2 || size >= kAbsent) {
            ZANDOR_FAIL();
            return false;
        }
        header.lengths[id] = size < 0 ? kAbsent : static_cast<uint32_t>(size);
    }
    header.crc = HeaderCrc(header);
    if (!SeamWriteAt(fd, &header, sizeof header, 0)) {
        ZANDOR_FAIL();
        return false;
    }
    std::memcpy(lengths, header.lengths, sizeof lengths);
    journalEnd = sizeof header;
    started = true;
    return true;
}

// Adds to the pending records the old bytes of the parts of [from, to) that
// this commit has not kept yet.
bool Journal::SaveOld(int id, XFile& file, int32_t from, int32_t to)
{
    const bool read = saved[id].ForEachGap(from, to, [&](int64_t at, int64_t gapEnd) {
        const int32_t n = static_cast<int32_t>(gapEnd - at);
        buffer.resize(static_cast<size_t>(n));
        if (!file.SeekTo(static_cast<int32_t>(at)) || !file.ReadExact(buffer.data(), n))
            return false;
        AddRecord(kOldBytes, id, static_cast<int32_t>(at), buffer.data(), n);
        return true;
    });
    if (!read) {
        ZANDOR_FAIL();
        return false;
    }
    saved[id].Add(from, to);
    return true;
}

void Journal::AddRecord(uint32_t kind, int id, int32_t offset, const void* bytes, int32_t length)
{
    const tagJournalEntry head{static_cast<uint32_t>(id) | kind << kKindShift, static_cast<uint32_t>(offset),
                               static_cast<uint32_t>(length)};
    const uint32_t crc = EntryCrc(sequence, head, static_cast<const uint8_t*>(bytes));
    const size_t at = pending.size();
    pending.resize(at + sizeof head + static_cast<size_t>(length) + sizeof crc);
    std::memcpy(pending.data() + at, &head, sizeof head);
    std::memcpy(pending.data() + at + sizeof head, bytes, static_cast<size_t>(length));
    std::memcpy(pending.data() + at + sizeof head + static_cast<size_t>(length), &crc, sizeof crc);
}

Journal::Outcome Journal::End()
{
    if (!ZANDOR_CHECK(depth > 0) || --depth > 0)
        return Outcome::kDone;
    if (failed) {
        failed = false;
        if (RollBack())
            return Outcome::kRolledBack;
        broken = true;
        ForgetCommit();
        return Outcome::kRollbackFailed;
    }
    if (!started)
        return Outcome::kDone;
    // The commit point. Should the cut fail, the next commit's header still
    // retires this commit's entries through the sequence.
    if (!SeamTruncate(fd, 0))
        ZANDOR_FAIL();
    ForgetCommit();
    return Outcome::kDone;
}

void Journal::ForgetCommit()
{
    started = false;
    for (RangeSet& kept : saved)
        kept.Clear();
}

// Undoes the failed commit from its own journal, as an open after a kill
// would, and retires the journal. A commit whose first write never began
// has nothing to undo.
bool Journal::RollBack()
{
    if (!started)
        return true;
    LeftJournal own;
    int64_t sizes[kPackFileCount];
    const bool ok = ReadWhole(fd, own.bytes) && Parse(own) && own.header.sequence == sequence && Fits(own, sizes)
        && Undo(own.header, own.entries, sizes);
    if (!ok) {
        ZANDOR_DEFECT("%s: %s", paths.JournalName().c_str(), messages::kRollbackFailed.c_str());
        return false;
    }
    if (!SeamTruncate(fd, 0))
        ZANDOR_FAIL();
    ForgetCommit();
    return true;
}

bool Journal::Close()
{
    if (depth != 0) {
        ZANDOR_INTERNAL("a pack closes outside its commits");
        depth = 1;
        End();
    }
    bool ok = true;
    if (written) {
        for (int id = 0; id < kPackFileCount; ++id)
            ok = SyncPath(NativeFile(id)) && ok;
        ok = SyncFolder(paths.FolderNative()) && ok;
    }
    if (fd >= 0) {
        // The cut journal goes to disk before its name goes, so that a power
        // loss cannot bring back entries of a commit already done. A journal
        // whose rollback failed stays for the next open.
        ok = ::fsync(fd) == 0 && ok;
        ::close(fd);
        fd = -1;
        ok = broken ? false : RemoveJournalFile() && ok;
    }
    active = false;
    written = false;
    broken = false;
    return ok;
}

} // namespace zandor
