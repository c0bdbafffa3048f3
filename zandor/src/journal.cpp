#include "journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <iterator>
#include <cstring>
#include <ctime>

#include <common/regular_file.h>
#include <common/replace_file.h>
#include <hh/xfile.h>

#include "crc32.h"
#include "messages.h"
#include "pack_files.h"
#include "report.h"
#include "write_seam.h"
#include "xrecfile.h"

namespace zandor {

namespace {

constexpr char kMagic[4] = {'X', 'J', 'N', '\0'};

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

// -1 for a file that does not exist, -2 when it cannot be examined.
int64_t FileSize(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) == 0)
        return info.st_size;
    return errno == ENOENT ? -1 : -2;
}

bool ReadWhole(int fd, std::vector<uint8_t>& bytes)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || info.st_size > INT32_MAX)
        return false;
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The header size a record file states, -1 when it cannot be read.
int64_t StoredHeaderSize(const std::string& path)
{
    tagXRecFileHeader header{};
    const int fd = common::openRegularFile(path.c_str(), O_RDONLY);
    if (fd < 0)
        return -1;
    const bool read = ::pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    return read ? int64_t{header.hdrSize} : -1;
}

bool SyncPath(const std::string& path)
{
    const int fd = common::openRegularFile(path.c_str(), O_RDONLY);
    if (fd < 0)
        return errno == ENOENT;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The entries of a journal whose header checked out, up to the first torn one.
std::vector<JournalRecord> ReadEntries(const std::vector<uint8_t>& journal, uint32_t sequence)
{
    std::vector<JournalRecord> entries;
    size_t at = sizeof(tagJournalHeader);
    while (journal.size() - at >= sizeof(tagJournalEntry) + sizeof(uint32_t)) {
        JournalRecord entry{};
        std::memcpy(&entry.head, journal.data() + at, sizeof entry.head);
        const size_t room = journal.size() - at - sizeof entry.head - sizeof(uint32_t);
        if (entry.head.length > room)
            break;
        entry.bytes = journal.data() + at + sizeof entry.head;
        uint32_t crc;
        std::memcpy(&crc, entry.bytes + entry.head.length, sizeof crc);
        if (crc != EntryCrc(sequence, entry.head, entry.bytes))
            break;
        entries.push_back(entry);
        at += sizeof entry.head + entry.head.length + sizeof crc;
    }
    return entries;
}

} // namespace

Journal::~Journal()
{
    if (fd >= 0)
        ::close(fd);
}

const std::string& Journal::NativeFile(int id)
{
    if (nativeFiles[id].empty())
        nativeFiles[id] = paths.Native(id);
    return nativeFiles[id];
}

const std::string& Journal::NativeJournal()
{
    if (nativeJournal.empty())
        nativeJournal = paths.JournalNative();
    return nativeJournal;
}

bool Journal::RemoveJournalFile()
{
    if (!SeamUnlink(NativeJournal().c_str()))
        return false;
    return common::syncFolder(paths.FolderNative());
}

bool Journal::ReadLeft(LeftJournal& left)
{
    const int journalFd = common::openRegularFile(NativeJournal().c_str(), O_RDONLY);
    if (journalFd < 0) {
        if (errno == ENOENT)
            return true;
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
    tagJournalHeader& header = left.header;
    if (left.bytes.size() < sizeof header)
        return true;
    std::memcpy(&header, left.bytes.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.crc != HeaderCrc(header))
        return true;
    left.undo = true;
    left.entries = ReadEntries(left.bytes, header.sequence);
    int64_t sizes[kPackFileCount];
    if (!Fits(header, left.entries, sizes)) {
        ZANDOR_DEFECT("%s: %s", paths.JournalName().c_str(), messages::kJournalDamaged.c_str());
        return false;
    }
    return true;
}

bool Journal::Recover(const LeftJournal& left)
{
    if (!left.present)
        return true;
    int64_t sizes[kPackFileCount];
    if (left.undo && (!Fits(left.header, left.entries, sizes) || !Undo(left.header, left.entries, sizes))) {
        ZANDOR_DEFECT("%s: %s", paths.JournalName().c_str(), messages::kRollbackFailed.c_str());
        return false;
    }
    return RemoveJournalFile();
}

// Whether the journal can belong to the pack's files as they are now; their
// lengths go to `sizes` (-1 for a missing file).
bool Journal::Fits(const tagJournalHeader& header, const std::vector<JournalRecord>& entries,
                   int64_t (&sizes)[kPackFileCount])
{
    for (int id = 0; id < kPackFileCount; ++id) {
        sizes[id] = FileSize(NativeFile(id));
        if (sizes[id] == -2 || !MayHaveHad(id, header.lengths[id], sizes[id]))
            return false;
    }
    for (const JournalRecord& entry : entries) {
        const uint32_t file = entry.head.file;
        if (file >= kPackFileCount || header.lengths[file] == kAbsent
            || uint64_t{entry.head.offset} + entry.head.length > header.lengths[file])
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
            fds[id] = common::openRegularFile(NativeFile(id).c_str(), O_RDWR);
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
    return ok && (!unlinked || common::syncFolder(paths.FolderNative()));
}

void Journal::Activate()
{
    active = true;
    if (sequence == 0)
        sequence = static_cast<uint32_t>(std::time(nullptr)) ^ static_cast<uint32_t>(::getpid() << 16);
}

bool Journal::BeforeWrite(int id, XFile& file, int32_t offset, int32_t length)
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
        const int64_t existed = lengths[id] == kAbsent ? 0 : lengths[id];
        const int64_t end = std::min<int64_t>(int64_t{offset} + length, existed);
        if (offset >= end || SaveOld(id, file, offset, static_cast<int32_t>(end)))
            return true;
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
        fd = common::openRegularFile(NativeJournal().c_str(), O_RDWR | O_CREAT, 0666);
        if (fd < 0) {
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

// Keeps the old bytes of the parts of [from, to) that this commit has not
// kept yet.
bool Journal::SaveOld(int id, XFile& file, int32_t from, int32_t to)
{
    std::map<int32_t, int32_t>& kept = saved[id];
    auto next = kept.upper_bound(from);
    if (next != kept.begin() && std::prev(next)->second > from)
        --next;
    int32_t at = from;
    while (at < to) {
        const int32_t gapEnd = next == kept.end() ? to : std::min(to, next->first);
        if (at < gapEnd) {
            buffer.resize(static_cast<size_t>(gapEnd - at));
            if (!file.SeekTo(at) || !file.ReadExact(buffer.data(), gapEnd - at)
                || !WriteEntry(id, at, buffer.data(), gapEnd - at))
                return false;
        }
        if (next == kept.end())
            break;
        at = std::max(at, next->second);
        ++next;
    }
    // Merge [from, to) into the kept ranges.
    int32_t start = from;
    int32_t end = to;
    auto first = kept.upper_bound(from);
    if (first != kept.begin() && std::prev(first)->second >= from)
        --first;
    auto last = first;
    while (last != kept.end() && last->first <= to) {
        start = std::min(start, last->first);
        end = std::max(end, last->second);
        ++last;
    }
    kept.erase(first, last);
    kept.emplace(start, end);
    return true;
}

bool Journal::WriteEntry(int id, int32_t offset, const uint8_t* bytes, int32_t length)
{
    const tagJournalEntry head{static_cast<uint32_t>(id), static_cast<uint32_t>(offset),
                               static_cast<uint32_t>(length)};
    const uint32_t crc = EntryCrc(sequence, head, bytes);
    std::vector<uint8_t> entry(sizeof head + static_cast<size_t>(length) + sizeof crc);
    std::memcpy(entry.data(), &head, sizeof head);
    std::memcpy(entry.data() + sizeof head, bytes, static_cast<size_t>(length));
    std::memcpy(entry.data() + sizeof head + length, &crc, sizeof crc);
    if (!SeamWriteAt(fd, entry.data(), entry.size(), journalEnd)) {
        ZANDOR_FAIL();
        return false;
    }
    journalEnd += static_cast<int64_t>(entry.size());
    return true;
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
    for (auto& kept : saved)
        kept.clear();
}

// Undoes the failed commit from its own journal, as an open after a kill
// would, and retires the journal. A commit whose first write never began
// has nothing to undo.
bool Journal::RollBack()
{
    if (!started)
        return true;
    std::vector<uint8_t> journal;
    tagJournalHeader header{};
    bool ok = ReadWhole(fd, journal) && journal.size() >= sizeof header;
    if (ok) {
        std::memcpy(&header, journal.data(), sizeof header);
        ok = std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.crc == HeaderCrc(header)
            && header.sequence == sequence;
    }
    std::vector<JournalRecord> entries;
    if (ok)
        entries = ReadEntries(journal, header.sequence);
    int64_t sizes[kPackFileCount];
    ok = ok && Fits(header, entries, sizes) && Undo(header, entries, sizes);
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
        ok = common::syncFolder(paths.FolderNative()) && ok;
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
