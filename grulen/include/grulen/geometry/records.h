#pragma once
// The plain records the geometry classes convert from and to: the Win32
// tagPOINT and tagRECT (32-bit values), the packed 16-bit form records
// tagPoint16 and tagRect16, and the 32-bit tagRect32 and tagPoint32.

#include <cstddef>
#include <cstdint>

#include "hh/geometry16.h"
#include "win/types.h"

#pragma pack(push, 1)
// Point with 32-bit values, the companion of tagRect32.
struct tagPoint32 {
    int32_t x;
    int32_t y;
};
#pragma pack(pop)

static_assert(sizeof(tagPoint32) == 8);
static_assert(offsetof(tagPoint32, x) == 0 && offsetof(tagPoint32, y) == 4);
