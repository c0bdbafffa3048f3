#pragma once
// A view of a bitmap narrowed to a zone.

#include "core/bmp.h"

// The view of `dib` limited to `zone` (all of it when null), as SetZone
// takes it.
template <typename T>
Bmp<T> ZoneView(DibInfo* dib, const tagRect32* zone)
{
    Bmp<T> view(dib);
    view.SetZone(zone);
    return view;
}
