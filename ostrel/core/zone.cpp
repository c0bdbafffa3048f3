/*
 * Cuts zones to a bitmap's inclusive pixel range; HoldsZone clips through ClipZone and compares
 * sizes.
 */
#include "core/zone.h"

#include <algorithm>

std::optional<tagRect32> ClipZone(const DibInfo& dib, const tagRect32* zone)
{
    // Corners are inclusive, so width 100 gives 99; width 0 gives -1, which ends as an empty
    // result.
    const int64_t lastX = int64_t{dib.Width()} - 1;
    const int64_t lastY = int64_t{dib.Height()} - 1;
    int64_t left = 0, top = 0, right = lastX, bottom = lastY;
    if (zone) {
        left = std::max<int64_t>(zone->left, 0);
        top = std::max<int64_t>(zone->top, 0);
        right = std::min<int64_t>(zone->right, lastX);
        bottom = std::min<int64_t>(zone->bottom, lastY);
    }
    // Equal edges still hold one pixel; left 120 against lastX 99 is empty.
    if (right < left || bottom < top)
        return std::nullopt;
    return tagRect32{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                     static_cast<int32_t>(bottom)};
}

// Clipping only takes away, so a zone that keeps its size is whole.
bool HoldsZone(const DibInfo& dib, const tagRect32& zone)
{
    const std::optional<tagRect32> clipped = ClipZone(dib, &zone);
    return clipped && clipped->Width() == zone.Width() && clipped->Height() == zone.Height();
}
