/*
 * Puts a file header before the block's own bytes, which must lie in one piece as LayoutBytesOf
 * measures them.
 */
#include "support/bmp_dump.h"

#include "support/dib_pixels.h"

#include <cstring>

namespace ostrel_testing {

std::string BmpDump(const DibInfo& dib)
{
    const uint64_t layout = LayoutBytesOf(dib);
    BITMAPFILEHEADER file{};
    file.bfType = BITMAP_FILE_TYPE;
    file.bfSize = static_cast<DWORD>(sizeof file + layout);
    // Counted from the file's start: 14 + 40 + 1024 = 1078 with 256 colours.
    file.bfOffBits = static_cast<DWORD>(sizeof file + BitsOffsetOf(dib));
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&dib), layout);
    return bytes;
}

} // namespace ostrel_testing
