/*
 * Does the size arithmetic, storage and bit handling for packed grey rows. Allocation, stride and
 * alignment all go through PackedRowBytes, so they agree on a row's length.
 */
#include "fotrex/raster.h"

#include <cstring>
#include <new>

#include "grulen/image_transfer.h"

namespace fotrex {

uint32_t PackedRowBytes(int32_t width, int bits)
{
    // Rounds up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2. The product is formed in
    // 64 bits so that a large width cannot overflow.
    return uint32_t((int64_t(width) * bits + 7) / 8);
}

uint32_t AlignedRowBytes(int32_t width, int bits, uint8_t alignment)
{
    const uint32_t unit = alignment == ALIGN_DWORD ? 4 : alignment == ALIGN_WORD ? 2 : alignment == ALIGN_BYTE ? 1 : 0;
    if (unit == 0)
        return 0;
    // Rounds up to a multiple of unit: 10 bytes on double words give 13 / 4 * 4 = 12.
    return (PackedRowBytes(width, bits) + unit - 1) / unit * unit;
}

bool GreyRaster::Allocate(int32_t w, int32_t h, int depth)
{
    Clear();
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || (depth != 1 && depth != 8))
        return false;
    try {
        pixels.assign(size_t(PackedRowBytes(w, depth)) * size_t(h), 0);
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    width = w;
    height = h;
    bits = depth;
    stride = PackedRowBytes(w, depth);
    return true;
}

void GreyRaster::Clear()
{
    // Swapping with a temporary gives the memory back, which clear() need not do.
    std::vector<uint8_t>().swap(pixels);
    width = height = 0;
    stride = 0;
}

void CopyPixels(const uint8_t* source, int32_t from, uint8_t* target, int32_t to, int32_t count, int bits)
{
    if (count <= 0)
        return;
    if (bits == 8) {
        std::memmove(target + to, source + from, size_t(count));
        return;
    }
    // Whole bytes may be copied only if both starts and the count are multiples of 8; otherwise
    // neighbouring target pixels would be overwritten.
    if ((from & 7) == 0 && (to & 7) == 0 && (count & 7) == 0) {
        std::memmove(target + (to >> 3), source + (from >> 3), size_t(count >> 3));
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        SetPixel(target, to + i, 1, GetPixel(source, from + i, 1));
}

void ClearPadding(uint8_t* row, int32_t width, int bits)
{
    if (bits != 1 || (width & 7) == 0)
        return;
    // For width 10 the shift by 2 gives 0x3FC0, whose low byte 0xC0 keeps the two pixels in use.
    row[width >> 3] &= uint8_t(0xFF00u >> (width & 7));
}

} // namespace fotrex
