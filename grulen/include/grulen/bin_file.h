#pragma once
// A file of bytes: four open modes, blocks of any size moved in chunks,
// length-prefixed words, and 8-, 16- and 32-bit values in the machine's
// (little-endian) byte order. Every failure is reported through the shared
// error code; a code nobody took before the next open or block transfer is
// reported there and then cleared.

#include <bit>
#include <cstdint>
#include <type_traits>

#include "grulen/grulen_object.h"
#include "grulen/types.h"
#include "grulen_export.h"

static_assert(std::endian::native == std::endian::little, "files hold values in little-endian order");

enum OPMODE : int {
    OP_READ = 0,      // read only; the file must exist
    OP_WRITE = 1,     // write; created when missing, emptied when present
    OP_READWRITE = 2, // read and write; created when missing, contents kept
    OP_APPEND = 3,    // write; created when missing, every write at the end
};

class GRULEN_EXPORT BinFile : public virtual GrulenObject {
public:
    BinFile();
    // Opens at once; the caller tests isOk() or IsReady().
    BinFile(const char* name, OPMODE mode);
    ~BinFile() override;
    BinFile(const BinFile&) = delete;
    BinFile& operator=(const BinFile&) = delete;

    // 1 when the file opened (-6 otherwise). A file still open is closed first.
    int Open(const char* name, OPMODE mode);
    // Takes over `handle`, open as `mode` says, as Open would have opened it:
    // 1, or -6 and 0 for a handle of -1. The handle is the file's even when
    // the call fails.
    int Adopt(int handle, OPMODE mode);
    // 1 when nothing was open or the close succeeded.
    int Close();
    int IsReady() const;
    int operator!() const;

    // Up to n bytes; the count moved, or 0xFFFF when the call failed. No error code.
    Word16 Read(void* p, Word16 n);
    Word16 Write(const void* p, Word16 n);
    // Exactly n bytes, else -7 (read) or -8 (write) and 0.
    int bRead(void* p, Word16 n);
    int bWrite(const void* p, Word16 n);
    // Blocks of any size, at most 65520 bytes per system call; the count moved,
    // with -7 or -8 when it falls short of n.
    uint32_t lRead(void* p, uint32_t n);
    uint32_t lWrite(const void* p, uint32_t n);
    int blRead(void* p, uint32_t n);
    int blWrite(const void* p, uint32_t n);

    // origin 0 start, 1 current, 2 end; the new position or -1.
    int32_t lSeek(int32_t offset, short origin);
    // 1, or -7 and 0 when the seek failed.
    int blSeek(int32_t offset, short origin);
    int32_t Tell();
    int32_t FileLength();

    // A word on disk is a length byte n and n characters. ReadWord fills buf
    // (size bytes, 0 meaning 256) with as much of the word as fits and a NUL,
    // and always moves past the whole word. WriteWord refuses a text longer
    // than 255 characters with -26 and writes nothing.
    int ReadWord(char* buf, unsigned char size);
    int WriteWord(const char* s);

protected:
    int hF = -1;
    OPMODE mode = OP_READ;

private:
    // What every open does before it takes a handle; false for a mode out
    // of range.
    bool prepareOpen(OPMODE newMode, int line);
    int take(int handle);
    int readSome(void* p, uint32_t n);
    int writeSome(const void* p, uint32_t n);
    int readExact(void* p, uint32_t n);
    int writeExact(const void* p, uint32_t n);
    static void takeUnprocessedError(int line);
};

// Values that travel through the stream operators: integers of 1, 2 or 4 bytes.
template <class T>
concept BinFileValue = std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                       (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);

// Reads a value (-7 on failure, the value then unchanged); returns f for chaining.
template <BinFileValue T>
BinFile& operator>>(BinFile& f, T& value)
{
    T read{};
    if (f.bRead(&read, sizeof read))
        value = read;
    return f;
}

// Writes a value (-8 on failure); returns f for chaining.
template <BinFileValue T>
BinFile& operator<<(BinFile& f, T value)
{
    f.bWrite(&value, sizeof value);
    return f;
}
