#include "hh/xfile.h"

#include <bit>

#include <baslo/baslo.h>

#include "hh/assertion.h"

// Values are written in memory order and the files are little-endian: a
// machine of the other order would need the swap flags the other way round.
static_assert(std::endian::native == std::endian::little);

XFile::XFile(const char* path, int flags)
{
    Init();
    Open(path, flags);
}

void XFile::Init()
{
    hnd = -1;
    mode = 0;
    error = hh::ER_NONE;
}

int XFile::Open(const char* path, int flags)
{
    if (!HH_CHECK(hnd==-1))
        return 0;
    return Adopt(basloOpen(path, flags, 0), flags);
}

int XFile::Adopt(int handle, int flags)
{
    if (!HH_CHECK(hnd == -1)) {
        if (handle >= 0)
            basloClose(handle);
        return 0;
    }
    mode = flags;
    if (handle < 0) {
        error = hh::ER_OPEN;
        return 0;
    }
    hnd = handle;
    return 1;
}

int XFile::Close()
{
    if (hnd == -1)
        return 1;
    int result = basloClose(hnd);
    hnd = -1;
    return result == 0 ? 1 : 0;
}

int XFile::CheckTransfer(int n)
{
    if (n == 0)
        return 0;
    if (!IsOpen()) {
        error = hh::ER_NOTREADY;
        return -1;
    }
    if (n < 0)
        return -1;
    return 1;
}

int XFile::Read(void* buffer, int n)
{
    if (int ready = CheckTransfer(n); ready != 1)
        return ready;
    return basloRead(hnd, buffer, static_cast<unsigned int>(n));
}

int XFile::Write(const void* buffer, int n)
{
    if (int ready = CheckTransfer(n); ready != 1)
        return ready;
    return basloWrite(hnd, buffer, static_cast<unsigned int>(n));
}

int XFile::ReadExact(void* buffer, int n)
{
    int moved = Read(buffer, n);
    return moved >= 0 && moved == n ? 1 : 0;
}

int XFile::WriteExact(const void* buffer, int n)
{
    int moved = Write(buffer, n);
    return moved >= 0 && moved == n ? 1 : 0;
}

int32_t XFile::Tell() const
{
    return basloTell(hnd);
}

int32_t XFile::Seek(int32_t offset, int origin)
{
    return basloSeek(hnd, offset, origin);
}

int XFile::SeekTo(int32_t pos)
{
    return IsOpen() && pos >= 0 && basloSeek(hnd, pos, BASLO_SEEK_SET) == pos ? 1 : 0;
}

int32_t XFile::FileLength() const
{
    return basloFileLength(hnd);
}

int XFileReadLong(XFile& file, uint32_t& value)
{
    return file.ReadExact(&value, sizeof value);
}

int XFileWriteLong(XFile& file, uint32_t value)
{
    return file.WriteExact(&value, sizeof value);
}

int XFileReadLong(XFile& file, int32_t& value)
{
    return file.ReadExact(&value, sizeof value);
}

int XFileWriteLong(XFile& file, int32_t value)
{
    return file.WriteExact(&value, sizeof value);
}
