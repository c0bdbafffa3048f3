#include "pack_file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <baslo/baslo.h>
#include <common/regular_file.h>
#include <hh/xfile.h>

#include "messages.h"
#include "report.h"

namespace zandor {

namespace {

bool SameFile(int a, int b)
{
    struct stat first, second;
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace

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

int OpenPackFile(const std::string& nativePath, int flags)
{
    return common::openRegularFile(nativePath.c_str(), flags | O_NOFOLLOW, 0666);
}

int OpenPackFile(XFile& file, const std::string& nativePath, bool make)
{
    const int checked = OpenPackFile(nativePath, O_RDWR | (make ? O_CREAT : 0));
    if (checked < 0)
        return 0;
    // The name may have been given to something else since the check: the
    // file opened by name is then let go before a byte moves.
    const bool opened = file.Open(nativePath.c_str(), BASLO_O_BINARY | BASLO_O_RDWR) != 0;
    const bool same = opened && SameFile(checked, file.GetHandle());
    ::close(checked);
    if (opened && !same)
        file.Close();
    return same ? 1 : 0;
}

} // namespace zandor
