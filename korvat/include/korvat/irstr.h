#pragma once
// Where an atom's rectangle may lie: a closed range for each edge, for the
// centre and for the width and height. Every atom head carries one, and the
// form file stores it as sixteen signed 16-bit values in this order; the
// operations on it join this record later without changing its bytes.

#include <cstddef>
#include <cstdint>

#include <hh/geometry16.h>

#pragma pack(push, 1)
class IRstr {
public:
    tagRect16 lo;       // lowest left, top, right and bottom
    tagRect16 hi;       // highest left, top, right and bottom
    tagPoint16 centerLo; // lowest centre x and y
    tagPoint16 centerHi; // highest centre x and y
    tagPoint16 sizeLo;  // smallest width (x) and height (y)
    tagPoint16 sizeHi;  // largest width (x) and height (y)
};
#pragma pack(pop)

static_assert(sizeof(IRstr) == 32);
static_assert(offsetof(IRstr, lo) == 0);
static_assert(offsetof(IRstr, hi) == 8);
static_assert(offsetof(IRstr, centerLo) == 16);
static_assert(offsetof(IRstr, centerHi) == 20);
static_assert(offsetof(IRstr, sizeLo) == 24);
static_assert(offsetof(IRstr, sizeHi) == 28);
