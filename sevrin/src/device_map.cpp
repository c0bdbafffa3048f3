#include "device_map.h"

#include "print_state.h"

#include <win/muldiv.h>

#include <utility>

namespace sevrin {

int32_t DeviceMap::x(int32_t v) const { return nonSquare ? xOwn(v) : y(v); }
int32_t DeviceMap::y(int32_t v) const { return MulDiv(v, deviceDpiY, formDpiY); }
int32_t DeviceMap::xOwn(int32_t v) const { return MulDiv(v, deviceDpiX, formDpiX); }

RECT DeviceMap::atomRect(const tagRect16& r) const
{
    return {x(r.left) + offsetX, y(r.top) + offsetY, x(r.right) + offsetX, y(r.bottom) + offsetY};
}

RECT DeviceMap::labelRect(const tagRect16& r) const
{
    RECT out{xOwn(r.left), y(r.top), xOwn(r.right), y(r.bottom)};
    if (out.left > out.right)
        std::swap(out.left, out.right);
    if (out.top > out.bottom)
        std::swap(out.top, out.bottom);
    out.left += offsetX;
    out.right += offsetX;
    out.top += offsetY;
    out.bottom += offsetY;
    return out;
}

DeviceMap MapForDevice(CDC& dc, const tagKorvatInfo& info)
{
    DeviceMap map;
    map.deviceDpiX = dc.GetDeviceCaps(LOGPIXELSX);
    map.deviceDpiY = dc.GetDeviceCaps(LOGPIXELSY);
    const uint16_t xDpi = info.xDpi;
    const uint16_t yDpi = info.yDpi;
    map.formDpiX = xDpi != 0 ? xDpi : kDefaultFormDpi;
    map.formDpiY = yDpi != 0 ? yDpi : kDefaultFormDpi;
    if (map.deviceDpiX != map.deviceDpiY)
        State().nonSquare = true;
    map.nonSquare = State().nonSquare;
    return map;
}

} // namespace sevrin
