/*
 * Cuts and tests zones, whose edges are inclusive, against an image frame, and converts GDI
 * rectangles into zones.
 */
#include "zones.h"

#include <algorithm>
#include <cstdint>

namespace pexlo {

std::optional<tagRect32> ClipZone(const tagRect32& zone, int32_t width, int32_t height)
{
    const tagRect32 clipped{std::max(zone.left, 0), std::max(zone.top, 0), std::min(zone.right, width - 1),
                            std::min(zone.bottom, height - 1)};
    // Also catches a frame of width or height 0, where the far edge becomes -1.
    if (clipped.left > clipped.right || clipped.top > clipped.bottom)
        return std::nullopt;
    return clipped;
}

bool ZoneInside(const tagRect32& zone, int32_t width, int32_t height)
{
    return zone.left >= 0 && zone.top >= 0 && zone.left <= zone.right && zone.top <= zone.bottom &&
           zone.right < width && zone.bottom < height;
}

tagRect32 ZoneOfRect(const RECT& rect)
{
    // Computed in 64 bits so that INT32_MIN edges cannot wrap.
    const auto last = [](LONG edge) { return static_cast<int32_t>(std::max<int64_t>(int64_t{edge} - 1, INT32_MIN)); };
    // A rectangle 0, 0, 10, 5 becomes the zone 0, 0, 9, 4. An empty one comes out inverted, which
    // ClipZone turns into nothing.
    return tagRect32{rect.left, rect.top, last(rect.right), last(rect.bottom)};
}

} // namespace pexlo
