#pragma once
// The coefficients of the line C*y = A*x + B through two points, shared by
// the segment and the line classes. They are exact for 32-bit points.

#include <cstdint>

namespace grulen_geometry {

struct LineCoefs {
    int64_t A;
    int64_t B;
    int64_t C;
};

constexpr LineCoefs lineThrough(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    return LineCoefs{y1 - y2, x1 * y2 - y1 * x2, x1 - x2};
}

} // namespace grulen_geometry
