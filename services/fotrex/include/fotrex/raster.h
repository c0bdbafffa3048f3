#pragma once
// Rows of packed grey pixels: the one picture layout the grey image, the
// rotations and the image source pass between them. A row holds `width`
// pixels of 1 or 8 bits, the leftmost pixel in the high bit of the first
// byte; the bits after the last pixel are zero. Rows run top first.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fotrex_export.h"

namespace fotrex {

// The largest side a grey image has: its rectangles count in 16 bits.
inline constexpr int32_t kMaxSide = 32767;

// Bytes of width packed pixels of 1 or 8 bits.
FOTREX_EXPORT uint32_t PackedRowBytes(int32_t width, int bits);

// Bytes of a line of width pixels padded as the handshake's alignment says
// (ALIGN_BYTE, ALIGN_WORD or ALIGN_DWORD); 0 for another alignment.
FOTREX_EXPORT uint32_t AlignedRowBytes(int32_t width, int bits, uint8_t alignment);

struct FOTREX_EXPORT GreyRaster {
    int32_t width = 0;
    int32_t height = 0;
    int bits = 8;           // 1 or 8
    uint32_t stride = 0;    // PackedRowBytes(width, bits)
    uint16_t xDpi = 0;      // 0 when unknown
    uint16_t yDpi = 0;
    // Higher values are brighter: 255 and a set bit are white, 0 black.
    std::vector<uint8_t> pixels;

    // width x height pixels of `bits`, all black. False, leaving the raster
    // empty, for a side outside 1 .. kMaxSide, another depth, or memory that
    // cannot be had.
    bool Allocate(int32_t w, int32_t h, int depth);
    void Clear();
    bool Empty() const { return pixels.empty(); }

    uint8_t* Row(int32_t y) { return pixels.data() + std::size_t(y) * stride; }
    const uint8_t* Row(int32_t y) const { return pixels.data() + std::size_t(y) * stride; }

    // The largest pixel value: white.
    uint32_t White() const { return bits == 1 ? 1 : 255; }
};

// Pixel x of a packed row of 1 or 8 bits.
inline uint32_t GetPixel(const uint8_t* row, int32_t x, int bits)
{
    if (bits == 8)
        return row[x];
    return (row[x >> 3] >> (7 - (x & 7))) & 1u;
}

inline void SetPixel(uint8_t* row, int32_t x, int bits, uint32_t value)
{
    if (bits == 8) {
        row[x] = uint8_t(value);
        return;
    }
    const uint8_t mask = uint8_t(0x80u >> (x & 7));
    row[x >> 3] = value ? uint8_t(row[x >> 3] | mask) : uint8_t(row[x >> 3] & ~mask);
}

// Copies `count` pixels of 1 or 8 bits from pixel `from` of source to pixel
// `to` of target; for 1 bit the bit positions may differ.
FOTREX_EXPORT void CopyPixels(const uint8_t* source, int32_t from, uint8_t* target, int32_t to, int32_t count,
                              int bits);

// Clears the bits of a packed row after its width pixels.
FOTREX_EXPORT void ClearPadding(uint8_t* row, int32_t width, int bits);

} // namespace fotrex
