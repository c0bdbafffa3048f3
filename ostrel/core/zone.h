#pragma once
// Zones of bitmaps as the exports take them.

#include <optional>

#include <hh/geometry16.h>

#include "ostrel/dib_info.h"

// The zone (null: the whole bitmap) cut to the bitmap, its corners not
// reordered: a zone whose left lies right of its right, or whose top lies
// below its bottom, is empty. Nothing for an empty result. Computed in 64
// bits, so any four corners are safe; the result lies inside the bitmap.
std::optional<tagRect32> ClipZone(const DibInfo& dib, const tagRect32* zone);

// Whether the bitmap holds the whole zone, its corners in order. A zone
// taken as it stands is checked so before anything of its size is made:
// its sides may be anything up to 2^32.
bool HoldsZone(const DibInfo& dib, const tagRect32& zone);
