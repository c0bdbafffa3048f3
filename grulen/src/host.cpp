#include "host.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace grulen::detail {
namespace {

int posixOpen(const char* path, OpenHow how)
{
    int flags = O_CLOEXEC;
    switch (how) {
    case OpenHow::ReadOnly: flags |= O_RDONLY; break;
    case OpenHow::WriteTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenHow::ReadWriteKeep: flags |= O_RDWR | O_CREAT; break;
    case OpenHow::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case OpenHow::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    }
    return ::open(nativePath(path).c_str(), flags, 0666);
}

int posixClose(int handle)
{
    return ::close(handle) == 0 ? 0 : -1;
}

// read(2) and write(2) may stop early on a signal or a pipe; go on until the
// count is reached, the file ends or an error stops us.
int posixRead(int handle, void* buffer, unsigned count)
{
    unsigned done = 0;
    while (done < count) {
        const ssize_t n = ::read(handle, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done ? int(done) : -1;
        if (n == 0)
            break;
        done += unsigned(n);
    }
    return int(done);
}

int posixWrite(int handle, const void* buffer, unsigned count)
{
    unsigned done = 0;
    while (done < count) {
        const ssize_t n = ::write(handle, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return done ? int(done) : -1;
        done += unsigned(n);
    }
    return int(done);
}

int32_t narrowPosition(off_t position)
{
    return position < 0 || position > INT32_MAX ? -1 : int32_t(position);
}

int32_t posixSeek(int handle, int32_t offset, int origin)
{
    if (origin < 0 || origin > 2)
        return -1;
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    return narrowPosition(::lseek(handle, offset, kWhence[origin]));
}

int32_t posixLength(int handle)
{
    struct stat st;
    return ::fstat(handle, &st) == 0 ? narrowPosition(st.st_size) : -1;
}

} // namespace

FileServices& fileServices()
{
    static FileServices services{posixOpen, posixClose, posixRead, posixWrite, posixSeek, posixLength};
    return services;
}

std::string nativePath(const char* name)
{
    std::string path = name ? name : "";
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::string homeDirectory()
{
    std::string home;
    if (const char* env = std::getenv("BASLO_HOME"); env && *env) {
        home = env;
    } else {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec)
            return {};
        home = (exe.parent_path() / "data").string();
    }
    if (home.back() != '/')
        home += '/';
    return home;
}

int removeFile(const char* name)
{
    return ::unlink(nativePath(name).c_str()) == 0 ? 0 : -1;
}

int renameFile(const char* from, const char* to)
{
    return ::rename(nativePath(from).c_str(), nativePath(to).c_str()) == 0 ? 0 : -1;
}

bool sameFile(const char* first, const char* second)
{
    struct stat a, b;
    if (::stat(nativePath(first).c_str(), &a) != 0 || ::stat(nativePath(second).c_str(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace grulen::detail
