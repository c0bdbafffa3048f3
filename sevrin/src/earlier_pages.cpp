#include "earlier_pages.h"

#include <baslo/baslo.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sevrin {

namespace {

// Read-only by its permission bits, for whoever asks: the HTML converter
// declines such a file for root too, where access() would call it writable,
// so root and any other user keep the same file.
bool IsProtected(const struct stat& file)
{
    return S_ISREG(file.st_mode) && (file.st_mode & 0222) == 0;
}

} // namespace

void TakeAwayEarlierPage(const std::string& path, const std::string& host)
{
    struct stat earlier {};
    if (::lstat(host.c_str(), &earlier) == 0) {
        if (S_ISDIR(earlier.st_mode))
            return;
        if (IsProtected(earlier)) {
            basloConsole("extended print: the earlier page file %s is read-only and stays", path.c_str());
            return;
        }
    }
    if (::unlink(host.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG)
        return;
    basloConsole("extended print: the earlier page file %s cannot be removed (errno %d)", path.c_str(), errno);
}

} // namespace sevrin
