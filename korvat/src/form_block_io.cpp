#include "form_block_io.h"

#include <algorithm>
#include <cstring>

#include <hh/assertion.h>
#include <hh/byteorder.h>

namespace korvat {

BlockReader::BlockReader(XFile& file)
    : file(file), position(file.Tell()), length(file.FileLength())
{
}

int16_t BlockReader::ReadSize(int elementSize, int& bytes)
{
    uint32_t count = 0;
    if (!ReadBytes(&count, sizeof count))
        return ER_READ;
    if (swap)
        count = SwapWord32(count);
    if (count > static_cast<uint32_t>(length - position)) {
        HH_REPORT_FAILURE();
        return ER_READ;
    }
    if (count % static_cast<uint32_t>(elementSize) != 0) {
        HH_REPORT_FAILURE();
        return ER_STRUCTURE;
    }
    bytes = static_cast<int>(count);
    return ER_NONE;
}

bool BlockReader::ReadBytes(void* to, int n)
{
    if (position < 0 || length < position || n > length - position) {
        HH_REPORT_FAILURE();
        return false;
    }
    auto* out = static_cast<unsigned char*>(to);
    const int buffered = std::min(n, end - begin);
    if (buffered > 0)
        std::memcpy(out, buffer.get() + begin, static_cast<std::size_t>(buffered));
    begin += buffered;
    const int rest = n - buffered;
    if (rest >= kBufferSize) {
        if (!file.ReadExact(out + buffered, rest)) {
            HH_REPORT_FAILURE();
            return false;
        }
    } else if (rest > 0) {
        if (!buffer)
            buffer = std::make_unique_for_overwrite<unsigned char[]>(kBufferSize);
        const int want = std::min(kBufferSize, length - position - buffered);
        begin = 0;
        end = std::max(file.Read(buffer.get(), want), 0);
        if (end < rest) {
            HH_REPORT_FAILURE();
            return false;
        }
        std::memcpy(out + buffered, buffer.get(), static_cast<std::size_t>(rest));
        begin = rest;
    }
    position += n;
    return true;
}

int WriteBlock(XFile& file, const void* data, int bytes)
{
    if (!XFileWriteLong(file, static_cast<uint32_t>(bytes)))
        return 0;
    return bytes == 0 || file.WriteExact(data, bytes);
}

} // namespace korvat
