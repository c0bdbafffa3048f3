#include "open_flags.h"

#include <fcntl.h>

#include "baslo/baslo.h"

namespace baslo {

namespace {

// Bits that only steer the run time's caching or line-end translation; the
// bytes of a file are the same without them.
constexpr int kIgnoredBits = BASLO_O_TEXT | BASLO_O_BINARY
    | 0x0010   // random access hint
    | 0x0020   // sequential access hint
    | 0x0080;  // not inherited by child processes: every handle here is close-on-exec

constexpr int kAccessMask = BASLO_O_WRONLY | BASLO_O_RDWR;

constexpr int kKnownBits = kAccessMask | BASLO_O_APPEND | BASLO_O_CREAT | BASLO_O_TRUNC
    | BASLO_O_EXCL | kIgnoredBits;

} // namespace

std::optional<int> translateOpenFlags(int windowsFlags)
{
    if ((windowsFlags & ~kKnownBits) != 0)
        return std::nullopt;

    int flags = O_CLOEXEC;
    switch (windowsFlags & kAccessMask) {
    case BASLO_O_RDONLY: flags |= O_RDONLY; break;
    case BASLO_O_WRONLY: flags |= O_WRONLY; break;
    case BASLO_O_RDWR: flags |= O_RDWR; break;
    default: return std::nullopt;
    }
    if (windowsFlags & BASLO_O_APPEND)
        flags |= O_APPEND;
    if (windowsFlags & BASLO_O_CREAT)
        flags |= O_CREAT;
    if (windowsFlags & BASLO_O_TRUNC)
        flags |= O_TRUNC;
    if (windowsFlags & BASLO_O_EXCL)
        flags |= O_EXCL;
    return flags;
}

} // namespace baslo
