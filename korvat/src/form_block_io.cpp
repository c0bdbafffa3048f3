#include "form_block_io.h"

#include <hh/assertion.h>
#include <hh/byteorder.h>

namespace korvat {

int16_t ReadBlockSize(XFile& file, bool swap, int elementSize, int& bytes)
{
    uint32_t count = 0;
    if (!XFileReadLong(file, count)) {
        HH_REPORT_FAILURE();
        return ER_READ;
    }
    if (swap)
        count = SwapWord32(count);
    const int32_t position = file.Tell();
    const int32_t length = file.FileLength();
    if (position < 0 || length < position || count > static_cast<uint32_t>(length - position)) {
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

int WriteBlock(XFile& file, const void* data, int bytes)
{
    if (!XFileWriteLong(file, static_cast<uint32_t>(bytes)))
        return 0;
    return bytes == 0 || file.WriteExact(data, bytes);
}

} // namespace korvat
