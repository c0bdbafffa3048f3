/*
 * Wraps one file descriptor in an object that is either open or closed, with `openFlag` deciding
 * which. The open calls go through Open, which checks and normalises the path before it touches
 * the object's state, so a failed open leaves the object closed. Reads go through ReadSome, and
 * Close returns the object to a state in which it can be opened again.
 */
#include "raw_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <baslo/baslo.h>
#include <common/regular_file.h>
#include <common/replace_file.h>

namespace {

// The normalised form of `path`, false when it does not fit.
bool SystemPath(const char* path, char (&out)[BASLO_FIND_BUFFER])
{
    return basloNormalizePath(path, out, sizeof(out)) >= 0;
}

// Loops because one read may deliver fewer bytes than asked. A result below `count` therefore
// means the end of the file, and -1 an error, even if some bytes had arrived before it.
int64_t ReadSome(int handle, void* buffer, size_t count)
{
    size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t got = ::read(handle, bytes + done, count - done);
        // A signal that interrupts the call is no error, so this test must precede the general
        // one.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

} // namespace

CRawFile::~CRawFile()
{
    Close();
}

int CRawFile::Open(const char* name, int mode)
{
    // Opening over an open descriptor would lose it without closing it.
    if (openFlag || !name)
        return -1;
    const size_t length = std::strlen(name);
    if (length < 1 || length >= kPathSize)
        return -1;
    char system[BASLO_FIND_BUFFER];
    if (!SystemPath(name, system))
        return -1;
    const int fd = common::openRegularFile(system, mode);
    if (fd < 0)
        return -1;
    handle = fd;
    // Keeps the caller's spelling, not the normalised path, which is why both kinds of slash are
    // looked for below.
    std::memcpy(path, name, length + 1);
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    // The later separator wins: "dir\sub/list.txt" gives "list.txt". The result points into
    // `path`, so it lasts only until Close.
    const char* last = slash > backslash ? slash : backslash;
    fileName = last ? last + 1 : path;
    openFlag = 1;
    return 0;
}

int CRawFile::OpenRead(const char* name)
{
    return Open(name, O_RDONLY);
}

int CRawFile::OpenReadWrite(const char* name)
{
    return Open(name, O_RDWR);
}

int CRawFile::CreateFile(const char* name)
{
    // These tests repeat those of Open because they must come before replaceFile: otherwise a call
    // that Open refuses would already have emptied the existing file.
    if (openFlag || !name || std::strlen(name) < 1 || std::strlen(name) >= kPathSize)
        return -1;
    char system[BASLO_FIND_BUFFER];
    if (!SystemPath(name, system) || common::replaceFile(system, std::string_view()) != 0)
        return -1;
    return OpenReadWrite(name);
}

int CRawFile::Close()
{
    if (!openFlag)
        return 0;
    // The state is cleared even if close fails, so the destructor cannot close the same descriptor
    // number twice.
    const int result = ::close(handle);
    handle = -1;
    openFlag = 0;
    path[0] = '\0';
    fileName = nullptr;
    return result == 0 ? 0 : -1;
}

int CRawFile::Read(void* buffer, size_t count)
{
    // A short read fails, yet the position has moved past the bytes that were read.
    return openFlag && ReadSome(handle, buffer, count) == static_cast<int64_t>(count) ? 0 : -1;
}

int64_t CRawFile::ReadUpTo(void* buffer, size_t count)
{
    return openFlag ? ReadSome(handle, buffer, count) : -1;
}

int CRawFile::Write(const void* buffer, size_t count)
{
    return openFlag && common::writeAll(handle, buffer, count) ? 0 : -1;
}

int CRawFile::SeekStart()
{
    return Seek(0);
}

int CRawFile::SeekEnd()
{
    return openFlag && ::lseek(handle, 0, SEEK_END) >= 0 ? 0 : -1;
}

int CRawFile::Seek(int64_t position)
{
    return openFlag && position >= 0 && ::lseek(handle, static_cast<off_t>(position), SEEK_SET) == position ? 0
                                                                                                            : -1;
}

int64_t CRawFile::Tell() const
{
    return openFlag ? static_cast<int64_t>(::lseek(handle, 0, SEEK_CUR)) : -1;
}

int64_t CRawFile::Length() const
{
    struct stat info {};
    return openFlag && ::fstat(handle, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

int CRawFile::AtEnd() const
{
    // Without this test a closed file would count as at its end, as Tell and Length both give -1.
    if (!openFlag)
        return -1;
    return Tell() == Length() ? 1 : 0;
}

const char* CRawFile::FileName() const
{
    return openFlag ? fileName : nullptr;
}

int CRawFile::FileExists(const char* name)
{
    CRawFile file;
    return file.OpenRead(name) == 0 ? 1 : 0;
}
