#include "grulen/bin_file.h"

#include <algorithm>
#include <cstring>

#include "grulen/assert_report.h"
#include "grulen/console.h"
#include "host.h"

namespace {

using grulen::detail::fileServices;
using grulen::detail::OpenHow;

// Every system call moves at most this much, a count that 16 bits can carry.
constexpr uint32_t kChunk = 65520;

constexpr Word16 kReadFailed = 0xFFFF;

} // namespace

BinFile::BinFile() = default;

BinFile::BinFile(const char* name, OPMODE mode)
{
    Open(name, mode);
}

BinFile::~BinFile()
{
    Close();
}

// A code left pending means an earlier failure went unhandled; say where it
// was noticed, then start afresh so this operation's result is its own.
void BinFile::takeUnprocessedError(int line)
{
    const short previous = GetError();
    if (previous == ER_NONE)
        return;
    CONSOLE("Unprocessed error code %d detected at %s line %d", previous, GRULEN_FILE_NAME, line);
    my_assert_fail("__prev_err == ER_NONE", GRULEN_FILE_NAME, line);
}

bool BinFile::prepareOpen(OPMODE newMode, int line)
{
    takeUnprocessedError(line);
    if (hF != -1) {
        GRULEN_REPORT("hF == -1");
        Close();
    }
    mode = newMode;
    if (newMode < OP_READ || newMode > OP_APPEND) {
        GRULEN_REPORT("0");
        return false;
    }
    return true;
}

int BinFile::take(int handle)
{
    if (handle < 0) {
        SetErr(ER_OPEN);
        return 0;
    }
    hF = handle;
    GRULEN_ASSERT(isOk());
    return 1;
}

int BinFile::Open(const char* name, OPMODE newMode)
{
    if (!prepareOpen(newMode, __LINE__))
        return 0;
    static constexpr OpenHow kHow[] = {OpenHow::ReadOnly, OpenHow::WriteTruncate, OpenHow::ReadWriteKeep,
                                       OpenHow::Append};
    return take(name ? fileServices().open(name, kHow[newMode]) : -1);
}

int BinFile::Adopt(int handle, OPMODE newMode)
{
    if (!prepareOpen(newMode, __LINE__)) {
        if (handle >= 0)
            fileServices().close(handle);
        return 0;
    }
    return take(handle);
}

int BinFile::Close()
{
    if (hF == -1)
        return 1;
    const int result = fileServices().close(hF);
    hF = -1;
    return result == 0;
}

int BinFile::IsReady() const
{
    return hF != -1;
}

int BinFile::operator!() const
{
    return hF == -1;
}

int BinFile::readSome(void* p, uint32_t n)
{
    if (!p) {
        GRULEN_REPORT("ptr");
        return -1;
    }
    return fileServices().read(hF, p, n);
}

int BinFile::writeSome(const void* p, uint32_t n)
{
    if (!p) {
        GRULEN_REPORT("ptr");
        return -1;
    }
    return fileServices().write(hF, p, n);
}

int BinFile::readExact(void* p, uint32_t n)
{
    return readSome(p, n) == int(n);
}

int BinFile::writeExact(const void* p, uint32_t n)
{
    return writeSome(p, n) == int(n);
}

Word16 BinFile::Read(void* p, Word16 n)
{
    const int moved = readSome(p, n);
    return moved < 0 ? kReadFailed : Word16(moved);
}

Word16 BinFile::Write(const void* p, Word16 n)
{
    const int moved = writeSome(p, n);
    return moved < 0 ? kReadFailed : Word16(moved);
}

// The exact checks look at the real count, not the 16-bit one, so a failed
// call is never mistaken for a full transfer of 0xFFFF bytes.
int BinFile::bRead(void* p, Word16 n)
{
    if (readExact(p, n))
        return 1;
    SetErr(ER_READ);
    return 0;
}

int BinFile::bWrite(const void* p, Word16 n)
{
    if (writeExact(p, n))
        return 1;
    SetErr(ER_WRITE);
    return 0;
}

uint32_t BinFile::lRead(void* p, uint32_t n)
{
    takeUnprocessedError(__LINE__);
    uint32_t total = 0;
    while (total < n) {
        const uint32_t chunk = std::min(n - total, kChunk);
        const int moved = readSome(static_cast<char*>(p) + total, chunk);
        total += uint32_t(std::max(moved, 0));
        if (moved != int(chunk))
            break;
    }
    if (total != n)
        SetError(ER_READ);
    return total;
}

uint32_t BinFile::lWrite(const void* p, uint32_t n)
{
    takeUnprocessedError(__LINE__);
    uint32_t total = 0;
    while (total < n) {
        const uint32_t chunk = std::min(n - total, kChunk);
        const int moved = writeSome(static_cast<const char*>(p) + total, chunk);
        total += uint32_t(std::max(moved, 0));
        if (moved != int(chunk))
            break;
    }
    if (total != n)
        SetError(ER_WRITE);
    return total;
}

int BinFile::blRead(void* p, uint32_t n)
{
    if (lRead(p, n) == n)
        return 1;
    SetErr(ER_READ);
    return 0;
}

int BinFile::blWrite(const void* p, uint32_t n)
{
    if (lWrite(p, n) == n)
        return 1;
    SetErr(ER_WRITE);
    return 0;
}

int32_t BinFile::lSeek(int32_t offset, short origin)
{
    return fileServices().seek(hF, offset, origin);
}

int BinFile::blSeek(int32_t offset, short origin)
{
    if (lSeek(offset, origin) != -1)
        return 1;
    SetErr(ER_READ);
    return 0;
}

int32_t BinFile::Tell()
{
    return lSeek(0, 1);
}

int32_t BinFile::FileLength()
{
    return fileServices().length(hF);
}

int BinFile::ReadWord(char* buf, unsigned char size)
{
    takeUnprocessedError(__LINE__);
    if (!buf) {
        GRULEN_REPORT("ptr");
        SetErr(ER_VALUE);
        return 0;
    }
    buf[0] = '\0';
    Word8 length = 0;
    if (!bRead(&length, 1))
        return 0;
    // The whole word is read even when the buffer takes less of it, so the
    // next read starts after the word and not in its middle.
    char word[255];
    const int moved = std::max(readSome(word, length), 0);
    const unsigned capacity = size ? size : 256;
    const unsigned kept = std::min<unsigned>(unsigned(moved), capacity - 1);
    std::memcpy(buf, word, kept);
    buf[kept] = '\0';
    if (moved != length)
        SetErr(ER_READ);
    return isOk();
}

int BinFile::WriteWord(const char* s)
{
    takeUnprocessedError(__LINE__);
    if (!s) {
        GRULEN_REPORT("ptr");
        SetErr(ER_VALUE);
        return 0;
    }
    // The length byte cannot say more than 255; a longer text is refused
    // whole rather than stored with a length that misreads the file.
    const std::size_t length = std::strlen(s);
    if (length > 255) {
        SetErr(ER_VALUE);
        return 0;
    }
    const Word8 lengthByte = Word8(length);
    if (bWrite(&lengthByte, 1) && !writeExact(s, lengthByte))
        SetErr(ER_WRITE);
    return isOk();
}
