#include "grulen/geometry/linear.h"

ILinear::ILinear() = default;
ILinear::ILinear(const IPoint& shift_, const IRatio& scale_) : shift(shift_), scale(scale_) {}

ILinear& ILinear::operator+=(const ILinear& l)
{
    const ILinear next = l;
    scale *= next.scale;
    shift *= next.scale;
    shift += next.shift;
    return *this;
}

ILinear ILinear::operator+(const ILinear& l) const { return ILinear(*this) += l; }
