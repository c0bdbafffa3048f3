// Single pixels and filled rectangles.

#include "pixels.h"
#include "zones.h"

#include <pexlo/xdib.h>

namespace {

// Width and height are exclusive bounds: in a bitmap 10 wide, x may be 0 to 9.
bool Inside(const XDibAPI& dib, const POINT& point)
{
    return dib.IsLoaded() && point.x >= 0 && point.y >= 0 && point.x < dib.GetWidth() && point.y < dib.GetHeight();
}

} // namespace

bool XDib::GetPixel(const POINT& point, RGBQUAD& color) const
{
    if (!Inside(api_, point))
        return false;
    const int32_t bits = api_.GetBitsPerPixel();
    const uint32_t value = pexlo::PixelAt(api_.GetLine(point.y), point.x, bits);
    color = pexlo::ColorOfValue(value, bits, api_.GetColors());
    // Below 24 bits the reserved byte carries the raw pixel value, so a caller gets the palette
    // index along with the colour; at 24 bits it is 0.
    color.rgbReserved = bits == 24 ? 0 : static_cast<BYTE>(value);
    return true;
}

bool XDib::SetPixel(const POINT& point, const RGBQUAD& color)
{
    if (!Inside(api_, point))
        return false;
    pexlo::SetPixelAt(api_.GetLine(point.y), point.x, api_.GetBitsPerPixel(), PixelValueOf(color));
    return true;
}

uint32_t XDib::PixelValueOf(RGBQUAD color) const
{
    return pexlo::ValueOfColor(color, api_.GetBitsPerPixel(), api_.GetColors());
}

// Takes a raw pixel value, not a colour; PixelValueOf converts one. A rectangle partly outside is
// cut to the bitmap, while one that covers no pixel returns false.
bool XDib::Fill(const RECT& rect, uint32_t pixelValue)
{
    const auto zone = pexlo::ClipZone(pexlo::ZoneOfRect(rect), api_.GetWidth(), api_.GetHeight());
    if (!IsLoaded() || !zone)
        return false;
    const int32_t bits = api_.GetBitsPerPixel();
    // Zone edges are inclusive, hence <= in both loops.
    for (int32_t y = zone->top; y <= zone->bottom; ++y) {
        uint8_t* line = api_.GetLine(y);
        for (int32_t x = zone->left; x <= zone->right; ++x)
            pexlo::SetPixelAt(line, x, bits, pixelValue);
    }
    return true;
}
