#include <algorithm>
#include <utility>

#include "arith.h"
#include "grulen/assert_report.h"
#include "grulen/geometry/wrect.h"

using namespace grulen_geometry;

WRect::WRect() : left(0), top(0), right(0), bottom(0) {}
WRect::WRect(short l, short t, short r, short b) : left(l), top(t), right(r), bottom(b) {}
WRect::WRect(const short (&ltrb)[4]) : WRect(ltrb[0], ltrb[1], ltrb[2], ltrb[3]) {}
WRect::WRect(const tagRect16& r) : WRect(r.left, r.top, r.right, r.bottom) {}
WRect::WRect(const tagRECT& r) : WRect(lo16(r.left), lo16(r.top), lo16(r.right), lo16(r.bottom)) {}
WRect::WRect(const tagPOINT& a, const tagPOINT& b) : WRect(IPoint(a), IPoint(b)) {}

WRect::WRect(const tagPoint16& a, const tagPoint16& b) : WRect(a.x, a.y, b.x, b.y)
{
    Check();
}

WRect::WRect(const tagPOINT (&ab)[2]) : WRect(ab[0], ab[1]) {}
WRect::WRect(const tagPoint16 (&ab)[2]) : WRect(ab[0], ab[1]) {}
WRect::WRect(const IRange& x, const IRange& y) : WRect(x.lo, y.lo, x.hi, y.hi) {}
WRect::WRect(const IRange (&xy)[2]) : WRect(xy[0], xy[1]) {}
WRect::WRect(int32_t a, int32_t b) : left(a), top(b), right(a), bottom(b) {}
WRect::WRect(const IPoint& p) : WRect(p.x, p.y, p.x, p.y) {}

void WRect::Clear() { *this = WRect(); }
void WRect::Set(short l, short t, short r, short b) { *this = WRect(l, t, r, b); }
void WRect::Set(const short (&ltrb)[4]) { *this = WRect(ltrb); }
void WRect::Set(const tagRect16& r) { *this = WRect(r); }
void WRect::Set(const tagRECT& r) { *this = WRect(r); }
void WRect::Set(const tagPOINT& a, const tagPOINT& b) { *this = WRect(a, b); }
void WRect::Set(const tagPoint16& a, const tagPoint16& b) { *this = WRect(a, b); }
void WRect::Set(const tagPOINT (&ab)[2]) { *this = WRect(ab); }
void WRect::Set(const tagPoint16 (&ab)[2]) { *this = WRect(ab); }
void WRect::Set(const IRange& x, const IRange& y) { *this = WRect(x, y); }
void WRect::Set(const IRange (&xy)[2]) { *this = WRect(xy); }
void WRect::Set(int32_t a, int32_t b) { *this = WRect(a, b); }
void WRect::Set(const IPoint& p) { *this = WRect(p); }
void WRect::Set(const tagPoint16& p) { *this = WRect(IPoint(p)); }
WRect& WRect::operator=(const tagRECT& r) { return *this = WRect(r); }
WRect& WRect::operator=(const tagRect16& r) { return *this = WRect(r); }

void WRect::Check()
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

void WRect::PutTo(tagRECT& r) const { r = tagRECT{left, top, right, bottom}; }
void WRect::PutTo(tagRect16& r) const { r = tagRect16{lo16(left), lo16(top), lo16(right), lo16(bottom)}; }

WRect& WRect::operator+=(const tagPoint16& p)
{
    Move(p.x, p.y);
    return *this;
}

WRect& WRect::operator-=(const tagPoint16& p)
{
    left = sub32(left, p.x), right = sub32(right, p.x);
    top = sub32(top, p.y), bottom = sub32(bottom, p.y);
    return *this;
}

WRect& WRect::operator*=(const tagPoint16& p)
{
    left = mul32(left, p.x), right = mul32(right, p.x);
    top = mul32(top, p.y), bottom = mul32(bottom, p.y);
    return *this;
}

WRect& WRect::operator+=(const tagPOINT& p) { return *this += IPoint(p); }
WRect& WRect::operator-=(const tagPOINT& p) { return *this -= IPoint(p); }
WRect& WRect::operator*=(const tagPOINT& p) { return *this *= IPoint(p); }
WRect& WRect::operator*=(short k) { return *this *= int32_t{k}; }

WRect& WRect::operator*=(int32_t k)
{
    left = mul32(left, k), top = mul32(top, k), right = mul32(right, k), bottom = mul32(bottom, k);
    return *this;
}

WRect& WRect::operator/=(int32_t c)
{
    GRULEN_ASSERT(c != 0);
    left = quot32(left, c), top = quot32(top, c), right = quot32(right, c), bottom = quot32(bottom, c);
    return *this;
}

// The sums are formed in 32 bits and only their low 16 bits kept.
WRect WRect::operator+(const tagPoint16& p) const
{
    const WRect r = WRect(*this) += p;
    return WRect(lo16(r.left), lo16(r.top), lo16(r.right), lo16(r.bottom));
}

WRect WRect::operator-(const tagPoint16& p) const
{
    const WRect r = WRect(*this) -= p;
    return WRect(lo16(r.left), lo16(r.top), lo16(r.right), lo16(r.bottom));
}

WRect WRect::operator+(const tagPOINT& p) const { return *this + tagPoint16(IPoint(p)); }
WRect WRect::operator-(const tagPOINT& p) const { return *this - tagPoint16(IPoint(p)); }
WRect WRect::operator*(const tagPOINT& p) const { return WRect(*this) *= p; }
WRect WRect::operator*(const tagPoint16& p) const { return WRect(*this) *= p; }
WRect WRect::operator*(short k) const { return WRect(*this) *= k; }
WRect WRect::operator*(int32_t k) const { return WRect(*this) *= k; }
WRect WRect::operator/(int32_t c) const { return WRect(*this) /= c; }

int WRect::operator==(const tagRECT& r) const
{
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
}

int WRect::operator!=(const tagRECT& r) const { return !(*this == r); }
int WRect::operator==(const tagRect16& r) const { return *this == WRect(r); }
int WRect::operator!=(const tagRect16& r) const { return !(*this == r); }

int WRect::operator==(const WRect& r) const
{
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
}

int WRect::operator!=(const WRect& r) const { return !(*this == r); }

static int64_t spread(int32_t a, int32_t b) { return a > b ? int64_t{a} - b : int64_t{b} - a; }

int WRect::IsVer() const { return spread(left, right) < spread(top, bottom); }
int WRect::IsHor() const { return spread(left, right) > spread(top, bottom); }
int WRect::operator!() const { return isEmpty(); }
int WRect::isEmpty() const { return left > right || top > bottom; }

unsigned short WRect::width() const { return ulo16(int64_t{right} - left + 1); }
unsigned short WRect::height() const { return ulo16(int64_t{bottom} - top + 1); }
uint32_t WRect::Area() const { return uint32_t{width()} * height(); }

int WRect::IsComprise(const WPoint& p) const
{
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

int WRect::IsComprise(const WRect& r) const
{
    return IsComprise(WPoint(r.left, r.top)) && IsComprise(WPoint(r.right, r.bottom));
}

int WRect::PtInRect(const IPoint& p) const { return IsComprise(WPoint(p)); }
IRange WRect::GetXRange() const { return IRange(lo16(left), lo16(right)); }
IRange WRect::GetYRange() const { return IRange(lo16(top), lo16(bottom)); }

void WRect::Rotate()
{
    const WRect r = *this;
    left = r.bottom, top = r.left, right = r.top, bottom = r.right;
}

void WRect::BackRotate()
{
    const WRect r = *this;
    left = r.top, top = r.right, right = r.bottom, bottom = r.left;
}

static int32_t middle(int32_t a, int32_t b) { return add32(add32(a, b), 1) >> 1; }

IPoint WRect::Center() const { return IPoint(lo16(middle(left, right)), lo16(middle(top, bottom))); }
IPoint WRect::PointA() const { return IPoint(lo16(left), lo16(top)); }
IPoint WRect::PointB() const { return IPoint(lo16(right), lo16(bottom)); }

void WRect::Inflate(short dx, short dy)
{
    left = sub32(left, dx), top = sub32(top, dy);
    right = add32(right, dx), bottom = add32(bottom, dy);
}

void WRect::Inflate(const IPoint& d) { Inflate(d.x, d.y); }

void WRect::Exp(int32_t d)
{
    left = sub32(left, d), top = sub32(top, d);
    right = add32(right, d), bottom = add32(bottom, d);
}

void WRect::Sqz(int32_t d) { Exp(neg32(d)); }

// One side pair of ExpTo and SqzTo: a span of n about the old middle.
static void resizeSpan(int32_t& lo, int32_t& hi, int32_t n)
{
    lo = sub32(add32(lo, hi) >> 1, n >> 1);
    hi = sub32(add32(lo, n), 1);
}

void WRect::ExpTo(int32_t w, int32_t h)
{
    if (width() < w)
        resizeSpan(left, right, w);
    if (height() < h)
        resizeSpan(top, bottom, h);
}

void WRect::SqzTo(int32_t w, int32_t h)
{
    if (width() > w)
        resizeSpan(left, right, w);
    if (height() > h)
        resizeSpan(top, bottom, h);
}

void WRect::Move(short dx, short dy)
{
    left = add32(left, dx), right = add32(right, dx);
    top = add32(top, dy), bottom = add32(bottom, dy);
}

void WRect::Move(const IPoint& d) { Move(d.x, d.y); }

void WRect::MoveTo(short x, short y)
{
    right = add32(x, sub32(right, left)), bottom = add32(y, sub32(bottom, top));
    left = x, top = y;
}

void WRect::MoveTo(const IPoint& p) { MoveTo(p.x, p.y); }

void WRect::Centrate(const WRect& r) { Move(r.Center() - Center()); }

WRect& WRect::operator|=(const WRect& r)
{
    left = std::min(left, r.left), top = std::min(top, r.top);
    right = std::max(right, r.right), bottom = std::max(bottom, r.bottom);
    return *this;
}

WRect& WRect::operator&=(const WRect& r)
{
    left = std::max(left, r.left), top = std::max(top, r.top);
    right = std::min(right, r.right), bottom = std::min(bottom, r.bottom);
    return *this;
}

int WRect::IsIntersect(const tagRECT& r, WRect& out) const
{
    WRect common = *this;
    common &= WRect(r);
    out = common;
    return !out.isEmpty();
}

int WRect::IsIntersect(const tagRect16& r, WRect& out) const { return IsIntersect(tagRECT{r.left, r.top, r.right, r.bottom}, out); }

int WRect::IsIntersect(const tagRECT& r) const
{
    WRect ignored;
    return IsIntersect(r, ignored);
}

int WRect::IsIntersect(const tagRect16& r) const
{
    WRect ignored;
    return IsIntersect(r, ignored);
}
