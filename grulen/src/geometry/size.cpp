#include "arith.h"
#include "grulen/geometry/size.h"

using namespace grulen_geometry;

ISize::ISize(short width, short height) : IPoint(width, height) {}
ISize::ISize(const IPoint& p) : IPoint(p) {}
ISize::ISize(const IRect& r) : IPoint(lo16(r.width()), lo16(r.height())) {}
ISize::operator int32_t() const { return int32_t{x} * y; }
