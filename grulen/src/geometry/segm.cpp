#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "arith.h"
#include "grulen/assert_report.h"
#include "grulen/geometry/line.h"
#include "grulen/geometry/segm.h"
#include "line_coefs.h"

using namespace grulen_geometry;

namespace {

LineCoefs coefs(const ISegm& s) { return lineThrough(s.a.x, s.a.y, s.b.x, s.b.y); }

// A coordinate on the segment, rounded: RoundDiv(n, d) of the wide products.
short onSegment(int64_t n, int64_t d) { return lo16(roundDiv64(n, d)); }

} // namespace

ISegm::ISegm() = default;
ISegm::ISegm(const tagPOINT& a_, const tagPOINT& b_) : a(a_), b(b_) {}
ISegm::ISegm(const tagPoint16& a_, const tagPoint16& b_) : a(a_), b(b_) {}
ISegm::ISegm(const tagPOINT (&ab)[2]) : ISegm(ab[0], ab[1]) {}
ISegm::ISegm(const tagPoint16 (&ab)[2]) : ISegm(ab[0], ab[1]) {}
ISegm::ISegm(const tagPOINT& a_, const tagPOINT& b_, int sort) : ISegm(IPoint(a_), IPoint(b_), sort) {}

ISegm::ISegm(const tagPoint16& a_, const tagPoint16& b_, int sort) : a(a_), b(b_)
{
    if (sort && !(a.y <= b.y && a.x <= b.x))
        std::swap(a, b);
}

void ISegm::Clear() { *this = ISegm(); }
void ISegm::Set(const tagPOINT& a_, const tagPOINT& b_) { *this = ISegm(a_, b_); }
void ISegm::Set(const tagPoint16& a_, const tagPoint16& b_) { *this = ISegm(a_, b_); }
void ISegm::Set(const tagPOINT (&ab)[2]) { *this = ISegm(ab); }
void ISegm::Set(const tagPoint16 (&ab)[2]) { *this = ISegm(ab); }
void ISegm::Set(const tagPOINT& a_, const tagPOINT& b_, int sort) { *this = ISegm(a_, b_, sort); }
void ISegm::Set(const tagPoint16& a_, const tagPoint16& b_, int sort) { *this = ISegm(a_, b_, sort); }

ISegm& ISegm::operator+=(const tagPOINT& p) { return *this += tagPoint16(IPoint(p)); }
ISegm& ISegm::operator-=(const tagPOINT& p) { return *this -= tagPoint16(IPoint(p)); }

ISegm& ISegm::operator+=(const tagPoint16& p)
{
    a += p, b += p;
    return *this;
}

ISegm& ISegm::operator-=(const tagPoint16& p)
{
    a -= p, b -= p;
    return *this;
}

ISegm ISegm::operator+(const tagPOINT& p) const { return ISegm(*this) += p; }
ISegm ISegm::operator+(const tagPoint16& p) const { return ISegm(*this) += p; }
ISegm ISegm::operator-(const tagPOINT& p) const { return ISegm(*this) -= p; }
ISegm ISegm::operator-(const tagPoint16& p) const { return ISegm(*this) -= p; }

int ISegm::operator==(const ISegm& s) const { return a == s.a && b == s.b; }
int ISegm::operator!=(const ISegm& s) const { return !(*this == s); }

IRange ISegm::GetXRange() const { return IRange(std::min(a.x, b.x), std::max(a.x, b.x)); }
IRange ISegm::GetYRange() const { return IRange(std::min(a.y, b.y), std::max(a.y, b.y)); }

void ISegm::Sort()
{
    const bool steep = std::abs(a.x - b.x) <= std::abs(a.y - b.y);
    if (steep ? b.y < a.y : b.x < a.x)
        std::swap(a, b);
}

int ISegm::IsEmpty() const { return a.IsZero() && b.IsZero(); }
unsigned short ISegm::Len() const { return a.Dist2(b); }

int ISegm::GetY(short x, short& y) const
{
    if (!GetXRange().IsComprise(x))
        return 0;
    if (x == a.x) {
        y = a.y;
        return 1;
    }
    const LineCoefs l = coefs(*this);
    y = onSegment(l.A * x + l.B, l.C);
    return 1;
}

int ISegm::GetX(short& x, short y) const
{
    if (!GetYRange().IsComprise(y))
        return 0;
    if (y == a.y) {
        x = a.x;
        return 1;
    }
    const LineCoefs l = coefs(*this);
    x = onSegment(l.C * y - l.B, l.A);
    return 1;
}

int ISegm::IsIntersect(const ISegm& s, tagPoint16& out) const
{
    if (!GetXRange().IsIntersect(s.GetXRange()) || !GetYRange().IsIntersect(s.GetYRange()))
        return 0;
    const LineCoefs l1 = coefs(*this), l2 = coefs(s);
    const int64_t d = l1.A * l2.C - l2.A * l1.C;
    if (d == 0)
        return 0;
    const int64_t x = roundDiv64(l1.C * l2.B - l1.B * l2.C, d);
    // Lines that cross far outside both segments must not come back in
    // through a wrapped coordinate.
    if (x < SHRT_MIN || x > SHRT_MAX)
        return 0;
    short y1 = 0, y2 = 0;
    if (!GetY(static_cast<short>(x), y1) || !s.GetY(static_cast<short>(x), y2))
        return 0;
    // A vertical segment answers GetY with its first end's y, which says
    // nothing about where the other one meets it: take the other's alone.
    short y;
    if (l1.C == 0)
        y = y2;
    else if (l2.C == 0)
        y = y1;
    else
        y = static_cast<short>((y1 + y2) / 2);
    out = tagPoint16{static_cast<short>(x), y};
    return 1;
}

int ISegm::IsIntersect(const ISegm& s, tagPOINT& out) const
{
    tagPoint16 p{};
    if (!IsIntersect(s, p))
        return 0;
    IPoint(p).PutTo(out);
    return 1;
}

int ISegm::IsIntersect(const ISegm& s) const
{
    tagPoint16 ignored{};
    return IsIntersect(s, ignored);
}

int ISegm::IsIntersect(const tagRECT& r) const
{
    ISegm ignored;
    return IsIntersect(IRect(r), ignored);
}

int ISegm::xExpansion(IRange xr, IRange yr)
{
    const LineCoefs l = coefs(*this);
    if (l.C * yr.lo > l.A * xr.lo + l.B || l.C * yr.hi < l.A * xr.hi + l.B)
        return 0;
    if (!GRULEN_ASSERT(l.C != 0))
        return 0;
    a = IPoint(xr.lo, onSegment(l.A * xr.lo + l.B, l.C));
    b = IPoint(xr.hi, onSegment(l.A * xr.hi + l.B, l.C));
    return 1;
}

int ISegm::yExpansion(IRange yr, IRange xr)
{
    const LineCoefs l = coefs(*this);
    if (l.A * xr.lo > l.C * yr.lo - l.B || l.A * xr.hi < l.C * yr.hi - l.B)
        return 0;
    if (!GRULEN_ASSERT(l.A != 0))
        return 0;
    a = IPoint(onSegment(l.C * yr.lo - l.B, l.A), yr.lo);
    b = IPoint(onSegment(l.C * yr.hi - l.B, l.A), yr.hi);
    return 1;
}

// Whether the perpendicular from p meets the line between a and b (ends
// included).
static bool footOnSegment(const ISegm& s, const IPoint& p)
{
    const int64_t dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const int64_t along = (p.x - s.a.x) * dx + (p.y - s.a.y) * dy;
    return along >= 0 && along <= dx * dx + dy * dy;
}

float ISegm::SignedDistance(const IPoint& p) const
{
    const float da = a.fDist(p), db = b.fDist(p);
    if (a == b)
        return da;
    // The distance from the line is never more than from an end, so taking
    // the smaller of the two would measure from the line everywhere, also
    // far beyond the ends.
    const float s = ILine(*this).SignedDistance(p);
    if (footOnSegment(*this, p))
        return s;
    const float m = std::min(da, db);
    return s >= 0 ? m : -m;
}

float ISegm::Distance(const IPoint& p) const { return std::fabs(SignedDistance(p)); }

float ISegm::AngleZPi() const
{
    const unsigned short len = Len();
    if (len < 1)
        return 0.0f;
    // A length wrapped past 16 bits could leave the cosine outside -1..1.
    const double cosine = std::clamp(static_cast<double>(b.x - a.x) / len, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine));
}

float ISegm::Angle() const { return b.y - a.y < 1 ? AngleZPi() : -AngleZPi(); }

void IRect::Set(const ISegm& s) { *this = IRect(s.a, s.b); }
