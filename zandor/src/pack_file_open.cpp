#include "pack_file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <baslo/baslo.h>
#include <common/regular_file.h>
#include <hh/xfile.h>

#include "messages.h"
#include "report.h"
#include "write_rights.h"

namespace zandor {

bool NameTaken(const std::string& nativePath)
{
    struct stat info;
    return ::lstat(nativePath.c_str(), &info) == 0;
}

const char* StrangerAt(const std::string& nativePath)
{
    struct stat info;
    if (::lstat(nativePath.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return nullptr;
    if (S_ISLNK(info.st_mode))
        return messages::kSymbolicLink.c_str();
    if (S_ISDIR(info.st_mode))
        return messages::kFolder.c_str();
    if (S_ISFIFO(info.st_mode))
        return messages::kFifo.c_str();
    return messages::kSpecialFile.c_str();
}

bool RefuseStranger(const std::string& name, const std::string& nativePath)
{
    const char* stranger = StrangerAt(nativePath);
    if (!stranger)
        return true;
    ZANDOR_DEFECT(messages::kNotAFile.c_str(), name.c_str(), stranger);
    return false;
}

namespace {

// The sticky bit holds back neither root nor the file's or the folder's
// owner.
bool StickyKeeps(const struct stat& file, const struct stat& folder)
{
    const uid_t me = ::geteuid();
    return (folder.st_mode & S_ISVTX) != 0 && me != 0 && file.st_uid != me && folder.st_uid != me;
}

} // namespace

bool LeftByAnother(const struct stat& file, const std::string& folderNativePath, const std::string& mainNativePath,
                   Taking taking)
{
    // The caller's own file: its user may write the pack, as the open found.
    struct stat folder, main;
    const uid_t me = ::geteuid();
    if (::stat(folderNativePath.c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0 || file.st_uid == me)
        return false;
    // What its maker could not have written into the pack is none of it,
    // whoever may take the file away. The main file's owner may give itself
    // the write bit at any time: a pack it made read-only stays its own.
    if (::lstat(mainNativePath.c_str(), &main) != 0 ||
        (file.st_uid != main.st_uid && !CouldHaveWritten(file.st_uid, main)))
        return true;
    // A file the open deletes once read must be one it can take away again.
    return taking == Taking::kReadAndDelete && file.st_uid != main.st_uid && StickyKeeps(file, folder);
}

bool MayTakeAway(const struct stat& file, const std::string& folderNativePath)
{
    struct stat folder;
    return ::stat(folderNativePath.c_str(), &folder) == 0 &&
           ::faccessat(AT_FDCWD, folderNativePath.c_str(), W_OK | X_OK, AT_EACCESS) == 0 && !StickyKeeps(file, folder);
}

int OpenPackFile(const std::string& nativePath, int flags)
{
    return common::openRegularFile(nativePath.c_str(), flags | O_NOFOLLOW, 0666);
}

int OpenPackFile(XFile& file, const std::string& nativePath, bool make)
{
    struct stat named;
    if (::lstat(nativePath.c_str(), &named) != 0) {
        const int made = make && errno == ENOENT ? OpenPackFile(nativePath, O_RDWR | O_CREAT) : -1;
        const bool examined = made >= 0 && ::fstat(made, &named) == 0;
        if (made >= 0)
            ::close(made);
        if (!examined)
            return 0;
    } else if (!S_ISREG(named.st_mode)) {
        return 0;
    }
    // The file opened by name must be the one examined: a link put under
    // the name since may lead the open elsewhere, and that file is let go
    // before a byte moves.
    if (!file.Open(nativePath.c_str(), BASLO_O_BINARY | BASLO_O_RDWR))
        return 0;
    struct stat opened;
    if (::fstat(file.GetHandle(), &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
        return 1;
    file.Close();
    return 0;
}

} // namespace zandor
