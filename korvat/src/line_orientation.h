#pragma once
// Which way a line runs, from its rectangle. Adding a line and computing the
// line contexts must agree on it, so both take it from here.

#include <cstdint>

#include <korvat/atom.h>

namespace korvat {

inline constexpr uint32_t kLineOrientationBits = FS_LINE_HOR | FS_LINE_VER | FS_LINE_SLANT;

// Horizontal when twice the height is less than the width, else vertical when
// twice the width is less than the height, else neither (a short stub).
inline uint32_t LineOrientation(const tagRect16& r)
{
    const int32_t w = int32_t{r.right} - r.left;
    const int32_t h = int32_t{r.bottom} - r.top;
    if (2 * h < w)
        return FS_LINE_HOR;
    if (2 * w < h)
        return FS_LINE_VER;
    return FS_LINE_SLANT;
}

// The state word with its orientation bits set from the rectangle.
inline uint32_t WithLineOrientation(uint32_t st, const tagRect16& r)
{
    return (st & ~kLineOrientationBits) | LineOrientation(r);
}

} // namespace korvat
