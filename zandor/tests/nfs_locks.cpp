// flock(2) of the test program, in place of the C library's: the program's
// own definition is the one every caller in the process binds to.

#include "nfs_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool gNfs = false;

bool OpenForWriting(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

} // namespace

extern "C" int flock(int fd, int operation) noexcept
{
    if (gNfs && (operation & LOCK_EX) != 0 && !OpenForWriting(fd)) {
        errno = EBADF;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

namespace zandor_testing {

NfsLocks::NfsLocks(bool on) : before(gNfs)
{
    gNfs = on;
}

NfsLocks::~NfsLocks()
{
    gNfs = before;
}

} // namespace zandor_testing
