#pragma once
// Pixels of bitmap objects and DIBs as colours 0x00RRGGBB, for the calls
// that convert and stretch them. Bitmap rows run top first; a monochrome
// bitmap's 0 is black and 1 white.

#include "gdi/dib_view.h"
#include "gdi/objects.h"

#include <cstdint>

namespace gdi {

inline constexpr uint32_t kWhite = 0xFFFFFF;

// The depths whose pixels StretchBlt reads and SetDIBits writes.
inline bool pixelDepth(const GdiBitmap& bitmap)
{
    const int bits = bitmap.info.bmBitsPixel;
    return bits == 1 || bits == 24 || bits == 32;
}

uint32_t bitmapPixel(const GdiBitmap& bitmap, int32_t x, int32_t y);
void setBitmapPixel(GdiBitmap& bitmap, int32_t x, int32_t y, uint32_t colour);

// The value (a palette index or a packed colour) of pixel x of a DIB row.
uint32_t dibValue(const DibView& dib, const uint8_t* row, int32_t x);

// A colour's brightness as a monochrome bit: 1 for 128 and up.
inline uint32_t monoBit(uint32_t colour)
{
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return (77 * r + 150 * g + 29 * b) >> 8 >= 128 ? 1 : 0;
}

inline uint32_t toColour(const RGBQUAD& quad)
{
    return uint32_t(quad.rgbRed) << 16 | uint32_t(quad.rgbGreen) << 8 | quad.rgbBlue;
}

} // namespace gdi
