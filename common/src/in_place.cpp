#include "in_place.h"

#include "file_identity.h"

#include "common/descriptor.h"
#include "common/file_copy.h"
#include "common/regular_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace common {
namespace {

// How long a writer waits for another writing the same file in place.
constexpr int kLockTries = 200;
constexpr useconds_t kLockPause = 25'000;

// Two writers writing one file in place at the same instant would mix
// their bytes: each holds the whole file while it writes, the later
// waiting a while for the earlier. The lock is advisory, and a file system
// that keeps none is written all the same.
int holdWhole(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET; // from 0, for no length: the whole file, however it grows
    for (int tries = 1;; ++tries) {
        if (::fcntl(fd, F_OFD_SETLK, &whole) == 0 || errno == ENOLCK || errno == EINVAL)
            return 0;
        if ((errno != EAGAIN && errno != EACCES && errno != EINTR) || tries == kLockTries)
            return errno;
        ::usleep(kLockPause);
    }
}

// Room for `size` bytes, the part beyond the old end reserved without
// changing the file's length, so that the old content stays whole where
// the room cannot be had. A file system that reserves nothing is written
// all the same.
int reserve(int fd, off_t size)
{
    if (size == 0)
        return 0;
    int reserved;
    do
        reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
    while (reserved != 0 && errno == EINTR);
    if (reserved == 0 || errno == EOPNOTSUPP || errno == ENOSYS)
        return 0;
    return errno;
}

} // namespace

int memoryFile()
{
    return ::memfd_create("replacement", MFD_CLOEXEC);
}

int writeInPlace(const std::string& target, const struct stat& looked, int content)
{
    struct stat made {};
    struct stat opened {};
    Descriptor file(openRegularFile(target.c_str(), O_WRONLY | O_NOFOLLOW));
    if (::fstat(content, &made) != 0 || file.get() < 0 || ::fstat(file.get(), &opened) != 0)
        return errno;
    if (!sameFile(opened, looked))
        return ESTALE;
    if (const int error = holdWhole(file.get()))
        return error;
    if (const int error = reserve(file.get(), made.st_size))
        return error;
    if (!copyBytes(content, file.get()) || ::ftruncate(file.get(), made.st_size) != 0 || ::fsync(file.get()) != 0)
        return errno;
    return ::close(file.release()) == 0 ? 0 : errno;
}

} // namespace common
