#pragma once
// Zones (inclusive tagRect32) and GDI rectangles against an image's frame.

#include <hh/geometry16.h>
#include <win/types.h>

#include <optional>

namespace pexlo {

// The part of the zone inside a width x height frame; nothing when the
// zone is inverted or lies wholly outside.
std::optional<tagRect32> ClipZone(const tagRect32& zone, int32_t width, int32_t height);

// True when the zone is not inverted and lies wholly inside the frame.
bool ZoneInside(const tagRect32& zone, int32_t width, int32_t height);

// The zone a GDI rectangle (right and bottom left out) covers.
tagRect32 ZoneOfRect(const RECT& rect);

inline int32_t ZoneWidth(const tagRect32& zone) { return zone.right - zone.left + 1; }
inline int32_t ZoneHeight(const tagRect32& zone) { return zone.bottom - zone.top + 1; }

} // namespace pexlo
