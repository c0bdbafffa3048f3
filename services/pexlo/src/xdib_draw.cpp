// Painting the bitmap into a device context. The device context itself has
// no clipping, so a clip rectangle is met by painting only the source pixels
// whose whole destination lies inside it.

#include <pexlo/xdib.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// One axis: source pixels [s0, s1) painted onto destination units [d0, d1).
struct Axis {
    int64_t d0, d1, s0, s1;
};

int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// Cuts the axis to the source pixels that land wholly inside [low, high),
// placed where the uncut painting would have put them. False when none do.
bool ClipAxis(Axis& axis, int64_t low, int64_t high)
{
    const int64_t v0 = std::max(axis.d0, low), v1 = std::min(axis.d1, high);
    if (v0 >= v1)
        return false;
    if (v0 == axis.d0 && v1 == axis.d1)
        return true;
    const int64_t dest = axis.d1 - axis.d0, source = axis.s1 - axis.s0;
    const int64_t first = CeilDiv((v0 - axis.d0) * source, dest);
    const int64_t last = (v1 - axis.d0) * source / dest;
    if (first >= last)
        return false;
    axis = {axis.d0 + first * dest / source, axis.d0 + last * dest / source, axis.s0 + first, axis.s0 + last};
    return axis.d1 > axis.d0;
}

bool FitsInt(int64_t value) { return value >= INT_MIN / 2 && value <= INT_MAX / 2; }

} // namespace

bool XDib::Paint(HDC dc, const RECT& destination, const RECT& source, const RECT* clip) const
{
    Axis x{destination.left, destination.right, source.left, source.right};
    Axis y{destination.top, destination.bottom, source.top, source.bottom};
    if (clip && (!ClipAxis(x, clip->left, clip->right) || !ClipAxis(y, clip->top, clip->bottom)))
        return true;  // nothing of the picture is visible: nothing to paint
    if (!FitsInt(x.d0) || !FitsInt(x.d1) || !FitsInt(y.d0) || !FitsInt(y.d1))
        return false;
    // The bitmap is bottom-up, so its source rows count from the bottom.
    const int64_t ySource = api_.GetHeight() - y.s1;
    dc->StretchDIBits(int(x.d0), int(y.d0), int(x.d1 - x.d0), int(y.d1 - y.d0), int(x.s0), int(ySource),
                      int(x.s1 - x.s0), int(y.s1 - y.s0), api_.GetBits(), api_.GetInfo(), DIB_RGB_COLORS, SRCCOPY);
    return true;
}

bool XDib::DrawRect(HDC dc, const RECT& rect, double zoom) const
{
    if (!dc || !IsLoaded() || !(zoom > 0) || !std::isfinite(zoom))
        return false;
    const double width = std::round(api_.GetWidth() * zoom), height = std::round(api_.GetHeight() * zoom);
    if (width < 1 || height < 1 || width > INT_MAX / 2 || height > INT_MAX / 2)
        return false;
    const int64_t right = rect.left + static_cast<int64_t>(width), bottom = rect.top + static_cast<int64_t>(height);
    if (!FitsInt(right) || !FitsInt(bottom))
        return false;
    const RECT destination{rect.left, rect.top, static_cast<LONG>(right), static_cast<LONG>(bottom)};
    const RECT whole{0, 0, api_.GetWidth(), api_.GetHeight()};
    return Paint(dc, destination, whole, &rect);
}

bool XDib::DrawRectEx(HDC dc, const RECT* clip, const RECT& rect, POINT origin, const RECT* source) const
{
    if (!dc || !IsLoaded())
        return false;
    const int64_t width = int64_t{rect.right} - rect.left, height = int64_t{rect.bottom} - rect.top;
    const RECT part = source ? *source : RECT{0, 0, api_.GetWidth(), api_.GetHeight()};
    const bool partInside = part.left >= 0 && part.top >= 0 && part.left < part.right && part.top < part.bottom &&
                            part.right <= api_.GetWidth() && part.bottom <= api_.GetHeight();
    if (width < 1 || height < 1 || !partInside || !FitsInt(origin.x + width) || !FitsInt(origin.y + height))
        return false;
    const RECT destination{origin.x, origin.y, static_cast<LONG>(origin.x + width), static_cast<LONG>(origin.y + height)};
    return Paint(dc, destination, part, clip);
}
