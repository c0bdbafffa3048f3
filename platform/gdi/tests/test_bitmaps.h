#pragma once
// Packed device-independent bitmaps built byte by byte for the tests, so the
// reader is checked against the format rather than against itself.

#include "gdi/gdi_types.h"

#include <cstring>
#include <vector>

namespace gdi_test {

struct PackedDib {
    std::vector<uint8_t> bytes;

    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
    const void* bits() const { return bytes.data() + bitsOffset; }
    size_t bitsOffset = 0;
};

inline void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
inline void put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// A 40-byte header, the palette as (r, g, b) triples, then the rows exactly
// as given (already padded, in memory order).
inline PackedDib makeDib(int32_t width, int32_t height, uint16_t bits, const std::vector<uint32_t>& paletteRgb,
                         const std::vector<uint8_t>& rows, uint32_t colorsUsed = 0)
{
    PackedDib dib;
    auto& out = dib.bytes;
    put32(out, 40);
    put32(out, uint32_t(width));
    put32(out, uint32_t(height));
    put16(out, 1);
    put16(out, bits);
    put32(out, 0);  // BI_RGB
    put32(out, uint32_t(rows.size()));
    put32(out, 11811);  // 300 dpi
    put32(out, 11811);
    put32(out, colorsUsed);
    put32(out, 0);
    for (uint32_t rgb : paletteRgb) {
        out.push_back(uint8_t(rgb));        // blue
        out.push_back(uint8_t(rgb >> 8));   // green
        out.push_back(uint8_t(rgb >> 16));  // red
        out.push_back(0);
    }
    dib.bitsOffset = out.size();
    out.insert(out.end(), rows.begin(), rows.end());
    return dib;
}

// 16 x 16, one bit per pixel, stored bottom-up, palette 0 black and 1 white:
// the top-left 8 x 8 quarter is black, the rest white.
inline PackedDib quarterMonoDib()
{
    std::vector<uint8_t> rows;
    for (int memoryRow = 0; memoryRow < 16; ++memoryRow) {
        const int fromTop = 15 - memoryRow;
        rows.insert(rows.end(), {uint8_t(fromTop < 8 ? 0x00 : 0xFF), 0xFF, 0, 0});
    }
    return makeDib(16, 16, 1, {0x000000, 0xFFFFFF}, rows);
}

} // namespace gdi_test
