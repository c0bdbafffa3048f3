/*
 * Builds bitmaps in global memory blocks and reads them back by computing addresses from the
 * header. PixelByte is the centre: it turns a row counted from the top into the stored row, and
 * GetPixel and SetPixel go through it, as do the picture builders and comparisons. The size
 * functions give it the row length and the start of the pixels. Coordinates are not checked, so
 * callers must stay inside the picture.
 */
#include "support/dib_pixels.h"

#include "win/global_memory.h"

#include <cstdlib>
#include <cstring>

namespace ostrel_testing {

void DibDeleter::operator()(DibInfo* dib) const
{
    // The handle is recovered from the pointer, so DibPtr need not carry it.
    GlobalFree(GlobalHandle(dib));
}

DibPtr MakeDib(int width, int height, int bits, int xPelsPerMeter, int yPelsPerMeter)
{
    // Widening before the negation keeps INT32_MIN from overflowing.
    const uint64_t rows = height < 0 ? -int64_t{height} : height;
    // Rows are padded to 4 bytes: 13 pixels of 24 bits take 39 bytes, stored as 40.
    const uint64_t line = (uint64_t(width) * bits + 31) / 32 * 4;
    const int entries = bits == 1 ? 2 : bits == 8 ? 256 : 0;
    const uint64_t bytes = 40 + 4 * entries + line * rows;
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    auto* dib = static_cast<DibInfo*>(GlobalLock(block));
    if (!dib)
        std::abort();
    dib->biSize = 40;
    dib->biWidth = width;
    dib->biHeight = height;
    dib->biPlanes = 1;
    dib->biBitCount = static_cast<WORD>(bits);
    dib->biSizeImage = static_cast<DWORD>(line * rows);
    dib->biXPelsPerMeter = xPelsPerMeter;
    dib->biYPelsPerMeter = yPelsPerMeter;
    // For 8 bits 0 stands for the full 256 entries, as BitsOffsetOf reads it.
    dib->biClrUsed = dib->biClrImportant = bits == 1 ? 2 : 0;
    auto* palette = reinterpret_cast<uint8_t*>(dib) + 40;
    for (int i = 0; i < entries; ++i) {
        const uint8_t level = bits == 1 ? static_cast<uint8_t>(255 * i) : static_cast<uint8_t>(i);
        const uint8_t entry[4] = {level, level, level, 0};
        std::memcpy(palette + 4 * i, entry, 4);
    }
    return DibPtr(dib);
}

DibPtr CloneDib(const DibInfo& dib)
{
    // MakeDib sizes the block for its own 40-byte header and palette, so the source's layout must
    // not be larger. The copy then replaces the header too, resolution included.
    DibPtr copy = MakeDib(dib.biWidth, dib.biHeight, dib.biBitCount);
    std::memcpy(copy.get(), &dib, LayoutBytesOf(dib));
    return copy;
}

uint64_t LineBytesOf(const DibInfo& dib)
{
    return (uint64_t(uint32_t(dib.biWidth)) * dib.biBitCount * dib.biPlanes + 31) / 32 * 4;
}

uint64_t BitsOffsetOf(const DibInfo& dib)
{
    const uint64_t entries = dib.biClrUsed ? dib.biClrUsed : dib.biBitCount <= 8 ? 1u << dib.biBitCount : 0;
    return dib.biSize + 4 * entries;
}

uint64_t LayoutBytesOf(const DibInfo& dib)
{
    const uint64_t rows = dib.biHeight < 0 ? -int64_t{dib.biHeight} : dib.biHeight;
    return BitsOffsetOf(dib) + LineBytesOf(dib) * rows;
}

uint8_t* PixelByte(DibInfo& dib, int x, int y)
{
    const int64_t rows = dib.biHeight < 0 ? -int64_t{dib.biHeight} : dib.biHeight;
    // In a bottom-up bitmap of 5 rows, y = 0 is stored row 4.
    const int64_t stored = dib.biHeight < 0 ? y : rows - 1 - y;
    uint8_t* row = reinterpret_cast<uint8_t*>(&dib) + BitsOffsetOf(dib) + stored * LineBytesOf(dib);
    return row + uint64_t(x) * dib.biBitCount / 8;
}

uint32_t GetPixel(const DibInfo& dib, int x, int y)
{
    const uint8_t* p = PixelByte(const_cast<DibInfo&>(dib), x, y);
    switch (dib.biBitCount) {
    case 1:
        // The leftmost pixel is the highest bit: x = 13 is bit 2 of the row's byte 1.
        return (*p >> (7 - x % 8)) & 1;
    case 8:
        return *p;
    case 24:
        return p[0] | p[1] << 8 | p[2] << 16;
    default:
        // Without the unsigned casts, a top byte of 128 or more would be shifted into the sign bit
        // of an int.
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
}

void SetPixel(DibInfo& dib, int x, int y, uint32_t value)
{
    uint8_t* p = PixelByte(dib, x, y);
    switch (dib.biBitCount) {
    case 1: {
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
        *p = static_cast<uint8_t>(value & 1 ? *p | mask : *p & ~mask);
        break;
    }
    case 8:
        *p = static_cast<uint8_t>(value);
        break;
    default:
        // Low byte first, matching GetPixel: 0x030201 is stored as 1, 2, 3.
        for (int k = 0; k < dib.biBitCount / 8; ++k)
            p[k] = static_cast<uint8_t>(value >> (8 * k));
        break;
    }
}

bool SamePixels(const DibInfo& a, const DibInfo& b)
{
    // Depth and row order are not compared, so a top-down and a bottom-up copy can be equal.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (GetPixel(a, x, y) != GetPixel(b, x, y))
                return false;
    return true;
}

DibPtr GreyFromLevels(int width, int height, int (*level)(int x, int y))
{
    DibPtr dib = MakeDib(width, height, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*dib, x, y, static_cast<uint32_t>(level(x, y)));
    return dib;
}

DibPtr WhitePicture(int width, int height)
{
    DibPtr dib = MakeDib(width, height, 1);
    for (int y = 0; y < std::abs(height); ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*dib, x, y, 1);
    return dib;
}

DibPtr PictureOfRows(const std::vector<std::string>& rows, bool topDown)
{
    const int h = static_cast<int>(rows.size());
    // The first row sets the width, so there must be at least one row and none longer than the
    // first. A shorter row leaves its remaining pixels black.
    DibPtr dib = MakeDib(static_cast<int>(rows[0].size()), topDown ? -h : h, 1);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            SetPixel(*dib, static_cast<int>(x), static_cast<int>(y), rows[y][x] == '.');
    return dib;
}

std::vector<std::string> RowsOfPicture(const DibInfo& dib)
{
    std::vector<std::string> rows;
    for (int y = 0; y < dib.Height(); ++y) {
        std::string row;
        for (int x = 0; x < dib.Width(); ++x)
            row += GetPixel(dib, x, y) ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

} // namespace ostrel_testing
