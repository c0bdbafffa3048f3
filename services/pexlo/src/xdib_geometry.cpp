// Operations that move pixels: quarter turns, deskew and zoom. Each maps
// every pixel of the new bitmap back to the pixel of the old one it shows
// (nearest pixel), so no depth needs a case of its own.

#include "pixels.h"

#include <pexlo/xdib.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace {

struct SourcePixel {
    int64_t x;
    int64_t y;
};

// Fills `to` from `from`; `map` gives the source pixel of each target pixel,
// and a source outside the old frame shows `background`.
template <class Map>
void Remap(const XDibAPI& from, XDibAPI& to, uint32_t background, Map map)
{
    // The loop runs once a pixel, so the headers are read before it. Rows are
    // stored bottom row first.
    const int32_t bits = from.GetBitsPerPixel();
    const int64_t fromWidth = from.GetWidth();
    const int64_t fromHeight = from.GetHeight();
    const std::size_t fromStride = from.GetByteWidth();
    const uint8_t* fromBits = from.GetBits();
    const int32_t toWidth = to.GetWidth();
    const int32_t toHeight = to.GetHeight();
    for (int32_t y = 0; y < toHeight; ++y) {
        uint8_t* out = to.GetLine(y);
        for (int32_t x = 0; x < toWidth; ++x) {
            const SourcePixel s = map(x, y);
            const bool inside = s.x >= 0 && s.y >= 0 && s.x < fromWidth && s.y < fromHeight;
            const uint32_t value =
                inside ? pexlo::PixelAt(fromBits + static_cast<std::size_t>(fromHeight - 1 - s.y) * fromStride,
                                        static_cast<int32_t>(s.x), bits)
                       : background;
            pexlo::SetPixelAt(out, x, bits, value);
        }
    }
}

uint16_t ScaledDpi(uint16_t dpi, int32_t numerator, int32_t denominator)
{
    const double scaled = std::round(double(dpi) * numerator / denominator);
    return static_cast<uint16_t>(std::clamp(scaled, 0.0, 65535.0));
}

// A side of the turned frame, without letting rounding noise add a pixel.
int32_t TurnedSide(double side) { return static_cast<int32_t>(std::max(1.0, std::ceil(side - 1e-6))); }

} // namespace

bool XDib::Rotate(int32_t angleCode)
{
    if (!IsLoaded() || angleCode < 0 || angleCode > 3)
        return false;
    if (angleCode == 0)
        return true;
    pexlo::DibShape shape = api_.GetShape();
    const int64_t w = shape.width, h = shape.height;
    if (angleCode != 2) {
        std::swap(shape.width, shape.height);
        std::swap(shape.xDpi, shape.yDpi);
    }
    XDib built;
    if (!built.Create(shape, api_.GetColors()))
        return false;
    Remap(api_, built.api_, 0, [&](int64_t x, int64_t y) {
        switch (angleCode) {
        case 1: return SourcePixel{y, h - 1 - x};
        case 2: return SourcePixel{w - 1 - x, h - 1 - y};
        default: return SourcePixel{w - 1 - y, x};
        }
    });
    return Replace(built);
}

bool XDib::Deskew(double degrees, bool keepSize)
{
    if (!IsLoaded() || !std::isfinite(degrees))
        return false;
    if (degrees == 0.0)
        return true;
    const double radians = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    pexlo::DibShape shape = api_.GetShape();
    const double w = shape.width, h = shape.height;
    if (!keepSize) {
        shape.width = TurnedSide(std::abs(w * c) + std::abs(h * s));
        shape.height = TurnedSide(std::abs(w * s) + std::abs(h * c));
    }
    XDib built;
    if (!built.Create(shape, api_.GetColors()))
        return false;
    const double fromX = w / 2, fromY = h / 2, toX = shape.width / 2.0, toY = shape.height / 2.0;
    const uint32_t white = PixelValueOf(RGBQUAD{255, 255, 255, 0});
    // The inverse turn, from each new pixel centre back into the old frame.
    Remap(api_, built.api_, white, [&](int32_t x, int32_t y) {
        const double dx = x + 0.5 - toX, dy = y + 0.5 - toY;
        return SourcePixel{static_cast<int64_t>(std::floor(fromX + dx * c + dy * s)),
                           static_cast<int64_t>(std::floor(fromY - dx * s + dy * c))};
    });
    return Replace(built);
}

bool XDib::Zoom(int32_t numerator, int32_t denominator)
{
    if (!IsLoaded() || numerator < 1 || denominator < 1)
        return false;
    pexlo::DibShape shape = api_.GetShape();
    const int64_t w = shape.width, h = shape.height;
    const auto scaled = [&](int64_t side) {
        return std::max<int64_t>(1, (side * numerator + denominator / 2) / denominator);
    };
    const int64_t newW = scaled(w), newH = scaled(h);
    if (newW > INT32_MAX || newH > INT32_MAX)
        return false;
    shape.width = static_cast<int32_t>(newW);
    shape.height = static_cast<int32_t>(newH);
    shape.xDpi = ScaledDpi(shape.xDpi, numerator, denominator);
    shape.yDpi = ScaledDpi(shape.yDpi, numerator, denominator);
    XDib built;
    if (!built.Create(shape, api_.GetColors()))
        return false;
    Remap(api_, built.api_, 0, [&](int64_t x, int64_t y) {
        return SourcePixel{(2 * x + 1) * w / (2 * newW), (2 * y + 1) * h / (2 * newH)};
    });
    return Replace(built);
}
