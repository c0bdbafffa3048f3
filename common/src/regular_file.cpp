#include "common/regular_file.h"

#include "common/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace common {
namespace {

FileKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    return FileKind::Other;
}

// The errno that names a refused kind.
int refusal(mode_t mode)
{
    return S_ISDIR(mode) ? EISDIR : EINVAL;
}

} // namespace

FileKind fileKindAt(const char* path)
{
    struct stat st {};
    if (!path || ::stat(path, &st) != 0)
        return FileKind::Missing;
    return kindOf(st.st_mode);
}

const char* fileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Missing: return "nothing";
    case FileKind::Regular: return "regular file";
    case FileKind::Folder: return "folder";
    case FileKind::Fifo: return "FIFO";
    case FileKind::Socket: return "socket";
    case FileKind::Device: return "device";
    case FileKind::Other: break;
    }
    return "special file";
}

int openRegularFile(const char* path, int flags, unsigned mode)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    // Refused by its name first, so a device is not even opened (opening
    // some has effects of its own).
    struct stat st {};
    if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = refusal(st.st_mode);
        return -1;
    }
    int fd;
    do
        fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(mode));
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A FIFO put there since, opened for writing with no reader.
        if (errno == ENXIO)
            errno = EINVAL;
        return -1;
    }
    // The name may have been given to something else between the two looks.
    struct stat opened {};
    const int error = ::fstat(fd, &opened) != 0 ? errno : S_ISREG(opened.st_mode) ? 0 : refusal(opened.st_mode);
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* openRegularFileForReading(const char* path)
{
    const int fd = openRegularFile(path, O_RDONLY);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

int readRegularFile(const char* path, std::string& bytes, std::size_t limit)
{
    bytes.clear();
    const Descriptor fd(openRegularFile(path, O_RDONLY));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
        return errno;
    if (static_cast<std::uintmax_t>(std::max<off_t>(st.st_size, 0)) > limit)
        return EFBIG;
    // The file may still grow while it is read: the limit holds all the same.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        const int error = got < 0 ? errno : static_cast<std::size_t>(got) > limit - bytes.size() ? EFBIG : 0;
        if (error != 0) {
            bytes.clear();
            return error;
        }
        if (got == 0)
            return 0;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace common
