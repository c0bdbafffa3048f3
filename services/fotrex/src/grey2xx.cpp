/*
 * Keeps a grey raster with an optional zone and hands its rows out as 8-bit grey or 1-bit black
 * and white. GetBlock takes the active area from Area(), walks it in the chosen line order and
 * lets deliverRow convert each row. Whatever replaces or drops the pixels also switches the zone
 * off, because its coordinates belong to the old picture.
 */
#include "fotrex/grey2xx.h"

#include <algorithm>
#include <cstring>

#include "image_slots.h"

TGrey2xx::TGrey2xx() = default;

TGrey2xx::~TGrey2xx()
{
    // The handshake's methods must never reach a dead image.
    fotrex::ForgetImage(this);
}

int TGrey2xx::Create(int32_t width, int32_t height, int bits, uint16_t xDpi, uint16_t yDpi)
{
    // Switched off before allocating, since a failed Allocate leaves the raster empty and a zone
    // must not stay on over it.
    zoneOn_ = false;
    if (!pixels_.Allocate(width, height, bits))
        return 0;
    // 0xFF is white at both depths, but at 1 bit it also sets the bits after the last pixel, so
    // ClearPadding follows. A row 10 pixels wide goes from FF FF to FF C0.
    std::fill(pixels_.pixels.begin(), pixels_.pixels.end(), uint8_t{0xFF});
    for (int32_t y = 0; y < height; ++y)
        fotrex::ClearPadding(pixels_.Row(y), width, bits);
    pixels_.xDpi = xDpi;
    pixels_.yDpi = yDpi;
    return 1;
}

void TGrey2xx::Adopt(fotrex::GreyRaster&& raster)
{
    pixels_ = std::move(raster);
    zoneOn_ = false;
}

void TGrey2xx::Clear()
{
    pixels_.Clear();
    zoneOn_ = false;
}

int TGrey2xx::isEmpty() const
{
    return pixels_.Empty();
}

IRect TGrey2xx::GetFullRect() const
{
    // Corners are inclusive, so right = -1 makes right - left + 1 come out as 0 for an empty
    // picture.
    if (isEmpty())
        return IRect(0, 0, -1, -1);
    return IRect(0, 0, short(pixels_.width - 1), short(pixels_.height - 1));
}

int TGrey2xx::GetZone(IRect& zone) const
{
    if (!zoneOn_)
        return 0;
    zone = zone_;
    return 1;
}

int TGrey2xx::SetZone(const IRect& r)
{
    IRect cut;
    if (isEmpty() || !GetFullRect().IsIntersect(tagRect16(r), cut)) {
        zoneOn_ = false;
        return 0;
    }
    zone_ = cut;
    zoneOn_ = true;
    return 1;
}

void TGrey2xx::EnableZone(int on)
{
    zoneOn_ = on != 0 && !isEmpty() && !zone_.isEmpty();
}

IRect TGrey2xx::Area() const
{
    return zoneOn_ ? zone_ : GetFullRect();
}

void TGrey2xx::SetOutLineIndex(int bottomUp)
{
    bottomUp_ = bottomUp != 0;
}

void TGrey2xx::BWPorOut(short threshold)
{
    blackWhite_ = true;
    threshold_ = threshold;
}

void TGrey2xx::GreyOut()
{
    blackWhite_ = false;
}

void TGrey2xx::deliverRow(int32_t y, const IRect& area, uint8_t* out) const
{
    const uint8_t* row = pixels_.Row(y);
    const int32_t width = area.right - area.left + 1;
    const int bits = pixels_.bits;
    if (!blackWhite_) {
        if (bits == 8) {
            std::memcpy(out, row + area.left, size_t(width));
            return;
        }
        for (int32_t x = 0; x < width; ++x)
            out[x] = fotrex::GetPixel(row, area.left + x, 1) ? 255 : 0;
        return;
    }
    std::memset(out, 0, fotrex::PackedRowBytes(width, 1));
    if (bits == 1) {
        fotrex::CopyPixels(row, area.left, out, 0, width, 1);
        return;
    }
    // The comparison is strict: with threshold 128 a pixel of 128 stays black and 129 turns white.
    // Only white bits are written, which relies on the memset above.
    for (int32_t x = 0; x < width; ++x)
        if (row[area.left + x] > threshold_)
            out[x >> 3] |= uint8_t(0x80u >> (x & 7));
}

int TGrey2xx::GetBlock(void* dest, int first, int count, uint16_t bytesPerRow)
{
    if (isEmpty() || !dest || first < 0 || count <= 0)
        return 0;
    const IRect area = Area();
    const int32_t width = area.right - area.left + 1;
    const int32_t height = area.bottom - area.top + 1;
    if (bytesPerRow < fotrex::PackedRowBytes(width, blackWhite_ ? 1 : 8))
        return 0;
    // Asking past the end shortens the answer instead of failing: in an area of 10 rows, first 8
    // and count 5 give 2, and first 12 gives 0.
    const int delivered = std::clamp(height - first, 0, count);
    auto* out = static_cast<uint8_t*>(dest);
    for (int i = 0; i < delivered; ++i) {
        const int32_t index = first + i;
        // first counts in delivery order, so with bottom-up output index 0 is the area's bottom
        // row.
        const int32_t y = bottomUp_ ? area.bottom - index : area.top + index;
        deliverRow(y, area, out + size_t(i) * bytesPerRow);
    }
    return delivered;
}
