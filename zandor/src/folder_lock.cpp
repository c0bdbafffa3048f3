/*
 * Locks a folder through a descriptor that the object owns; fd is -1 again after a failure or a
 * release.
 */
#include "folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace zandor {

bool FolderLock::Acquire(const std::string& nativeFolder)
{
    if (fd >= 0)
        return true;
    fd = ::open(nativeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    while (::flock(fd, LOCK_EX) != 0) {
        // A signal only interrupts the wait, which then starts again.
        if (errno != EINTR) {
            Release();
            return false;
        }
    }
    return true;
}

void FolderLock::Release()
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace zandor
