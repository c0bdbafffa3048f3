#pragma once
// Tests, merges and measures of 16-bit rectangles, whose edges are inclusive.

#include <cstdint>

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

// Measures of an inclusive rectangle, shared by the form model's restrictions
// and link checks and by the barcode library. Width and height are 32-bit:
// a rectangle spanning the whole 16-bit range is 65536 wide.
inline int32_t Rect16Width(const tagRect16& r)
{
    return int32_t{r.right} - r.left + 1;
}

inline int32_t Rect16Height(const tagRect16& r)
{
    return int32_t{r.bottom} - r.top + 1;
}

// The halving is an arithmetic shift, so a centre rounds towards minus
// infinity ({-3, 0, 0, 0} gives x = -2); the mean of two 16-bit values
// always fits in 16 bits.
inline tagPoint16 Rect16Center(const tagRect16& r)
{
    return tagPoint16{static_cast<int16_t>((int32_t{r.left} + r.right) >> 1),
                      static_cast<int16_t>((int32_t{r.top} + r.bottom) >> 1)};
}

// The centre of *r into *c, for callers that hand both over by address.
inline void Rect16Center(const tagRect16* r, tagPoint16* c)
{
    if (r && c)
        *c = Rect16Center(*r);
}

// Keeps a measure such as a width in a 16-bit slot. A value beyond the range
// stops at its end instead of wrapping: a width of 40000 must not read back
// as a negative one.
inline int16_t Saturate16(int64_t v)
{
    if (v > INT16_MAX)
        return INT16_MAX;
    if (v < INT16_MIN)
        return INT16_MIN;
    return static_cast<int16_t>(v);
}

// The rectangle grown by d on every side (shrunk for a negative d). An edge
// that would leave the 16-bit range stops at its end instead of wrapping to
// the far side, so a widened rectangle still covers what it covered.
inline tagRect16 Rect16Inflate(const tagRect16& r, int32_t d)
{
    return tagRect16{Saturate16(int64_t{r.left} - d), Saturate16(int64_t{r.top} - d),
                     Saturate16(int64_t{r.right} + d), Saturate16(int64_t{r.bottom} + d)};
}

// *r grown by margin on every side, in place, its edges held to the 16-bit
// range as above.
inline void Rect16Inflate(tagRect16* r, int margin)
{
    if (r)
        *r = Rect16Inflate(*r, margin);
}

// 1 when the two rectangles share a point; touching edges count.
inline int Rect16Intersects(const tagRect16& a, const tagRect16& b)
{
    return b.right < a.left || b.bottom < a.top || a.right < b.left || a.bottom < b.top ? 0 : 1;
}

// 1 when p lies in r, its edges included.
inline int Rect16ContainsPoint(const tagRect16& r, const tagPoint16& p)
{
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom ? 1 : 0;
}

// 1 when the ranges [a, b] and [c, d] share a point.
inline int RangesOverlap(int32_t a, int32_t b, int32_t c, int32_t d)
{
    return b < c || d < a ? 0 : 1;
}

// Sets both members of a 16-bit point, each saturated; the restriction holds
// a (width, height) pair this way.
inline tagPoint16& Point16Set(tagPoint16& p, int64_t x, int64_t y)
{
    p.x = Saturate16(x);
    p.y = Saturate16(y);
    return p;
}
