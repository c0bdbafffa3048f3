#include <algorithm>
#include <utility>

#include "arith.h"
#include "grulen/geometry/range.h"

using namespace grulen_geometry;

WRange::WRange() : lo(0), hi(0) {}
WRange::WRange(int32_t lo_, int32_t hi_) : lo(lo_), hi(hi_) {}
WRange::WRange(const int32_t (&lohi)[2]) : lo(lohi[0]), hi(lohi[1]) {}
WRange::WRange(const IRange& r) : lo(r.lo), hi(r.hi) {}

void WRange::Clear() { lo = hi = 0; }
void WRange::Set(int32_t lo_, int32_t hi_) { lo = lo_, hi = hi_; }
void WRange::Set(const int32_t (&lohi)[2]) { *this = WRange(lohi); }

int WRange::isEmpty() const { return lo > hi; }
int WRange::operator!() const { return lo <= hi; }

void WRange::Arrange()
{
    if (isEmpty())
        std::swap(lo, hi);
}

void WRange::setEmpty()
{
    if (!isEmpty())
        std::swap(lo, hi);
}

WRange& WRange::operator&=(const WRange& r)
{
    lo = std::max(lo, r.lo), hi = std::min(hi, r.hi);
    return *this;
}

WRange& WRange::operator|=(const WRange& r)
{
    lo = std::min(lo, r.lo), hi = std::max(hi, r.hi);
    return *this;
}

WRange WRange::operator&(const WRange& r) const { return WRange(*this) &= r; }
WRange WRange::operator|(const IRange& r) const { return WRange(*this) |= WRange(r); }

WRange& WRange::operator+=(int32_t d)
{
    lo = add32(lo, d), hi = add32(hi, d);
    return *this;
}

WRange& WRange::operator-=(int32_t d)
{
    lo = sub32(lo, d), hi = sub32(hi, d);
    return *this;
}

WRange& WRange::operator*=(int32_t k)
{
    lo = mul32(lo, k), hi = mul32(hi, k);
    return *this;
}

WRange WRange::operator+(int32_t d) const { return WRange(*this) += d; }
WRange WRange::operator-(int32_t d) const { return WRange(*this) -= d; }
WRange WRange::operator*(int32_t k) const { return WRange(*this) *= k; }
WRange WRange::operator-() const { return WRange(neg32(lo), neg32(hi)); }

int WRange::operator==(const WRange& r) const { return lo == r.lo && hi == r.hi; }
int WRange::operator!=(const WRange& r) const { return !(*this == r); }

int32_t WRange::Netto() const { return sub32(hi, lo); }
int32_t WRange::Brutto() const { return add32(sub32(hi, lo), 1); }

int WRange::IsComprise(int32_t v) const { return lo <= v && v <= hi; }
int WRange::IsIntersect(const WRange& r) const { return lo <= r.hi && r.lo <= hi; }

int WRange::IsIntersect(const WRange& r, WRange& out) const
{
    out = *this & r;
    return !out.isEmpty();
}
