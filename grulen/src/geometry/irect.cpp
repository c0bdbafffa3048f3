#include <algorithm>
#include <cstdlib>
#include <utility>

#include "arith.h"
#include "grulen/assert_report.h"
#include "grulen/geometry/rect.h"

using namespace grulen_geometry;

// As with IPoint, a tagPOINT or tagRECT operand of the arithmetic is first
// narrowed to its low 16 bits: the low 16 bits of the results depend on
// nothing else.

IRect::IRect() : left(0), top(0), right(0), bottom(0) {}
IRect::IRect(short l, short t, short r, short b) : left(l), top(t), right(r), bottom(b) {}
IRect::IRect(const short (&ltrb)[4]) : IRect(ltrb[0], ltrb[1], ltrb[2], ltrb[3]) {}
IRect::IRect(const tagRect16& r) : IRect(r.left, r.top, r.right, r.bottom) {}
IRect::IRect(const tagRECT& r) : IRect(lo16(r.left), lo16(r.top), lo16(r.right), lo16(r.bottom)) {}
IRect::IRect(const tagPOINT& a, const tagPOINT& b) : IRect(IPoint(a), IPoint(b)) {}

IRect::IRect(const tagPoint16& a, const tagPoint16& b) : IRect(a.x, a.y, b.x, b.y)
{
    Check();
}

IRect::IRect(const tagPOINT (&ab)[2]) : IRect(ab[0], ab[1]) {}
IRect::IRect(const tagPoint16 (&ab)[2]) : IRect(ab[0], ab[1]) {}
IRect::IRect(const IRange& x, const IRange& y) : IRect(x.lo, y.lo, x.hi, y.hi) {}
IRect::IRect(const IRange (&xy)[2]) : IRect(xy[0], xy[1]) {}
IRect::IRect(int a, int b) : IRect(lo16(a), lo16(b), lo16(a), lo16(b)) {}
IRect::IRect(const IPoint& p) : IRect(p.x, p.y, p.x, p.y) {}

void IRect::Clear() { *this = IRect(); }
void IRect::Set(short l, short t, short r, short b) { *this = IRect(l, t, r, b); }
void IRect::Set(const short (&ltrb)[4]) { *this = IRect(ltrb); }
void IRect::Set(const tagRect16& r) { *this = IRect(r); }
void IRect::Set(const tagRECT& r) { *this = IRect(r); }
void IRect::Set(const tagPOINT& a, const tagPOINT& b) { *this = IRect(a, b); }
void IRect::Set(const tagPoint16& a, const tagPoint16& b) { *this = IRect(a, b); }
void IRect::Set(const tagPOINT (&ab)[2]) { *this = IRect(ab); }
void IRect::Set(const tagPoint16 (&ab)[2]) { *this = IRect(ab); }
void IRect::Set(const IRange& x, const IRange& y) { *this = IRect(x, y); }
void IRect::Set(const IRange (&xy)[2]) { *this = IRect(xy); }
void IRect::Set(int a, int b) { *this = IRect(a, b); }
void IRect::Set(const IPoint& p) { *this = IRect(p); }
void IRect::Set(const tagPoint16& p) { *this = IRect(IPoint(p)); }
IRect& IRect::operator=(const tagRECT& r) { return *this = IRect(r); }
IRect& IRect::operator=(const tagRect16& r) { return *this = IRect(r); }

void IRect::Check()
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

void IRect::PutTo(tagRECT& r) const { r = tagRECT{left, top, right, bottom}; }
void IRect::PutTo(tagRect16& r) const { r = tagRect16{left, top, right, bottom}; }
void IRect::PutTo(tagRect32& r) const { r = tagRect32{left, top, right, bottom}; }
void IRect::PutTo(tagPOINT& a, tagPOINT& b) const { a = tagPOINT{left, top}, b = tagPOINT{right, bottom}; }
void IRect::PutTo(tagPoint16& a, tagPoint16& b) const { a = tagPoint16{left, top}, b = tagPoint16{right, bottom}; }
void IRect::PutTo(tagPoint32& a, tagPoint32& b) const { a = tagPoint32{left, top}, b = tagPoint32{right, bottom}; }
IRect::operator tagRect16() const { return tagRect16{left, top, right, bottom}; }

IRect& IRect::operator+=(const tagPoint16& p)
{
    Move(p.x, p.y);
    return *this;
}

IRect& IRect::operator-=(const tagPoint16& p)
{
    Move(lo16(-p.x), lo16(-p.y));
    return *this;
}

IRect& IRect::operator*=(const tagPoint16& p)
{
    left = lo16(left * p.x), right = lo16(right * p.x);
    top = lo16(top * p.y), bottom = lo16(bottom * p.y);
    return *this;
}

IRect& IRect::operator+=(const tagPOINT& p) { return *this += IPoint(p); }
IRect& IRect::operator-=(const tagPOINT& p) { return *this -= IPoint(p); }
IRect& IRect::operator*=(const tagPOINT& p) { return *this *= IPoint(p); }
IRect& IRect::operator*=(short k) { return *this *= tagPoint16{k, k}; }
IRect& IRect::operator*=(int k) { return *this *= lo16(k); }

IRect& IRect::operator/=(int c)
{
    GRULEN_ASSERT(c != 0);
    *this = IRect(lo16(quot32(left, c)), lo16(quot32(top, c)), lo16(quot32(right, c)), lo16(quot32(bottom, c)));
    return *this;
}

IRect IRect::operator+(const tagPOINT& p) const { return *this + IPoint(p); }
IRect IRect::operator-(const tagPOINT& p) const { return *this - IPoint(p); }

IRect IRect::operator+(const tagPoint16& p) const
{
    IRect r = IRect(*this) += p;
    r.Check();
    return r;
}

IRect IRect::operator-(const tagPoint16& p) const
{
    IRect r = IRect(*this) -= p;
    r.Check();
    return r;
}

IRect IRect::operator*(const tagPOINT& p) const { return IRect(*this) *= p; }
IRect IRect::operator*(const tagPoint16& p) const { return IRect(*this) *= p; }
IRect IRect::operator*(short k) const { return IRect(*this) *= k; }
IRect IRect::operator*(int k) const { return IRect(*this) *= k; }
IRect IRect::operator/(int c) const { return IRect(*this) /= c; }

int IRect::operator==(const tagRECT& r) const
{
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
}

int IRect::operator==(const tagRect16& r) const
{
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
}

int IRect::operator!=(const tagRECT& r) const { return !(*this == r); }
int IRect::operator!=(const tagRect16& r) const { return !(*this == r); }
int IRect::operator==(const IRect& r) const { return *this == tagRect16(r); }
int IRect::operator!=(const IRect& r) const { return !(*this == r); }

int IRect::IsVer() const { return std::abs(right - left) < std::abs(top - bottom); }
int IRect::IsHor() const { return std::abs(right - left) > std::abs(top - bottom); }
int IRect::operator!() const { return isEmpty(); }
int IRect::isEmpty() const { return left > right || top > bottom; }

unsigned short IRect::width() const { return ulo16(right - left + 1); }
unsigned short IRect::height() const { return ulo16(bottom - top + 1); }
uint32_t IRect::Area() const { return uint32_t{width()} * height(); }

int IRect::IsComprise(const IPoint& p) const
{
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

int IRect::IsComprise(const IRect& r) const { return IsComprise(r.PointA()) && IsComprise(r.PointB()); }

int IRect::PtInRect(const IPoint& p) const { return IsComprise(p); }
IRange IRect::GetXRange() const { return IRange(left, right); }
IRange IRect::GetYRange() const { return IRange(top, bottom); }

void IRect::Rotate() { *this = IRect(bottom, left, top, right); }
void IRect::BackRotate() { *this = IRect(top, right, bottom, left); }

IPoint IRect::Center() const { return IPoint(lo16((left + right + 1) >> 1), lo16((top + bottom + 1) >> 1)); }
IPoint IRect::PointA() const { return IPoint(left, top); }
IPoint IRect::PointB() const { return IPoint(right, bottom); }

void IRect::Inflate(short dx, short dy)
{
    *this = IRect(lo16(left - dx), lo16(top - dy), lo16(right + dx), lo16(bottom + dy));
}

void IRect::Inflate(const IPoint& d) { Inflate(d.x, d.y); }
void IRect::Exp(int d) { Inflate(lo16(d), lo16(d)); }
void IRect::Sqz(int d) { Exp(neg32(d)); }

// One side pair of ExpTo and SqzTo: a span of n about the old middle.
static void resizeSpan(short& lo, short& hi, int n)
{
    const int64_t first = int64_t{(lo + hi) >> 1} - (n >> 1);
    lo = lo16(first);
    hi = lo16(first + n - 1);
}

void IRect::ExpTo(int w, int h)
{
    if (width() < w)
        resizeSpan(left, right, w);
    if (height() < h)
        resizeSpan(top, bottom, h);
}

void IRect::SqzTo(int w, int h)
{
    if (width() > w)
        resizeSpan(left, right, w);
    if (height() > h)
        resizeSpan(top, bottom, h);
}

void IRect::Move(short dx, short dy)
{
    *this = IRect(lo16(left + dx), lo16(top + dy), lo16(right + dx), lo16(bottom + dy));
}

void IRect::Move(const IPoint& d) { Move(d.x, d.y); }

void IRect::MoveTo(short x, short y) { Move(lo16(x - left), lo16(y - top)); }
void IRect::MoveTo(const IPoint& p) { MoveTo(p.x, p.y); }

void IRect::Centrate(const IRect& r) { Move(r.Center() - Center()); }

IRect& IRect::operator|=(const IRect& r)
{
    left = std::min(left, r.left), top = std::min(top, r.top);
    right = std::max(right, r.right), bottom = std::max(bottom, r.bottom);
    return *this;
}

IRect& IRect::operator&=(const IRect& r)
{
    left = std::max(left, r.left), top = std::max(top, r.top);
    right = std::min(right, r.right), bottom = std::min(bottom, r.bottom);
    return *this;
}

int IRect::IsIntersect(const tagRECT& r, IRect& out) const { return IsIntersect(tagRect16(IRect(r)), out); }

int IRect::IsIntersect(const tagRect16& r, IRect& out) const
{
    IRect common = *this;
    common &= IRect(r);
    out = common;
    return !out.isEmpty();
}

int IRect::IsIntersect(const tagRECT& r) const
{
    IRect ignored;
    return IsIntersect(r, ignored);
}

int IRect::IsIntersect(const tagRect16& r) const
{
    IRect ignored;
    return IsIntersect(r, ignored);
}
