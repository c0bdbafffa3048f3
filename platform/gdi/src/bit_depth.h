#pragma once
// The depths a bitmap object or a DIB may have, one list for both so that a
// bitmap GDI makes can always be drawn as a DIB.

#include <cstdint>

namespace gdi {

constexpr bool supportedDepth(uint32_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace gdi
