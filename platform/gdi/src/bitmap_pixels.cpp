#include "bitmap_pixels.h"

namespace gdi {

namespace {

uint8_t* rowOf(GdiBitmap& bitmap, int32_t y)
{
    return bitmap.bits.data() + size_t(y) * size_t(bitmap.info.bmWidthBytes);
}

} // namespace

uint32_t bitmapPixel(const GdiBitmap& bitmap, int32_t x, int32_t y)
{
    const uint8_t* row = bitmap.bits.data() + size_t(y) * size_t(bitmap.info.bmWidthBytes);
    switch (bitmap.info.bmBitsPixel) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1 ? kWhite : 0;
    case 24: return uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    case 32: return uint32_t(row[4 * x + 2]) << 16 | uint32_t(row[4 * x + 1]) << 8 | row[4 * x];
    default: return 0;
    }
}

void setBitmapPixel(GdiBitmap& bitmap, int32_t x, int32_t y, uint32_t colour)
{
    uint8_t* row = rowOf(bitmap, y);
    switch (bitmap.info.bmBitsPixel) {
    case 1: {
        const uint8_t mask = uint8_t(0x80u >> (x & 7));
        row[x >> 3] = colour ? uint8_t(row[x >> 3] | mask) : uint8_t(row[x >> 3] & ~mask);
        return;
    }
    case 32: row[4 * x + 3] = 0; [[fallthrough]];
    case 24: {
        const int step = bitmap.info.bmBitsPixel / 8;
        row[step * x] = uint8_t(colour);
        row[step * x + 1] = uint8_t(colour >> 8);
        row[step * x + 2] = uint8_t(colour >> 16);
        return;
    }
    default: return;
    }
}

uint32_t dibValue(const DibView& dib, const uint8_t* row, int32_t x)
{
    switch (dib.bitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    case 8: return row[x];
    case 16: {
        // 5-5-5, each channel widened to 8 bits.
        const uint32_t v = uint32_t(row[2 * x] | row[2 * x + 1] << 8);
        const auto widen = [](uint32_t c) { return (c << 3) | (c >> 2); };
        return widen((v >> 10) & 31) << 16 | widen((v >> 5) & 31) << 8 | widen(v & 31);
    }
    case 24: return uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    default: return uint32_t(row[4 * x + 2]) << 16 | uint32_t(row[4 * x + 1]) << 8 | row[4 * x];
    }
}

} // namespace gdi
