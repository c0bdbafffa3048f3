/*
 * Opens a scan for reading and compares it with a file already placed. The constructor ends with
 * either a descriptor or a refusal text made from errno. Comparison and copying then work on that
 * descriptor, so they read the file that was opened even if its name has since come to mean
 * another.
 */
#include "image_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <common/regular_file.h>

#include "messages.h"
#include "pack_file_open.h"
#include "pack_paths.h"
#include "pack_view.h"

namespace zandor {

namespace {

// What stands under the name instead of a plain file, its links followed.
const char* KindAt(const std::string& nativePath)
{
    // The name is looked at again after the open has failed, so the kind reported is the one found
    // now; all but folders and FIFOs share the last text.
    switch (common::fileKindAt(nativePath.c_str())) {
    case common::FileKind::Folder: return messages::kFolder.c_str();
    case common::FileKind::Fifo: return messages::kFifo.c_str();
    default: return messages::kSpecialFile.c_str();
    }
}

// Why the scan under the name did not open, from the open's errno.
std::string WhyNotOpened(const std::string& nativePath, int error)
{
    struct stat named;
    switch (error) {
    case ENOENT:
        // ENOENT also comes from a link whose target is missing; lstat examines the link itself
        // and so tells the two apart.
        return ::lstat(nativePath.c_str(), &named) == 0 && S_ISLNK(named.st_mode) ? messages::kLinkToNothing.c_str()
                                                                                  : messages::kMissing.c_str();
    case ELOOP: return messages::kLinkLoop.c_str();
    case EACCES: return messages::kNoReadAccess.c_str();
    case EISDIR:
    case EINVAL: {
        char text[256];
        std::snprintf(text, sizeof text, messages::kNotAPlainFile.c_str(), KindAt(nativePath));
        return text;
    }
    default: return messages::kCannotOpen.c_str();
    }
}

} // namespace

SourceScan::SourceScan(const std::string& enginePath)
{
    const std::string native = NativePath(enginePath.c_str());
    fd = common::openRegularFile(native.c_str(), O_RDONLY);
    // errno must still be the one the open left, so no other call may come between.
    if (fd < 0)
        refusal = WhyNotOpened(native, errno);
}

SourceScan::~SourceScan()
{
    if (fd >= 0)
        ::close(fd);
}

bool SourceScan::SameBytesAs(const std::string& placed) const
{
    const int other = fd < 0 ? -1 : OpenPackFile(NativePath(placed.c_str()), O_RDONLY);
    if (other < 0)
        return false;
    struct stat mine, theirs;
    // Different sizes settle the matter before a byte is read; two empty files are the same
    // without entering the loop.
    bool same = ::fstat(fd, &mine) == 0 && ::fstat(other, &theirs) == 0 && mine.st_size == theirs.st_size;
    char one[16 * 1024], two[16 * 1024];
    for (off_t at = 0; same && at < mine.st_size; at += static_cast<off_t>(sizeof one)) {
        // The last block is what remains: 40000 bytes are read as 16384, 16384 and 7232.
        const size_t n = static_cast<size_t>(std::min<off_t>(sizeof one, mine.st_size - at));
        // A failed read counts as a difference and ends the loop.
        same = PreadAll(fd, one, n, at) && PreadAll(other, two, n, at) && std::memcmp(one, two, n) == 0;
    }
    ::close(other);
    return same;
}

bool ImageNameTaken(const std::string& enginePath)
{
    return NameTaken(NativePath(enginePath.c_str()));
}

} // namespace zandor
