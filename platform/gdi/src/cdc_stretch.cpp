// StretchBlt: a memory context's bitmap stretched onto a context. The
// stretched pixels are worked out here and painted 1:1, so every backend
// shows the same pixels whatever its own scaling.

#include "bitmap_pixels.h"
#include "cdc_state.h"

#include <algorithm>
#include <vector>

using gdi::DcCall;
using gdi::DcValue;
using gdi::num;

namespace {

// Rows of stretched pixels are painted in bands of at most this many pixels.
constexpr int64_t kBandPixels = int64_t(1) << 20;

// The source pixels [first, last) that fall on destination pixels from ..
// to - 1 of one axis of `destination` pixels: their own run when shrinking,
// the nearest one (by centres) when enlarging or when only one is taken.
struct Run {
    int32_t first;
    int32_t last;
};

std::vector<Run> runs(int32_t destination, int32_t sourceStart, int32_t source, bool combine, int32_t from,
                      int32_t to)
{
    std::vector<Run> out;
    out.reserve(size_t(to - from));
    const bool shrinking = combine && source > destination;
    for (int32_t d = from; d < to; ++d) {
        const int32_t first = int32_t(int64_t(d) * source / destination);
        const int32_t last = int32_t(int64_t(d + 1) * source / destination);
        if (shrinking) {
            out.push_back({sourceStart + first, sourceStart + last});
        } else {
            const int32_t nearest = int32_t((int64_t(2) * d + 1) * source / (int64_t(2) * destination));
            out.push_back({sourceStart + nearest, sourceStart + nearest + 1});
        }
    }
    return out;
}

uint32_t combined(const GdiBitmap& bitmap, const Run& xs, const Run& ys, int mode)
{
    uint32_t value = gdi::bitmapPixel(bitmap, xs.first, ys.first);
    for (int32_t y = ys.first; y < ys.last; ++y)
        for (int32_t x = xs.first; x < xs.last; ++x) {
            const uint32_t pixel = gdi::bitmapPixel(bitmap, x, y);
            value = mode == BLACKONWHITE ? value & pixel : value | pixel;
        }
    return value;
}

} // namespace

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop)
{
    const GdiBitmap* bitmap = source && source->state_->memory ? static_cast<const GdiBitmap*>(source->state_->bitmap)
                                                               : nullptr;
    const bool ok = backend_ && bitmap && gdi::pixelDepth(*bitmap) && (rop == SRCCOPY || rop == NOTSRCCOPY) &&
                    width > 0 && height > 0 && srcWidth > 0 && srcHeight > 0 && xSrc >= 0 && ySrc >= 0 &&
                    int64_t(xSrc) + srcWidth <= bitmap->info.bmWidth &&
                    int64_t(ySrc) + srcHeight <= bitmap->info.bmHeight && int64_t(x) + width <= INT32_MAX / 2 &&
                    int64_t(y) + height <= INT32_MAX / 2;
    if (ok)
        NoThrow(false, [&] {
            stretchBitmap(*bitmap, RECT{x, y, x + width, y + height}, RECT{xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight},
                          rop == NOTSRCCOPY);
            return true;
        });
    log([&] {
        DcCall call{"StretchBlt", {num(x), num(y), num(width), num(height)}, {num(ok)}};
        gdi::AppendObject(call.args, bitmap);
        call.args.insert(call.args.end(), {num(xSrc), num(ySrc), num(srcWidth), num(srcHeight), DcValue::hex(rop)});
        return call;
    });
    return ok;
}

// Only the part of the destination on the device is worked out.
void CDC::stretchBitmap(const GdiBitmap& bitmap, const RECT& destination, const RECT& source, bool invert)
{
    const RECT device = toDevice(destination);
    const int32_t left = std::max<int32_t>(device.left, 0);
    const int32_t top = std::max<int32_t>(device.top, 0);
    const int32_t right = std::min<int32_t>(device.right, backend_->deviceCaps(HORZRES));
    const int32_t bottom = std::min<int32_t>(device.bottom, backend_->deviceCaps(VERTRES));
    if (left >= right || top >= bottom)
        return;

    const int mode = state_->stretchMode;
    const bool combine = mode == BLACKONWHITE || mode == WHITEONBLACK;
    const std::vector<Run> columns = runs(device.right - device.left, source.left, source.right - source.left, combine,
                                          left - device.left, right - device.left);
    const std::vector<Run> rows = runs(device.bottom - device.top, source.top, source.bottom - source.top, combine,
                                       top - device.top, bottom - device.top);

    const int32_t width = right - left;
    const int32_t band = int32_t(std::max<int64_t>(1, kBandPixels / width));
    std::vector<uint8_t> pixels;
    for (int32_t bandTop = top; bandTop < bottom; bandTop += band) {
        const int32_t bandRows = std::min(band, bottom - bandTop);
        pixels.assign(size_t(width) * size_t(bandRows) * 4, 0);
        for (int32_t r = 0; r < bandRows; ++r) {
            const Run& ys = rows[size_t(bandTop + r - top)];
            uint8_t* out = pixels.data() + size_t(r) * size_t(width) * 4;
            for (int32_t c = 0; c < width; ++c) {
                uint32_t colour = combined(bitmap, columns[size_t(c)], ys, mode);
                if (invert)
                    colour = ~colour & gdi::kWhite;
                out[4 * c] = uint8_t(colour);
                out[4 * c + 1] = uint8_t(colour >> 8);
                out[4 * c + 2] = uint8_t(colour >> 16);
            }
        }
        gdi::DibView dib;
        dib.width = width;
        dib.height = bandRows;
        dib.topDown = true;
        dib.bitCount = 32;
        dib.stride = uint32_t(width) * 4;
        dib.bits = pixels.data();
        dib.scanCount = uint32_t(bandRows);
        backend_->drawDib(dib, RECT{0, 0, width, bandRows}, RECT{left, bandTop, right, bandTop + bandRows}, false,
                          false, COLORONCOLOR);
    }
}
