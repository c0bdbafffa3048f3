#include "arith.h"
#include "grulen/geometry/triangle.h"

using namespace grulen_geometry;

ITriangle::ITriangle(IPoint a_, IPoint b_, IPoint c_) : a(a_), b(b_), c(c_) {}

int32_t ITriangle::Area2() const
{
    return wrap32(int64_t{a.x} * (b.y - c.y) + int64_t{b.x} * (c.y - a.y) + int64_t{c.x} * (a.y - b.y));
}

uint32_t ITriangle::Area() const { return magnitude32(Area2()) >> 1; }
int ITriangle::IsTicketOrdered() const { return Area2() < 0; }
int ITriangle::IsNotTicketOrdered() const { return Area2() > 0; }
