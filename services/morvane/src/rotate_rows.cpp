/*
 * Turns packed pixel rows by an angle in floating point, going backwards from each output pixel to
 * its source pixel so that no output pixel is left unset. RotateRaster allocates the result and
 * hands its rows to RotateRows, which supplies the mapping for the shared TurnRows loop.
 */
#include <cmath>

#include "morvane/morvane.h"
#include "turn_rows.h"

namespace morvane {

void RotateRows(const uint8_t* source, uint32_t sourceStride, uint8_t* target, uint32_t targetStride, int32_t width,
                int32_t height, int bits, uint32_t white, int32_t value)
{
    const double angle = -double(value) / 1024.0;
    const double c = std::cos(angle), s = std::sin(angle);
    TurnRows(source, sourceStride, 0, target, targetStride, width, height, bits, white,
             [c, s](int32_t x, int32_t y, int64_t& sx, int64_t& sy) {
                 // Floor after adding 0.5 rounds to the nearest pixel below zero too: -0.6 becomes
                 // -1 and so white, where a plain cast would give column 0.
                 sx = int64_t(std::floor(x * c - y * s + 0.5));
                 sy = int64_t(std::floor(x * s + y * c + 0.5));
             });
}

fotrex::GreyRaster RotateRaster(const fotrex::GreyRaster& source, int32_t value)
{
    fotrex::GreyRaster out;
    // An empty source or a failed allocation returns here before any pixel is touched;
    // turnProducer checks the result with Empty.
    if (source.Empty() || !out.Allocate(source.width, source.height, source.bits))
        return out;
    out.xDpi = source.xDpi;
    out.yDpi = source.yDpi;
    RotateRows(source.pixels.data(), source.stride, out.pixels.data(), out.stride, source.width, source.height,
               source.bits, source.White(), value);
    return out;
}

} // namespace morvane
