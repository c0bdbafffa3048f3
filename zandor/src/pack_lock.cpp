#include "pack_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pack_file_open.h"

namespace zandor {

namespace {

// A lock not awaited is tried a few times. An awaited one is tried again
// as often as the holders before us delete the file, as every create does
// with its lock file when it ends; the bound keeps a file system whose
// files change identity under us from holding a create for ever.
constexpr int kAttempts = 3;
constexpr int kAwaitedAttempts = 1000;

int OpenToLock(const std::string& nativePath, PackLock::Make make)
{
    const int fd = OpenPackFile(nativePath, O_RDWR | (make == PackLock::kMake ? O_CREAT : 0));
    if (fd >= 0 || (errno != EACCES && errno != EROFS))
        return fd;
    return OpenPackFile(nativePath, O_RDONLY);
}

bool Lock(int fd, PackLock::Wait wait)
{
    const int operation = wait == PackLock::kWait ? LOCK_EX : LOCK_EX | LOCK_NB;
    int locked;
    while ((locked = ::flock(fd, operation)) != 0 && errno == EINTR) {
    }
    return locked == 0;
}

// The name itself, not what a link put there since would lead to.
bool IsFileAt(int fd, const std::string& nativePath)
{
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::lstat(nativePath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

PackLock::Result PackLock::Acquire(const std::string& nativePath, Wait wait, Make make)
{
    if (Held())
        return kLocked;
    const int attempts = wait == kWait ? kAwaitedAttempts : kAttempts;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const int candidate = OpenToLock(nativePath, make);
        if (candidate < 0)
            return errno == ENOENT ? kMissing : kFailed;
        if (!Lock(candidate, wait)) {
            const int error = errno;
            ::close(candidate);
            return error == EWOULDBLOCK ? kInUse : kFailed;
        }
        if (IsFileAt(candidate, nativePath)) {
            fd = candidate;
            return kLocked;
        }
        ::close(candidate);
    }
    return kFailed;
}

bool PackLock::HeldOn(const std::string& nativePath) const
{
    return Held() && IsFileAt(fd, nativePath);
}

void PackLock::Release()
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace zandor
