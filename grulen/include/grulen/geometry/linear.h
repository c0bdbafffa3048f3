#pragma once
// ILinear: the map v -> v * scale + shift on 16-bit points.

#include "grulen/geometry/point.h"
#include "grulen/geometry/ratio.h"
#include "grulen_export.h"

class GRULEN_EXPORT ILinear {
public:
    IPoint shift;
    IRatio scale;

    ILinear(); // shift (0, 0), scale 1 / 1
    ILinear(const IPoint& shift, const IRatio& scale);

    // This map followed by l.
    ILinear& operator+=(const ILinear& l);
    ILinear operator+(const ILinear& l) const;
};
