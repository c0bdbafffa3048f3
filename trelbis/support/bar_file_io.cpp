/*
 * Wraps integer file handles in small heap records and moves whole items through them. ReadItems
 * does the work of both read functions. BarFileCopy builds on open, length and read, and hands the
 * bytes to common::replaceFile only when the source was read in full.
 */
#include "support/bar_file_io.h"

#include "support/bar_memory.h"

#include <baslo/baslo.h>
#include <common/replace_file.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int32_t kLargestCopy = 64000;
constexpr int32_t kLargestWrite = 65535;
constexpr size_t kLongestPath = 4096;

// Bytes of count items, or -1 when they do not fit a 32-bit count.
int64_t ByteCount(int32_t itemSize, int32_t count)
{
    if (itemSize <= 0 || count <= 0)
        return 0;
    // Widened before multiplying: 65536 items of 32768 bytes make 2147483648, one more than fits,
    // and give -1 instead of wrapping.
    const int64_t bytes = int64_t{itemSize} * count;
    return bytes > INT32_MAX ? -1 : bytes;
}

int32_t ReadItems(void* buffer, int32_t itemSize, int32_t count, BarFile* file)
{
    const int64_t bytes = ByteCount(itemSize, count);
    if (!file || !buffer || bytes <= 0)
        return 0;
    const int got = basloRead(file->handle, buffer, static_cast<unsigned int>(bytes));
    // A read that ends inside an item counts only the whole ones: 10 bytes of 4-byte items give 2.
    return got <= 0 ? 0 : got / itemSize;
}

} // namespace

BarFile* BarFileOpen(const char* path, int create)
{
    if (!path)
        return nullptr;
    const int flags = create ? BASLO_O_WRONLY | BASLO_O_CREAT | BASLO_O_TRUNC | BASLO_O_BINARY
                             : BASLO_O_RDONLY | BASLO_O_BINARY;
    const int handle = basloOpen(path, flags, 0666);
    if (handle < 0)
        return nullptr;
    auto* file = static_cast<BarFile*>(BarMalloc(sizeof(BarFile)));
    if (!file) {
        // No record exists to own the handle, so it has to be closed here or it would stay open.
        basloClose(handle);
        return nullptr;
    }
    file->handle = handle;
    return file;
}

int BarFileClose(BarFile* file)
{
    if (!file)
        return -1;
    const int result = basloClose(file->handle);
    // The record goes even when the close failed, so the caller must not use file again whatever
    // the result.
    BarFree(file);
    return result;
}

int32_t BarFileLength(BarFile* file)
{
    if (!file)
        return -1;
    // The offset of the end is the length. If this seek fails, length is negative and is returned
    // as the failure below.
    const int32_t length = basloSeek(file->handle, 0, BASLO_SEEK_END);
    if (basloSeek(file->handle, 0, BASLO_SEEK_SET) < 0)
        return -1;
    return length;
}

int32_t BarFileRead(void* buffer, int32_t itemSize, int32_t count, BarFile* file)
{
    return ReadItems(buffer, itemSize, count, file);
}

// One read call serves every size here.
int32_t BarFileReadHuge(void* buffer, int32_t itemSize, int32_t count, BarFile* file)
{
    return ReadItems(buffer, itemSize, count, file);
}

int32_t BarFileWrite(const void* buffer, int32_t itemSize, int32_t count, BarFile* file)
{
    if (!file || !buffer || itemSize <= 0 || count <= 0 || itemSize > kLargestWrite)
        return 0;
    // Older callers counted bytes in 16 bits: one call moves at most 65535
    // bytes, and only whole items, so the result always tells what went.
    const int32_t items = count < kLargestWrite / itemSize ? count : kLargestWrite / itemSize;
    // With itemSize 1000 and count 100, items is 65: 65000 bytes go out, and the caller has to
    // send the other 35 items in a further call.
    const int put = basloWrite(file->handle, buffer, static_cast<unsigned int>(items * itemSize));
    return put <= 0 ? 0 : put / itemSize;
}

int BarFileSeek(BarFile* file, int32_t offset, int origin)
{
    if (!file || origin < kBarFileBegin || origin > kBarFileEnd)
        return -1;
    return basloSeek(file->handle, offset, origin) < 0 ? -1 : 0;
}

int32_t BarFileTell(BarFile* file) { return file ? basloTell(file->handle) : -1; }

int BarFileCopy(const char* source, const char* destination)
{
    BarFile* in = BarFileOpen(source, 0);
    if (!in)
        return -1;
    const int32_t length = BarFileLength(in);
    // Checked before any memory is taken; a failed length and a source that is too long get
    // different results.
    if (length < 0 || length > kLargestCopy) {
        BarFileClose(in);
        return length < 0 ? -1 : -6;
    }
    char* bytes = static_cast<char*>(BarMalloc(static_cast<size_t>(length)));
    if (!bytes) {
        BarFileClose(in);
        return -3;
    }
    const int32_t got = BarFileRead(bytes, 1, length, in);
    BarFileClose(in);
    std::vector<char> native(kLongestPath);
    int result = -1;
    // A short read leaves the destination untouched. An empty source passes this test, because a
    // read of 0 items returns 0, which equals length.
    if (got == length && destination && basloNormalizePath(destination, native.data(), native.size()) > 0 &&
        common::replaceFile(std::string(native.data()), std::string_view(bytes, static_cast<size_t>(length))) == 0)
        result = 1;
    BarFree(bytes);
    return result;
}
