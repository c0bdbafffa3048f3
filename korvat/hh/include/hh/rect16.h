#pragma once
// Tests and merges of 16-bit rectangles, whose edges are inclusive.

#include <hh/geometry16.h>

// 1 when right < left or bottom < top.
inline int Rect16IsInverted(const tagRect16& r)
{
    return r.right < r.left || r.bottom < r.top ? 1 : 0;
}

// Widens `into` so that it covers `r` as well.
inline void Rect16Unite(tagRect16& into, const tagRect16& r)
{
    // Plain comparisons: the members are packed, so no reference to them.
    if (r.left < into.left)
        into.left = r.left;
    if (r.top < into.top)
        into.top = r.top;
    if (r.right > into.right)
        into.right = r.right;
    if (r.bottom > into.bottom)
        into.bottom = r.bottom;
}
