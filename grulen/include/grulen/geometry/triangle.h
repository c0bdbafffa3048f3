#pragma once
// ITriangle: three 16-bit points and the signed area they span.

#include <cstdint>

#include "grulen/geometry/point.h"
#include "grulen_export.h"

class GRULEN_EXPORT ITriangle {
public:
    IPoint a;
    IPoint b;
    IPoint c;

    ITriangle(IPoint a, IPoint b, IPoint c);

    // Twice the signed area, a.x*(b.y - c.y) + b.x*(c.y - a.y) + c.x*(a.y - b.y),
    // as a 32-bit value (triangles spanning most of the 16-bit plane wrap).
    int32_t Area2() const;
    // |Area2| / 2, truncated.
    uint32_t Area() const;
    // Area2 < 0 and Area2 > 0; a degenerate triangle is neither.
    int IsTicketOrdered() const;
    int IsNotTicketOrdered() const;
};
