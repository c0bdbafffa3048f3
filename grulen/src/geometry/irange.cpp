#include <algorithm>
#include <utility>

#include "arith.h"
#include "grulen/assert_report.h"
#include "grulen/geometry/range.h"

using namespace grulen_geometry;

IRange::IRange() : lo(0), hi(0) {}
IRange::IRange(short lo_, short hi_) : lo(lo_), hi(hi_) {}
IRange::IRange(const short (&lohi)[2]) : lo(lohi[0]), hi(lohi[1]) {}

void IRange::Clear() { lo = hi = 0; }
void IRange::Set(short lo_, short hi_) { lo = lo_, hi = hi_; }
void IRange::Set(const short (&lohi)[2]) { *this = IRange(lohi); }

int IRange::isEmpty() const { return lo > hi; }
int IRange::operator!() const { return lo <= hi; }

void IRange::Arrange()
{
    if (isEmpty())
        std::swap(lo, hi);
}

void IRange::setEmpty()
{
    if (!isEmpty())
        std::swap(lo, hi);
}

IRange& IRange::operator&=(const IRange& r)
{
    lo = std::max(lo, r.lo), hi = std::min(hi, r.hi);
    return *this;
}

IRange& IRange::operator|=(const IRange& r)
{
    lo = std::min(lo, r.lo), hi = std::max(hi, r.hi);
    return *this;
}

IRange IRange::operator&(const IRange& r) const { return IRange(*this) &= r; }
IRange IRange::operator|(const IRange& r) const { return IRange(*this) |= r; }

IRange& IRange::operator+=(short d)
{
    lo = lo16(lo + d), hi = lo16(hi + d);
    return *this;
}

IRange& IRange::operator-=(short d)
{
    lo = lo16(lo - d), hi = lo16(hi - d);
    return *this;
}

IRange& IRange::operator*=(short k)
{
    lo = lo16(lo * k), hi = lo16(hi * k);
    return *this;
}

IRange IRange::operator+(short d) const { return IRange(*this) += d; }
IRange IRange::operator-(short d) const { return IRange(*this) -= d; }
IRange IRange::operator*(short k) const { return IRange(*this) *= k; }
IRange IRange::operator-() const { return IRange(lo16(-lo), lo16(-hi)); }

int IRange::operator==(const IRange& r) const { return lo == r.lo && hi == r.hi; }
int IRange::operator!=(const IRange& r) const { return !(*this == r); }

unsigned short IRange::Netto() const
{
    GRULEN_ASSERT(!isEmpty());
    return ulo16(hi - lo);
}

unsigned short IRange::Brutto() const
{
    GRULEN_ASSERT(!isEmpty());
    return ulo16(hi - lo + 1);
}

int IRange::IsComprise(short v) const { return lo <= v && v <= hi; }
int IRange::IsIntersect(const IRange& r) const { return lo <= r.hi && r.lo <= hi; }

int IRange::IsIntersect(const IRange& r, IRange& out) const
{
    out = *this & r;
    return !out.isEmpty();
}
