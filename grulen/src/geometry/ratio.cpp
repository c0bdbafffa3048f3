#include <cstdint>

#include "arith.h"
#include "grulen/assert_report.h"
#include "grulen/geometry/ratio.h"
#include "grulen/geometry/round_div.h"

using namespace grulen_geometry;

IRatio::IRatio() : Num(1), Denom(1) {}

IRatio::IRatio(int32_t n, int32_t d) : Num(n), Denom(d)
{
    if (n == 0)
        GRULEN_REPORT("_n != 0");
    if (d == 0)
        GRULEN_REPORT("_d != 0");
}

IRatio::IRatio(const IRect& out, const IRect& in)
{
    GRULEN_ASSERT(in.width() > 0);
    GRULEN_ASSERT(in.height() > 0);
    const uint64_t widthFactor = uint64_t{out.width()} * in.height();
    const uint64_t heightFactor = uint64_t{out.height()} * in.width();
    if (widthFactor > heightFactor)
        Num = out.width(), Denom = in.width();
    else
        Num = out.height(), Denom = in.height();
}

void IRatio::Set(short n, short d) { Num = n, Denom = d; }
void IRatio::Normalize(int32_t n, int32_t d) { Num = n, Denom = d; }

IRatio& IRatio::operator*=(const IRatio& r)
{
    const IRatio o = r;
    if (Num == o.Denom)
        Num = o.Num;
    else if (Denom == o.Num)
        Denom = o.Denom;
    else
        Num = mul32(Num, o.Num), Denom = mul32(Denom, o.Denom);
    return *this;
}

IRatio& IRatio::operator/=(const IRatio& r)
{
    const IRatio o = r;
    if (Num == o.Num)
        Num = o.Denom;
    else if (Denom == o.Denom)
        Denom = o.Num;
    else
        Num = mul32(Num, o.Denom), Denom = mul32(Denom, o.Num);
    return *this;
}

IRatio IRatio::operator*(const IRatio& r) const { return IRatio(*this) *= r; }
IRatio IRatio::operator/(const IRatio& r) const { return IRatio(*this) /= r; }

IRatio IRatio::operator+(const IRatio& r) const
{
    return IRatio(add32(mul32(Num, r.Denom), mul32(Denom, r.Num)), mul32(Denom, r.Denom));
}

IRatio IRatio::operator-(const IRatio& r) const
{
    return IRatio(sub32(mul32(Num, r.Denom), mul32(Denom, r.Num)), mul32(Denom, r.Denom));
}

IRatio& IRatio::operator+=(const IRatio& r)
{
    const IRatio o = r;
    Num = add32(mul32(Num, o.Denom), mul32(Denom, o.Num));
    Denom = mul32(Denom, o.Denom);
    return *this;
}

IRatio& IRatio::operator-=(const IRatio& r)
{
    const IRatio o = r;
    Num = sub32(mul32(Num, o.Denom), mul32(Denom, o.Num));
    Denom = mul32(Denom, o.Denom);
    return *this;
}

namespace {

// The two sides of a comparison, cross-multiplied, and whether exactly one
// denominator is positive, which turns the order.
struct Cross {
    int32_t left, right;
    bool turned;
};

Cross cross(const IRatio& a, const IRatio& b)
{
    return Cross{mul32(a.Num, b.Denom), mul32(b.Num, a.Denom), (a.Denom > 0) != (b.Denom > 0)};
}

} // namespace

int IRatio::operator==(const IRatio& r) const { return mul32(Num, r.Denom) == mul32(r.Num, Denom); }
int IRatio::operator!=(const IRatio& r) const { return !(*this == r); }

int IRatio::operator>(const IRatio& r) const
{
    const Cross c = cross(*this, r);
    return c.turned ? c.left < c.right : c.left > c.right;
}

int IRatio::operator<(const IRatio& r) const
{
    const Cross c = cross(*this, r);
    return c.turned ? c.left > c.right : c.left < c.right;
}

int IRatio::operator>=(const IRatio& r) const
{
    const Cross c = cross(*this, r);
    return c.turned ? c.left <= c.right : c.left >= c.right;
}

int IRatio::operator<=(const IRatio& r) const
{
    const Cross c = cross(*this, r);
    return c.turned ? c.left >= c.right : c.left <= c.right;
}

IRatio::operator int32_t() const { return Denom == 0 ? 0 : RoundDiv(Num, Denom); }

namespace {

// RoundDiv(v * mul, div) kept as a 16-bit coordinate; 0 for div = 0.
short scaled(short v, int32_t mul, int32_t div) { return lo16(roundDiv64(mul32(v, mul), div)); }

} // namespace

IPoint& operator*=(IPoint& p, const IRatio& r)
{
    GRULEN_ASSERT(r.Denom != 0);
    p = IPoint(scaled(p.x, r.Num, r.Denom), scaled(p.y, r.Num, r.Denom));
    return p;
}

IPoint& operator/=(IPoint& p, const IRatio& r)
{
    GRULEN_ASSERT(r.Num != 0);
    p = IPoint(scaled(p.x, r.Denom, r.Num), scaled(p.y, r.Denom, r.Num));
    return p;
}

IRect& operator*=(IRect& rect, const IRatio& r)
{
    GRULEN_ASSERT(r.Denom != 0);
    rect = IRect(scaled(rect.left, r.Num, r.Denom), scaled(rect.top, r.Num, r.Denom),
                 scaled(rect.right, r.Num, r.Denom), scaled(rect.bottom, r.Num, r.Denom));
    return rect;
}

IRect& operator/=(IRect& rect, const IRatio& r)
{
    GRULEN_ASSERT(r.Num != 0);
    rect = IRect(scaled(rect.left, r.Denom, r.Num), scaled(rect.top, r.Denom, r.Num),
                 scaled(rect.right, r.Denom, r.Num), scaled(rect.bottom, r.Denom, r.Num));
    return rect;
}
