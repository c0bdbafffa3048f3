#pragma once
// A view of a rectangle inside another view, over the same pixels: the
// rectangle in the view's own coordinates, not checked. Unlike SetZone it
// works on views of caller memory too and leaves the outer view as it is.

#include "core/bmp.h"

template <typename T>
    requires(!std::is_same_v<T, BitPixel>)
Bmp<T> SubView(const Bmp<T>& view, int x, int y, int width, int height)
{
    tagRect32 zone;
    view.GetZone(&zone);
    return Bmp<T>(view.Row(y) + x, view.Step(), tagPoint32{zone.left + x, zone.top + y}, tagPoint32{width, height});
}
