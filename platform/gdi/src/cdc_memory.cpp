// Memory contexts and the bitmaps they hold.

#include "bitmap_pixels.h"
#include "cdc_state.h"

#include <algorithm>
#include <cstring>

using gdi::DcCall;
using gdi::DcValue;
using gdi::num;

std::unique_ptr<CDC> CDC::CreateCompatibleDC()
{
    std::unique_ptr<CDC> memory;
    if (backend_) {
        memory = NoThrow(std::unique_ptr<CDC>{}, [&] {
            auto context = std::make_unique<CDC>(backend_->memoryBackend());
            context->state_->memory = true;
            return context;
        });
    }
    log([&] { return DcCall{"CreateCompatibleDC", {}, {num(memory != nullptr)}}; });
    return memory;
}

HBITMAP CDC::CreateCompatibleBitmap(int width, int height)
{
    HBITMAP bitmap = nullptr;
    if (backend_)
        bitmap = ::CreateBitmap(width, height, 1, UINT(backend_->deviceCaps(BITSPIXEL)), nullptr);
    log([&] {
        DcCall call{"CreateCompatibleBitmap", {num(width), num(height)}, {}};
        gdi::AppendObject(call.results, bitmap);
        return call;
    });
    return bitmap;
}

HBITMAP CDC::SelectObject(HBITMAP bitmap)
{
    GdiObject* previous = nullptr;
    // A bitmap is drawn from one memory context at a time.
    const bool free = gdi::IsLiveObject(bitmap, GdiKind::Bitmap) &&
                      (bitmap->stock || bitmap->selections == 0 || bitmap == state_->bitmap);
    if (state_->memory && free)
        previous = select(state_->bitmap, bitmap, GdiKind::Bitmap);
    logSelection("SelectObject", bitmap, previous, std::nullopt);
    return static_cast<HBITMAP>(previous);
}

UINT CDC::RealizePalette()
{
    const UINT entries = backend_ ? UINT(static_cast<const GdiPalette*>(state_->palette)->entries.size()) : 0;
    log([&] { return DcCall{"RealizePalette", {}, {num(entries)}}; });
    return entries;
}

namespace {

// The colour (or, for a monochrome bitmap, the bit) each value of a DIB
// with a colour table stands for.
std::vector<uint32_t> dibColours(const gdi::DibView& dib, UINT colorUse, const GdiPalette& palette, bool mono)
{
    std::vector<uint32_t> colours(size_t(1) << dib.bitCount, 0);
    for (uint32_t i = 0; i < dib.colorCount && i < colours.size(); ++i) {
        if (colorUse == DIB_RGB_COLORS) {
            colours[i] = gdi::toColour(dib.color(i));
            continue;
        }
        uint16_t index = 0;
        std::memcpy(&index, dib.colors + size_t(i) * sizeof index, sizeof index);
        if (mono) {
            colours[i] = index & 1 ? gdi::kWhite : 0;
        } else if (index < palette.entries.size()) {
            const PALETTEENTRY& e = palette.entries[index];
            colours[i] = uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
        }
    }
    return colours;
}

// Copies the scan lines the DIB holds into the bitmap's rows; the count.
int convertRows(const gdi::DibView& dib, const std::vector<uint32_t>& colours, GdiBitmap& bitmap)
{
    const bool mono = bitmap.info.bmBitsPixel == 1;
    const int32_t width = std::min(dib.width, bitmap.info.bmWidth);
    const int32_t height = std::min(dib.height, bitmap.info.bmHeight);
    int lines = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = dib.row(y);
        if (!row)
            continue;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t colour = gdi::dibValue(dib, row, x);
            if (dib.bitCount <= 8)
                colour = colours[colour];
            gdi::setBitmapPixel(bitmap, x, y, mono ? (gdi::monoBit(colour) ? gdi::kWhite : 0) : colour);
        }
        ++lines;
    }
    return lines;
}

} // namespace

int CDC::SetDIBits(HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                   UINT colorUse)
{
    int result = 0;
    const std::optional<gdi::DibView> dib = gdi::DescribeDib(info, bits, startScan, scanLines);
    const bool usable = backend_ && dib && gdi::IsLiveObject(bitmap, GdiKind::Bitmap) && !bitmap->stock &&
                        gdi::pixelDepth(*bitmap) &&
                        (colorUse == DIB_RGB_COLORS || (colorUse == DIB_PAL_COLORS && dib->bitCount <= 8));
    if (usable) {
        result = NoThrow(0, [&] {
            const bool mono = bitmap->info.bmBitsPixel == 1;
            const auto& palette = *static_cast<const GdiPalette*>(state_->palette);
            const std::vector<uint32_t> colours =
                dib->bitCount <= 8 ? dibColours(*dib, colorUse, palette, mono) : std::vector<uint32_t>{};
            return convertRows(*dib, colours, *bitmap);
        });
    }
    log([&] {
        DcCall call{"SetDIBits", {}, {num(result)}};
        gdi::AppendObject(call.args, gdi::IsLiveObject(bitmap, GdiKind::Bitmap) ? bitmap : nullptr);
        call.args.insert(call.args.end(), {num(startScan), num(scanLines)});
        gdi::AppendDib(call.args, info);
        call.args.push_back(num(colorUse));
        return call;
    });
    return result;
}
