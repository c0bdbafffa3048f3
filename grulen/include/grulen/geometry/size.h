#pragma once
// ISize: a width (x) and height (y) in 16-bit values.

#include <cstdint>

#include "grulen/geometry/point.h"
#include "grulen/geometry/rect.h"
#include "grulen_export.h"

class GRULEN_EXPORT ISize : public IPoint {
public:
    ISize(short width, short height);
    ISize(const IPoint& p);
    // The rectangle's width and height (a width above 32767 reads negative).
    explicit ISize(const IRect& r);

    // width * height, the signed 16-bit values multiplied in 32 bits.
    explicit operator int32_t() const;
};
