#include "common/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace common {
namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name beside the target that no other writer in this or another process
// picks: O_EXCL settles any race that the pid and counter leave.
int createTemporary(const std::string& target, unsigned mode, std::string& temp)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool writeAll(int fd, const void* bytes, std::size_t count)
{
    auto* p = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t n = ::write(fd, p, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

int replaceFile(const std::string& target, const std::function<bool(int fd)>& write, ReplaceOptions options)
{
    if (target.empty())
        return EINVAL;
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;

    std::string temp;
    const int fd = createTemporary(target, options.newFileMode, temp);
    if (fd < 0)
        return errno;

    errno = 0;
    bool ok = write(fd);
    int error = ok ? 0 : (errno ? errno : EIO);
    if (ok && existed && ::fchmod(fd, old.st_mode & 07777) != 0)
        ok = false, error = errno;
    if (ok && ::fsync(fd) != 0)
        ok = false, error = errno;
    if (::close(fd) != 0 && ok)
        ok = false, error = errno;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0)
        ok = false, error = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        return error ? error : EIO;
    }
    // The new content is in place; a folder that cannot be flushed (some
    // file systems refuse fsync on folders) does not undo that.
    syncFolder(folderOf(target));
    return 0;
}

int replaceFile(const std::string& target, std::string_view bytes, ReplaceOptions options)
{
    return replaceFile(
        target, [&](int fd) { return writeAll(fd, bytes.data(), bytes.size()); }, options);
}

} // namespace common
