// File handles over open(2). A handle is the descriptor itself.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

#include <common/regular_file.h>

#include "baslo/baslo.h"
#include "open_flags.h"
#include "path_normalizer.h"

namespace {

// Every created file gets 0666 less the umask, whatever the caller passed:
// the callers pass 0, which would make a file nobody may open.
constexpr mode_t kCreateMode = 0666;

int32_t toPosition(off_t position)
{
    return position < 0 || position > INT32_MAX ? -1 : static_cast<int32_t>(position);
}

// read(2) and write(2) may move fewer bytes than asked for (a signal, a
// pipe); the callers take a short count for the end of the file, so keep
// going until the end or an error.
template <typename Transfer>
int transferAll(Transfer transfer, unsigned int count)
{
    if (count > INT_MAX)
        count = INT_MAX;
    unsigned int done = 0;
    while (done < count) {
        ssize_t n = transfer(done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done > 0 ? static_cast<int>(done) : -1;
        if (n == 0)
            break;
        done += static_cast<unsigned int>(n);
    }
    return static_cast<int>(done);
}

} // namespace

extern "C" {

int basloOpen(const char* path, int flags, int /*pmode*/)
{
    auto posixFlags = baslo::translateOpenFlags(flags);
    if (!posixFlags)
        return -1;
    auto use = (*posixFlags & O_CREAT) ? baslo::PathUse::Write : baslo::PathUse::Read;
    auto native = baslo::normalizeArgument(path, use);
    if (!native)
        return -1;
    // Every file the engine opens is read or written as bytes on disk: a
    // FIFO would stop the open (or the first read) for ever, a device would
    // never end, a folder reads nothing (the Windows run time refuses it
    // too). The first two are named on the console, since the callers' own
    // lines say only that the open failed.
    const int handle = common::openRegularFile(native->c_str(), *posixFlags, kCreateMode);
    if (handle < 0 && errno == EINVAL) {
        const common::FileKind kind = common::fileKindAt(native->c_str());
        if (kind != common::FileKind::Regular && kind != common::FileKind::Missing) {
            basloConsole("basloOpen: %s is a %s, not a regular file; not opened", native->c_str(),
                         common::fileKindName(kind));
            errno = EINVAL;
        }
    }
    return handle;
}

int basloClose(int handle)
{
    return ::close(handle) == 0 ? 0 : -1;
}

int basloRead(int handle, void* buffer, unsigned int count)
{
    if (!buffer && count > 0)
        return -1;
    auto* bytes = static_cast<char*>(buffer);
    return transferAll([&](unsigned int done, unsigned int left) { return ::read(handle, bytes + done, left); },
                       count);
}

int basloWrite(int handle, const void* buffer, unsigned int count)
{
    if (!buffer && count > 0)
        return -1;
    auto* bytes = static_cast<const char*>(buffer);
    return transferAll([&](unsigned int done, unsigned int left) { return ::write(handle, bytes + done, left); },
                       count);
}

int32_t basloTell(int handle)
{
    return toPosition(::lseek(handle, 0, SEEK_CUR));
}

int32_t basloSeek(int handle, int32_t offset, int origin)
{
    int whence;
    switch (origin) {
    case BASLO_SEEK_SET: whence = SEEK_SET; break;
    case BASLO_SEEK_CUR: whence = SEEK_CUR; break;
    case BASLO_SEEK_END: whence = SEEK_END; break;
    default: return -1;
    }
    return toPosition(::lseek(handle, offset, whence));
}

int32_t basloFileLength(int handle)
{
    struct stat info;
    if (::fstat(handle, &info) != 0)
        return -1;
    return toPosition(info.st_size);
}

} // extern "C"
