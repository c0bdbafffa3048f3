// The checks an open makes before it writes, on the pack's files as the
// rollback of a journal left behind will leave them, and what a create that
// did not end leaves.

#include "pack_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <common/regular_file.h>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "journal.h"
#include "messages.h"
#include "pack_files.h"
#include "pack_paths.h"
#include "pack_records.h"
#include "report.h"
#include "xrecfile.h"
#include "xtxtheap.h"

namespace zandor {

namespace {

// Text heap entries read at a time.
constexpr int64_t kEntriesRead = 4096;

// $00 to $09, then $11 and $12 of an extended pack.
std::vector<int> RecordFileIds(bool extended)
{
    std::vector<int> ids;
    for (int nn = 0; nn <= 12; ++nn) {
        if (nn <= 9 || (extended && nn >= 11))
            ids.push_back(RecordFileId(nn));
    }
    return ids;
}

bool PreadAll(int fd, void* buffer, size_t n, int64_t offset)
{
    auto* at = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        const ssize_t done = ::pread(fd, at, n, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        at += done;
        n -= static_cast<size_t>(done);
        offset += done;
    }
    return true;
}

// A pack's files as the rollback of `left` will leave them, read without
// writing: each file at the length the journal recorded, with the old bytes
// of its entries over what it holds now.
class PackView {
public:
    PackView(const PackPaths& paths, const LeftJournal& left)
    {
        std::fill(std::begin(fds), std::end(fds), -1);
        for (int id = 0; id < kPackFileCount; ++id) {
            native[id] = paths.Native(id);
            struct stat info;
            lengths[id] = ::stat(native[id].c_str(), &info) == 0 ? int64_t{info.st_size} : -1;
            if (left.undo)
                lengths[id] = left.header.lengths[id] == Journal::kAbsent ? -1 : int64_t{left.header.lengths[id]};
        }
        // The rollback writes the latest entry first: the earliest has the
        // last word.
        for (auto entry = left.entries.rbegin(); left.undo && entry != left.entries.rend(); ++entry)
            overlays[entry->head.file].push_back(&*entry);
    }
    ~PackView()
    {
        for (int fd : fds) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    PackView(const PackView&) = delete;
    PackView& operator=(const PackView&) = delete;

    // -1 for a missing file.
    int64_t Length(int id) const { return lengths[id]; }

    // `n` bytes from `offset`, all inside the file.
    bool Read(int id, int64_t offset, void* buffer, size_t n)
    {
        if (offset < 0 || offset + static_cast<int64_t>(n) > lengths[id])
            return false;
        if (fds[id] < 0)
            fds[id] = common::openRegularFile(native[id].c_str(), O_RDONLY);
        if (fds[id] < 0 || !PreadAll(fds[id], buffer, n, offset))
            return false;
        for (const JournalRecord* entry : overlays[id]) {
            const int64_t from = std::max<int64_t>(offset, entry->head.offset);
            const int64_t to = std::min<int64_t>(offset + static_cast<int64_t>(n),
                                                 int64_t{entry->head.offset} + entry->head.length);
            if (from < to)
                std::memcpy(static_cast<uint8_t*>(buffer) + (from - offset), entry->bytes + (from - entry->head.offset),
                            static_cast<size_t>(to - from));
        }
        return true;
    }

private:
    std::string native[kPackFileCount];
    int64_t lengths[kPackFileCount] = {};
    int fds[kPackFileCount];
    std::vector<const JournalRecord*> overlays[kPackFileCount];
};

class PackCheck {
public:
    PackCheck(const PackPaths& paths, const LeftJournal& left) : paths(paths), view(paths, left) {}

    bool Run(bool extended) { return MainFile() && RecordFiles(extended) && Texts() && EmptyOnlyWhenNew(); }

private:
    bool Defect(int id, const char* what)
    {
        ZANDOR_DEFECT("%s: %s", paths.Name(id).c_str(), what);
        return false;
    }

    bool MainFile()
    {
        if (view.Length(kMainFileId) < 0)
            return Defect(kMainFileId, messages::kMissing.c_str());
        if (!view.Read(kMainFileId, 0, &header, sizeof header))
            return Defect(kMainFileId, messages::kShort.c_str());
        if (header.descr.version != kFormatVersion)
            return Defect(kMainFileId, messages::kVersion.c_str());
        return true;
    }

    bool RecordFiles(bool extended)
    {
        for (int id : RecordFileIds(extended)) {
            const int64_t length = view.Length(id);
            if (length < 0 && MayBeMissing(id))
                continue;
            if (length < 0)
                return Defect(id, messages::kMissing.c_str());
            if (length == 0) {
                empty = empty < 0 ? id : empty;
                continue;
            }
            tagXRecFileHeader stated{};
            if (!view.Read(id, 0, &stated, sizeof stated))
                return Defect(id, messages::kShort.c_str());
            if (const char* defect = RecordFileDefect(stated, length, RecordSizeOf(id)))
                return Defect(id, defect);
            headerSizes[id] = stated.hdrSize;
            records[id] = (length - stated.hdrSize) / RecordSizeOf(id);
        }
        return true;
    }

    // Every text of the heap inside the data file.
    bool Texts()
    {
        const int index = RecordFileId(9);
        const int64_t data = view.Length(kTextDataId);
        if (data < 0)
            return Defect(kTextDataId, messages::kMissing.c_str());
        std::vector<XTxtHeap::Entry> entries;
        for (int64_t first = 1; first <= records[index]; first += kEntriesRead) {
            entries.resize(static_cast<size_t>(std::min(kEntriesRead, records[index] - first + 1)));
            const int64_t offset = headerSizes[index] + (first - 1) * int64_t{sizeof(XTxtHeap::Entry)};
            if (!view.Read(index, offset, entries.data(), entries.size() * sizeof(XTxtHeap::Entry))) {
                ZANDOR_FAIL();
                return false;
            }
            for (size_t i = 0; i < entries.size(); ++i) {
                if (!entries[i].FitsIn(data)) {
                    ZANDOR_DEFECT(messages::kTextPastData.c_str(), paths.Name(kTextDataId).c_str(),
                                  static_cast<int>(first + static_cast<int64_t>(i)));
                    return false;
                }
            }
        }
        return true;
    }

    // A pack holds something once any of its files holds a record or a
    // text, or its header a chain or a counter.
    bool HoldsAnything() const
    {
        const uint32_t chainsAndCounters[] = {header.hFirstDoc,   header.hLastDoc,        header.hFirstPage,
                                              header.hLastPage,   header.nDocs,           header.nPages,
                                              header.nPagesNoDoc, header.hFirstFreeValue, header.hLastFreeValue,
                                              header.nDeletedPages};
        auto nonZero = [](int64_t n) { return n != 0; };
        return view.Length(kTextDataId) > 0 || std::any_of(std::begin(records), std::end(records), nonZero)
            || std::any_of(std::begin(chainsAndCounters), std::end(chainsAndCounters), nonZero);
    }

    bool EmptyOnlyWhenNew()
    {
        return empty < 0 || !HoldsAnything() || Defect(empty, messages::kEmptyInUsedPack.c_str());
    }

    const PackPaths& paths;
    PackView view;
    tagZandorPackHeader header{};
    int64_t headerSizes[kPackFileCount] = {};
    int64_t records[kPackFileCount] = {};
    int empty = -1; // the first empty record file
};

// What lies at `path` when it is at most `limit` bytes long, "" for no
// file; nothing for a longer file or one that cannot be read.
std::optional<std::string> SmallFile(const std::string& path, size_t limit)
{
    const int fd = common::openRegularFile(path.c_str(), O_RDONLY);
    if (fd < 0)
        return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
    std::optional<std::string> bytes;
    struct stat info;
    if (::fstat(fd, &info) == 0 && info.st_size >= 0 && static_cast<uint64_t>(info.st_size) <= limit) {
        bytes.emplace(static_cast<size_t>(info.st_size), '\0');
        if (!PreadAll(fd, bytes->data(), bytes->size(), 0))
            bytes.reset();
    }
    ::close(fd);
    return bytes;
}

// `bytes` hold the first part of the `size` bytes at `whole`, and no more.
bool IsPartOf(const std::optional<std::string>& bytes, const void* whole, size_t size)
{
    return bytes && bytes->size() <= size && std::memcmp(bytes->data(), whole, bytes->size()) == 0;
}

} // namespace

bool CheckPackFiles(const PackPaths& paths, const LeftJournal& left, bool extended)
{
    return PackCheck(paths, left).Run(extended);
}

bool IsUnfinishedPack(const PackPaths& paths, bool extended)
{
    tagZandorPackHeader fresh{};
    fresh.descr.version = kFormatVersion;
    if (!IsPartOf(SmallFile(paths.Native(kMainFileId), sizeof fresh - 1), &fresh, sizeof fresh))
        return false;
    for (int id : RecordFileIds(extended)) {
        const tagXRecFileHeader header = NewRecordFileHeader(RecordSizeOf(id));
        if (!IsPartOf(SmallFile(paths.Native(id), sizeof header), &header, sizeof header))
            return false;
    }
    auto nothingAt = [](const std::string& path) { return SmallFile(path, 0).has_value(); };
    return nothingAt(paths.Native(kTextDataId)) && nothingAt(paths.JournalNative());
}

} // namespace zandor
