#include "common/file_copy.h"

#include "common/descriptor.h"
#include "common/regular_file.h"
#include "common/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace common {

bool copyBytes(int source, int copy)
{
    char buffer[64 * 1024];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(source, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!writeAll(copy, buffer, static_cast<size_t>(n)))
            return false;
        at += n;
    }
    return true;
}

bool copyOpenFile(int source, const struct stat& info, int copy)
{
    if (!copyBytes(source, copy))
        return false;
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    return ::fchmod(copy, info.st_mode & 0777) == 0 && ::futimens(copy, times) == 0;
}

bool copyFile(const std::string& target, const std::string& source)
{
    Descriptor from(openRegularFile(source.c_str(), O_RDONLY));
    struct stat info;
    if (from.get() < 0 || ::fstat(from.get(), &info) != 0)
        return false;
    const ReplaceOptions options{.newFileMode = static_cast<unsigned>(info.st_mode & 0777), .keepTargetMode = false};
    const auto fill = [&](int copy) { return copyOpenFile(from.get(), info, copy); };
    return replaceFile(target, fill, options) == 0;
}

} // namespace common
