#pragma once
// DibInfo: the packed device-independent bitmap of the bitmap library. One
// locked, movable, zero-filled global memory block holds the 40-byte header,
// the palette and the pixel bits, in that order; the library hands out and
// takes the block's first byte.
//
// Rows are padded to 4 bytes. A negative header height stores the top row
// first, a positive one the bottom row first. 1-bit pixels: most significant
// bit first, a set bit is palette entry 1 (white). 8-bit: grey levels through
// a grey ramp. 24-bit: blue, green, red bytes. 32-bit: one uint32_t (maps and
// labels).
//
// The accessors read the header as it stands: only a bitmap that has passed
// the library's argument check may be measured or addressed through them.

#include <cstddef>
#include <cstdint>

#include "win/dib_stride.h"
#include "win/types.h"

struct DibInfo : BITMAPINFOHEADER {
    int32_t Width() const { return biWidth; }
    // The sign of the header height only tells the row order.
    int32_t Height() const { return biHeight < 0 ? static_cast<int32_t>(-int64_t{biHeight}) : biHeight; }
    bool TopDown() const { return biHeight < 0; }
    int BitsPerPixel() const { return int{biPlanes} * biBitCount; }
    int32_t XPelsPerMeter() const { return biXPelsPerMeter; }
    int32_t YPelsPerMeter() const { return biYPelsPerMeter; }

    int32_t BytesPerLine() const
    {
        return static_cast<int32_t>(DibStride(static_cast<uint32_t>(biWidth), static_cast<uint64_t>(BitsPerPixel())));
    }

    // The colours-used field when set, else a full table for 8 bits or less.
    int PaletteEntries() const
    {
        if (biClrUsed != 0)
            return static_cast<int>(biClrUsed);
        return biBitCount <= 8 ? 1 << biBitCount : 0;
    }

    uint8_t* Bits() { return reinterpret_cast<uint8_t*>(this) + biSize + 4 * PaletteEntries(); }
    const uint8_t* Bits() const { return reinterpret_cast<const uint8_t*>(this) + biSize + 4 * PaletteEntries(); }
    RGBQUAD* Palette() { return reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(this) + biSize); }
};

// The block is read as it was written by other programs: no field may move.
static_assert(sizeof(DibInfo) == 40);
static_assert(offsetof(DibInfo, biSize) == 0);
static_assert(offsetof(DibInfo, biWidth) == 4);
static_assert(offsetof(DibInfo, biHeight) == 8);
static_assert(offsetof(DibInfo, biPlanes) == 12);
static_assert(offsetof(DibInfo, biBitCount) == 14);
static_assert(offsetof(DibInfo, biCompression) == 16);
static_assert(offsetof(DibInfo, biSizeImage) == 20);
static_assert(offsetof(DibInfo, biXPelsPerMeter) == 24);
static_assert(offsetof(DibInfo, biYPelsPerMeter) == 28);
static_assert(offsetof(DibInfo, biClrUsed) == 32);
static_assert(offsetof(DibInfo, biClrImportant) == 36);
