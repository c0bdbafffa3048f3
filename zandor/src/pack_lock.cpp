#include "pack_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <common/regular_file.h>

namespace zandor {

namespace {

constexpr int kAttempts = 3;

} // namespace

PackLock::Result PackLock::Acquire(const std::string& nativePath)
{
    if (Held())
        return kLocked;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int candidate = common::openRegularFile(nativePath.c_str(), O_RDONLY);
        if (candidate < 0)
            return errno == ENOENT ? kMissing : kFailed;
        int locked;
        while ((locked = ::flock(candidate, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            const int error = errno;
            ::close(candidate);
            return error == EWOULDBLOCK ? kInUse : kFailed;
        }
        struct stat held, named;
        if (::fstat(candidate, &held) == 0 && ::stat(nativePath.c_str(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino) {
            fd = candidate;
            return kLocked;
        }
        // The holder before us deleted or replaced the file: lock what the
        // path names now.
        ::close(candidate);
    }
    return kFailed;
}

void PackLock::Release()
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace zandor
