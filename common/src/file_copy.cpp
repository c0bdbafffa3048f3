#include "common/file_copy.h"

#include "common/replace_file.h"

#include <unistd.h>

#include <cerrno>

namespace common {

bool copyOpenFile(int source, const struct stat& info, int copy)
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
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    return ::fchmod(copy, info.st_mode & 0777) == 0 && ::futimens(copy, times) == 0;
}

} // namespace common
