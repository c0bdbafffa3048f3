#pragma once
// The one loop that turns packed rows, whatever says where each output
// pixel comes from: the handshake source's exact turn and the barcode
// source's fixed-point one both run through it.

#include <cstdint>

#include "fotrex/raster.h"

namespace morvane {

// Output pixel (x, y) of `width` x `height` rows of 1- or 8-bit pixels takes
// the source pixel at where(x, y, sx, sy), or `white` when that lies outside
// the picture. The source's first pixel sits `sourceShift` pixels into each
// of its rows.
template <class Where>
void TurnRows(const uint8_t* source, uint32_t sourceStride, int32_t sourceShift, uint8_t* target,
              uint32_t targetStride, int32_t width, int32_t height, int bits, uint32_t white, Where where)
{
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = target + size_t(y) * targetStride;
        for (int32_t x = 0; x < width; ++x) {
            int64_t sx = 0, sy = 0;
            where(x, y, sx, sy);
            uint32_t pixel = white;
            if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                pixel = fotrex::GetPixel(source + size_t(sy) * sourceStride, int32_t(sx) + sourceShift, bits);
            fotrex::SetPixel(row, x, bits, pixel);
        }
    }
}

} // namespace morvane
