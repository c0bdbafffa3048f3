#include <cmath>

#include "morvane/morvane.h"

namespace morvane {

void RotateRows(const uint8_t* source, uint32_t sourceStride, uint8_t* target, uint32_t targetStride, int32_t width,
                int32_t height, int bits, uint32_t white, int32_t value)
{
    const double angle = -double(value) / 1024.0;
    const double c = std::cos(angle), s = std::sin(angle);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = target + size_t(y) * targetStride;
        for (int32_t x = 0; x < width; ++x) {
            const double fx = std::floor(x * c - y * s + 0.5);
            const double fy = std::floor(x * s + y * c + 0.5);
            uint32_t pixel = white;
            if (fx >= 0 && fy >= 0 && fx < width && fy < height)
                pixel = fotrex::GetPixel(source + size_t(fy) * sourceStride, int32_t(fx), bits);
            fotrex::SetPixel(row, x, bits, pixel);
        }
    }
}

fotrex::GreyRaster RotateRaster(const fotrex::GreyRaster& source, int32_t value)
{
    fotrex::GreyRaster out;
    if (source.Empty() || !out.Allocate(source.width, source.height, source.bits))
        return out;
    out.xDpi = source.xDpi;
    out.yDpi = source.yDpi;
    RotateRows(source.pixels.data(), source.stride, out.pixels.data(), out.stride, source.width, source.height,
               source.bits, source.White(), value);
    return out;
}

} // namespace morvane
