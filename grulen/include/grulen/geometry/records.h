#pragma once
// The plain records the geometry classes convert from and to: the Win32
// tagPOINT and tagRECT (32-bit values), the packed 16-bit form records
// tagPoint16 and tagRect16, and the 32-bit tagRect32 and tagPoint32.

#include <cstddef>
#include <cstdint>

#include "hh/geometry16.h"
#include "win/types.h"
