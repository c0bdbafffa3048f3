// The checks an open makes before it writes, on the pack's files as the
// rollback of a journal left behind will leave them, and what a create that
// did not end leaves.

#include "pack_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "journal.h"
#include "messages.h"
#include "pack_cross_check.h"
#include "pack_file_open.h"
#include "pack_files.h"
#include "pack_paths.h"
#include "pack_records.h"
#include "pack_view.h"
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

// The checks of one view of the pack's files; the first defect found is
// kept as the line that reports it.
class PackCheck {
public:
    PackCheck(const PackPaths& paths, const LeftJournal* left) : paths(paths), view(paths, left) {}

    std::string FirstDefect(bool extended)
    {
        const bool sound = MainFile() && RecordFiles(extended) && Texts() && EmptyOnlyWhenNew()
            && NoDisagreement(extended);
        return sound ? std::string() : defect;
    }

private:
    bool Defect(int id, const char* what)
    {
        defect = paths.Name(id) + ": " + what;
        return false;
    }
    // A line of `format`, which names a file and then a text's handle.
    bool Defect(const char* format, const std::string& file, int64_t text)
    {
        char line[512];
        std::snprintf(line, sizeof line, format, file.c_str(), static_cast<unsigned>(text));
        defect = line;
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
            shapes.present[id] = true;
            if (length == 0) {
                empty = empty < 0 ? id : empty;
                continue;
            }
            tagXRecFileHeader stated{};
            if (!view.Read(id, 0, &stated, sizeof stated))
                return Defect(id, messages::kShort.c_str());
            if (const char* wrong = RecordFileDefect(stated, length, RecordSizeOf(id)))
                return Defect(id, wrong);
            shapes.headerSize[id] = stated.hdrSize;
            shapes.count[id] = (length - stated.hdrSize) / RecordSizeOf(id);
        }
        return true;
    }

    // Every text of the heap inside the data file, after the text before
    // it: the heap appends each new text at the end of its data and never
    // moves one or lets it grow in place, so no write makes texts overlap
    // or run backwards.
    bool Texts()
    {
        const int index = RecordFileId(9);
        const int64_t data = view.Length(kTextDataId);
        if (data < 0)
            return Defect(kTextDataId, messages::kMissing.c_str());
        int64_t end = 0; // of the text before
        std::vector<XTxtHeap::Entry> entries;
        for (int64_t first = 1; first <= shapes.count[index]; first += kEntriesRead) {
            entries.resize(static_cast<size_t>(std::min(kEntriesRead, shapes.count[index] - first + 1)));
            const int64_t offset = shapes.headerSize[index] + (first - 1) * int64_t{sizeof(XTxtHeap::Entry)};
            if (!view.Read(index, offset, entries.data(), entries.size() * sizeof(XTxtHeap::Entry)))
                return Defect(index, messages::kCannotOpen.c_str());
            for (size_t i = 0; i < entries.size(); ++i) {
                const int64_t n = first + static_cast<int64_t>(i);
                // A text is 1 to 4095 bytes: no write makes an entry of none.
                if (entries[i].GetLen() == 0)
                    return Defect(messages::kNoWriteMakes.c_str(), paths.Name(index), n);
                if (!entries[i].FitsIn(data))
                    return Defect(messages::kTextPastData.c_str(), paths.Name(kTextDataId), n);
                if (entries[i].offset < end)
                    return Defect(messages::kNoWriteMakes.c_str(), paths.Name(index), n);
                end = int64_t{entries[i].offset} + entries[i].GetLen();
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
        return view.Length(kTextDataId) > 0 || std::any_of(std::begin(shapes.count), std::end(shapes.count), nonZero)
            || std::any_of(std::begin(chainsAndCounters), std::end(chainsAndCounters), nonZero);
    }

    bool EmptyOnlyWhenNew()
    {
        return empty < 0 || !HoldsAnything() || Defect(empty, messages::kEmptyInUsedPack.c_str());
    }

    bool NoDisagreement(bool extended)
    {
        defect = CrossCheckPack(view, paths, header, shapes, extended);
        return defect.empty();
    }

    const PackPaths& paths;
    PackView view;
    tagZandorPackHeader header{};
    RecordFileShapes shapes;
    int empty = -1; // the first empty record file
    std::string defect;
};

// What lies at `path` when it is at most `limit` bytes long, "" for no
// file; nothing for a longer file or one that cannot be read.
std::optional<std::string> SmallFile(const std::string& path, size_t limit)
{
    const int fd = OpenPackFile(path, O_RDONLY);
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
    const std::string defect = PackCheck(paths, &left).FirstDefect(extended);
    if (defect.empty())
        return true;
    ZANDOR_DEFECT("%s", defect.c_str());
    // Files that agree as they are, and would not once the journal's commit
    // were undone, are not the files that commit was made on.
    if (left.undo && PackCheck(paths, nullptr).FirstDefect(extended).empty())
        ZANDOR_DEFECT("%s: %s", paths.JournalName().c_str(), messages::kJournalNotOfThisState.c_str());
    return false;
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
