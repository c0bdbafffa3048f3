/*
 * Carries out changes on disk as counted steps that a test can watch or cut short. Each operation
 * calls Step before it touches the file, and Done reports to the seam once the change succeeded.
 * Without a seam the steps are still counted. The counter and the seam pointer are shared by the
 * whole process.
 */
#include "write_seam.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <hh/xfile.h>

namespace zandor {

namespace {

WriteSeam* gSeam = nullptr;
uint64_t gSteps = 0;

// How many of `length` bytes the step may write.
int Step(int length)
{
    ++gSteps;
    if (!gSeam)
        return length;
    const int allowed = gSeam->Allow(gSteps, length);
    // The seam's answer is clamped to 0..length, so callers can use it directly as a byte count.
    return allowed < 0 ? 0 : allowed > length ? length : allowed;
}

bool PwriteAll(int fd, const uint8_t* bytes, std::size_t n, off_t offset)
{
    while (n > 0) {
        const ssize_t done = ::pwrite(fd, bytes, n, offset);
        // An interrupted call is retried within the same step, so the numbering does not depend on
        // signals.
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes += done;
        n -= static_cast<std::size_t>(done);
        offset += done;
    }
    return true;
}

// Tells the seam that the step made its change in full.
template <typename Result>
Result Done(Result made)
{
    if (gSeam && made)
        gSeam->After(gSteps);
    return made;
}

} // namespace

void SetWriteSeam(WriteSeam* seam)
{
    gSeam = seam;
}

uint64_t WriteStepCount()
{
    return gSteps;
}

int SeamWrite(XFile& file, const void* bytes, int n)
{
    const int allowed = Step(n);
    // Step gives less than n only when a seam is installed, so gSeam is not null in this branch.
    if (allowed < n) {
        file.WriteExact(bytes, allowed);
        gSeam->Torn(gSteps);
        return 0;
    }
    return Done(file.WriteExact(bytes, n));
}

bool SeamWriteAt(int fd, const void* bytes, std::size_t n, off_t offset)
{
    // The seam counts in int, so it is told of at most INT32_MAX bytes. If it allows them all, the
    // full n is written.
    const int length = n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
    const int allowed = Step(length);
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (allowed < length) {
        PwriteAll(fd, p, static_cast<std::size_t>(allowed), offset);
        gSeam->Torn(gSteps);
        return false;
    }
    return Done(PwriteAll(fd, p, n, offset));
}

bool SeamTruncate(int fd, off_t length)
{
    // A step of length 0 cannot be torn, so the result is ignored. The call still counts the step
    // and lets the seam act before the change.
    Step(0);
    while (::ftruncate(fd, length) != 0) {
        if (errno != EINTR)
            return false;
    }
    return Done(true);
}

bool SeamUnlink(const char* nativePath)
{
    Step(0);
    // A name that is already gone counts as deleted, so repeating a deletion succeeds.
    return Done(::unlink(nativePath) == 0 || errno == ENOENT);
}

bool SeamRename(const char* fromNativePath, const char* toNativePath)
{
    Step(0);
    return Done(::rename(fromNativePath, toNativePath) == 0);
}

} // namespace zandor
