#include <cmath>

#include "arith.h"
#include "grulen/geometry/rotation.h"

using namespace grulen_geometry;

namespace {

// The coordinate functions truncate towards zero and keep 16 bits.
short truncShort(long double v) { return lo16(truncToInt32(v)); }

} // namespace

Rotation::Rotation(double a, short x0, short y0) : Rotation(static_cast<float>(a), x0, y0) {}

Rotation::Rotation(float a, short x0, short y0) : ang_(0), x0_(0), y0_(0), sin_(0), cos_(1) { Set(a, x0, y0); }

Rotation::Rotation(short a, short x0, short y0) : ang_(0), x0_(0), y0_(0), sin_(0), cos_(1) { Set(a, x0, y0); }

void Rotation::Set(float a, short x0, short y0)
{
    ang_ = a;
    x0_ = x0;
    y0_ = y0;
    sin_ = static_cast<float>(std::sin(static_cast<double>(a)));
    cos_ = static_cast<float>(std::cos(static_cast<double>(a)));
}

void Rotation::Set(short a, short x0, short y0) { Set(static_cast<float>(a) / 1024.0f, x0, y0); }

short Rotation::GetX0() const { return x0_; }
short Rotation::GetY0() const { return y0_; }
float Rotation::GetAng() const { return ang_; }
float Rotation::Sin() const { return sin_; }
float Rotation::Cos() const { return cos_; }

short Rotation::Abs2RelX(short x, short y) const
{
    return truncShort(static_cast<long double>(x - x0_) * cos_ + static_cast<long double>(y - y0_) * sin_);
}

short Rotation::Abs2RelY(short x, short y) const
{
    return truncShort(static_cast<long double>(y - y0_) * cos_ - static_cast<long double>(x - x0_) * sin_);
}

short Rotation::Rel2AbsX(short x, short y) const
{
    return truncShort(x0_ + static_cast<long double>(x) * cos_ - static_cast<long double>(y) * sin_);
}

short Rotation::Rel2AbsY(short x, short y) const
{
    return truncShort(y0_ + static_cast<long double>(x) * sin_ + static_cast<long double>(y) * cos_);
}

IPoint Rotation::Abs2RelPoint(const tagPOINT& p) const
{
    const IPoint q(p);
    return IPoint(Abs2RelX(q.x, q.y), Abs2RelY(q.x, q.y));
}

IPoint Rotation::Rel2AbsPoint(const tagPOINT& p) const
{
    const IPoint q(p);
    return IPoint(Rel2AbsX(q.x, q.y), Rel2AbsY(q.x, q.y));
}
