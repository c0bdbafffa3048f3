#include "scan_copy.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include <common/ascii.h>
#include <common/file_copy.h>
#include <common/replace_file.h>

#include "pack_paths.h"

namespace zandor {

namespace {

PlacingSeam* gSeam = nullptr;

// A drive path's folders are made as the standard services make them for
// a file copied there.
void MakeDriveFolders(const std::string& enginePath, const std::string& nativePath)
{
    if (enginePath.size() < 2 || !common::asciiIsAlpha(enginePath[0]) || enginePath[1] != ':')
        return;
    std::error_code error;
    std::filesystem::create_directories(common::folderOf(nativePath), error);
}

// The result of `call`, or -1 with `lacking` as errno where the seam has
// the file system lack the way.
template <typename Call>
int Try(PlacingWay way, int lacking, Call call)
{
    if (gSeam && gSeam->Lacks(way)) {
        errno = lacking;
        return -1;
    }
    return call();
}

// What a file system answers for a way it does not offer (EPERM: links
// on some shares and on FAT).
bool Lacked(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// A name that anything stands under (O_EXCL and both ways of placing never
// follow a link there) is taken; any other refusal is a failure.
ScanCopy::Placing Refused(int error)
{
    return error == EEXIST ? ScanCopy::Placing::kTaken : ScanCopy::Placing::kFailed;
}

} // namespace

ScanCopy::~ScanCopy()
{
    if (!temporary.empty() && TemporaryIsOurs())
        ::unlink(temporary.c_str());
    if (copy >= 0)
        ::close(copy);
}

ScanCopy::Placing ScanCopy::PlaceAs(const std::string& to)
{
    const std::string native = NativePath(to.c_str());
    if (native.empty())
        return Placing::kFailed;
    if (temporary.empty()) {
        MakeDriveFolders(to, native);
        if (!Write(native))
            return Placing::kFailed;
    }
    if (gSeam)
        gSeam->BeforePlacing(native);
    // Whoever may write the folder may have put something else under the
    // temporary name; only the copy itself is given a name.
    if (!TemporaryIsOurs())
        return Placing::kFailed;
    if (gSeam)
        gSeam->Looked(temporary);
    return Place(native);
}

// The copy stays open until it is given up, so that its inode cannot be
// another file's meanwhile.
bool ScanCopy::Write(const std::string& beside)
{
    if (::fstat(scan, &source) != 0)
        return false;
    // Born with no more access than the scan allows.
    copy = common::createTemporaryFile(beside, source.st_mode & 0777, temporary);
    if (copy < 0) {
        temporary.clear();
        return false;
    }
    if (!common::copyOpenFile(scan, source, copy) || ::fsync(copy) != 0) {
        ::unlink(temporary.c_str());
        temporary.clear();
        ::close(std::exchange(copy, -1));
        return false;
    }
    return true;
}

ScanCopy::Placing ScanCopy::Place(const std::string& nativePath)
{
    const char* from = temporary.c_str();
    const char* to = nativePath.c_str();
    const auto renamed = [&] { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); };
    // Both ways give the name to what stands under the temporary one, which
    // another may swap after the last look: the copy is placed only where
    // the name then stands for it.
    if (Try(PlacingWay::kRenameNoReplace, EINVAL, renamed) == 0) {
        temporary.clear();
        if (!common::placedFileIs(nativePath, copy))
            return Placing::kFailed;
        Placed(nativePath);
        return Placing::kPlaced;
    }
    if (!Lacked(errno))
        return Refused(errno);
    if (Try(PlacingWay::kLink, EPERM, [&] { return ::link(from, to); }) == 0) {
        if (!common::placedFileIs(nativePath, copy))
            return Placing::kFailed;
        Placed(nativePath);
        return Placing::kPlaced;
    }
    if (!Lacked(errno))
        return Refused(errno);
    return WriteExclusively(nativePath);
}

ScanCopy::Placing ScanCopy::WriteExclusively(const std::string& nativePath)
{
    const int fd = ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, source.st_mode & 0777);
    if (fd < 0)
        return Refused(errno);
    const bool written = common::copyOpenFile(scan, source, fd) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        // The name was made here a moment ago: it is the copy's own.
        ::unlink(nativePath.c_str());
        return Placing::kFailed;
    }
    Placed(nativePath);
    return Placing::kPlaced;
}

// The temporary name goes, where it still names the copy, and the folder's
// entries are flushed so that the name lasts.
void ScanCopy::Placed(const std::string& nativePath)
{
    if (!temporary.empty())
        ::unlink(temporary.c_str());
    temporary.clear();
    common::syncFolder(common::folderOf(nativePath));
}

bool ScanCopy::TemporaryIsOurs() const
{
    struct stat named;
    struct stat made;
    return ::lstat(temporary.c_str(), &named) == 0 && ::fstat(copy, &made) == 0 && named.st_dev == made.st_dev &&
           named.st_ino == made.st_ino;
}

void SetPlacingSeam(PlacingSeam* seam)
{
    gSeam = seam;
}

} // namespace zandor
