// Copying a file so that the destination is never seen half written.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "baslo/baslo.h"
#include "guard.h"
#include "path_normalizer.h"

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool close()
    {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, const char* bytes, ssize_t count)
{
    while (count > 0) {
        ssize_t n = ::write(fd, bytes, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= n;
    }
    return true;
}

bool copyContents(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!writeAll(to, buffer, n))
            return false;
    }
}

// Fills the temporary file: contents, then the source's permission bits and
// last-write time (a copy that looks newer than its source would be copied
// again by every synchronisation).
bool fillCopy(int source, const struct stat& info, int copy)
{
    struct timespec times[2] = {info.st_atim, info.st_mtim};
    return copyContents(source, copy) && ::fchmod(copy, info.st_mode & 0777) == 0
        && ::futimens(copy, times) == 0 && ::fsync(copy) == 0;
}

bool copyFile(const std::string& dest, const std::string& src)
{
    Descriptor source(::open(src.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (source.get() < 0 || ::fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;

    std::filesystem::path folder = std::filesystem::path(dest).parent_path();
    std::string temp = ((folder.empty() ? std::filesystem::path(".") : folder) / ".baslo-copy-XXXXXX").string();
    Descriptor copy(::mkostemp(temp.data(), O_CLOEXEC));
    if (copy.get() < 0)
        return false;
    bool ok = fillCopy(source.get(), info, copy.get());
    ok = copy.close() && ok;
    ok = ok && ::rename(temp.c_str(), dest.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace

extern "C" int basloCopyFile(const char* dest, const char* src)
{
    auto nativeSrc = baslo::normalizeArgument(src);
    auto nativeDest = baslo::normalizeArgument(dest, baslo::PathUse::Write);
    if (!nativeSrc || !nativeDest || nativeDest->empty())
        return 0;
    return baslo::guarded(0, [&] { return copyFile(*nativeDest, *nativeSrc) ? 1 : 0; });
}
