// Copying a file so that the destination is never seen half written.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <common/regular_file.h>
#include <common/replace_file.h>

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

private:
    int fd_;
};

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
        if (!common::writeAll(to, buffer, static_cast<size_t>(n)))
            return false;
    }
}

// Fills the new file: contents, then the source's permission bits and
// last-write time (a copy that looks newer than its source would be copied
// again by every synchronisation).
bool fillCopy(int source, const struct stat& info, int copy)
{
    struct timespec times[2] = {info.st_atim, info.st_mtim};
    return copyContents(source, copy) && ::fchmod(copy, info.st_mode & 0777) == 0
        && ::futimens(copy, times) == 0;
}

bool copyFile(const std::string& dest, const std::string& src)
{
    Descriptor source(common::openRegularFile(src.c_str(), O_RDONLY));
    struct stat info;
    if (source.get() < 0 || ::fstat(source.get(), &info) != 0)
        return false;
    // The copy is born with no more access than the source allows.
    const common::ReplaceOptions options{.newFileMode = static_cast<unsigned>(info.st_mode & 0777),
                                         .keepTargetMode = false};
    return common::replaceFile(dest, [&](int copy) { return fillCopy(source.get(), info, copy); }, options) == 0;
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
