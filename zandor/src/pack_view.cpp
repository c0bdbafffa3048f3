/*
 * Presents each file of a pack at a length fixed at construction. The constructor also sorts the
 * entries of a journal to be undone into a list per file, and Read lays those old bytes over what
 * it gets from disk. The lists point into the journal, so it must outlive the view. Files are
 * opened at their first Read and stay open until the destructor.
 */
#include "pack_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "journal.h"
#include "pack_file_open.h"

namespace zandor {

bool PreadAll(int fd, void* buffer, size_t n, int64_t offset)
{
    auto* at = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        const ssize_t done = ::pread(fd, at, n, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before all bytes were read. That fails too, with the buffer
        // partly filled.
        if (done <= 0)
            return false;
        at += done;
        n -= static_cast<size_t>(done);
        offset += done;
    }
    return true;
}

PackView::PackView(const PackPaths& paths, const LeftJournal* left)
{
    std::fill(std::begin(fds), std::end(fds), -1);
    const bool undo = left && left->undo;
    for (int id = 0; id < kPackFileCount; ++id) {
        native[id] = paths.Native(id);
        // What is no plain file under a name is no file of the pack.
        struct stat info;
        // lstat does not follow a symbolic link, so a link counts as missing even when it leads to
        // a regular file.
        lengths[id] = ::lstat(native[id].c_str(), &info) == 0 && S_ISREG(info.st_mode) ? int64_t{info.st_size} : -1;
        if (undo)
            lengths[id] = left->header.lengths[id] == Journal::kAbsent ? -1 : int64_t{left->header.lengths[id]};
    }
    if (!undo)
        return;
    // The rollback writes the latest entry first: the earliest has the last
    // word.
    for (auto entry = left->entries.rbegin(); entry != left->entries.rend(); ++entry)
        overlays[entry->head.file].push_back(&*entry);
}

PackView::~PackView()
{
    for (int fd : fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool PackView::Read(int id, int64_t offset, void* buffer, size_t n)
{
    // A missing file has length -1, so even zero bytes at offset 0 are refused.
    if (offset < 0 || offset + static_cast<int64_t>(n) > lengths[id])
        return false;
    if (fds[id] < 0)
        fds[id] = OpenPackFile(native[id], O_RDONLY);
    if (fds[id] < 0 || !PreadAll(fds[id], buffer, n, offset))
        return false;
    for (const JournalRecord* entry : overlays[id]) {
        // Only the overlap is copied: for 10 bytes read at 100 and an entry of 8 at 96, from is
        // 100 and to is 104, so the entry's last 4 bytes land at the buffer's start.
        const int64_t from = std::max<int64_t>(offset, entry->head.offset);
        const int64_t to = std::min<int64_t>(offset + static_cast<int64_t>(n),
                                             int64_t{entry->head.offset} + entry->head.length);
        if (from < to)
            std::memcpy(static_cast<uint8_t*>(buffer) + (from - offset), entry->bytes + (from - entry->head.offset),
                        static_cast<size_t>(to - from));
    }
    return true;
}

} // namespace zandor
