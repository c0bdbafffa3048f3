#include "arith.h"
#include "grulen/assert_report.h"
#include "grulen/geometry/point.h"

using namespace grulen_geometry;

// Sums, differences and products keep only the low 16 bits, which depend on
// nothing but the low 16 bits of the operands: so every tagPOINT operand is
// first narrowed to an IPoint and the work is done once, on 16-bit operands.

IPoint::IPoint() : x(0), y(0) {}
IPoint::IPoint(short x_, short y_) : x(x_), y(y_) {}
IPoint::IPoint(const short (&xy)[2]) : x(xy[0]), y(xy[1]) {}
IPoint::IPoint(const tagPOINT& p) : x(lo16(p.x)), y(lo16(p.y)) {}
IPoint::IPoint(const tagPoint16& p) : x(p.x), y(p.y) {}

void IPoint::Clear() { x = y = 0; }
void IPoint::Set(short x_, short y_) { x = x_, y = y_; }
void IPoint::Set(const short (&xy)[2]) { *this = IPoint(xy); }
void IPoint::Set(const tagPOINT& p) { *this = IPoint(p); }
void IPoint::Set(const tagPoint16& p) { *this = IPoint(p); }
IPoint& IPoint::operator=(const tagPOINT& p) { return *this = IPoint(p); }
IPoint& IPoint::operator=(const tagPoint16& p) { return *this = IPoint(p); }

void IPoint::PutTo(tagPOINT& p) const { p.x = x, p.y = y; }
void IPoint::PutTo(tagPoint16& p) const { p.x = x, p.y = y; }
IPoint::operator tagPoint16() const { return tagPoint16{x, y}; }

IPoint& IPoint::operator+=(short d) { return *this += tagPoint16{d, d}; }
IPoint& IPoint::operator-=(short d) { return *this -= tagPoint16{d, d}; }
IPoint& IPoint::operator*=(short k) { return *this *= tagPoint16{k, k}; }
IPoint& IPoint::operator/=(short d) { return *this /= tagPoint16{d, d}; }

IPoint& IPoint::operator+=(const tagPoint16& p)
{
    x = lo16(x + p.x), y = lo16(y + p.y);
    return *this;
}
IPoint& IPoint::operator-=(const tagPoint16& p)
{
    x = lo16(x - p.x), y = lo16(y - p.y);
    return *this;
}
IPoint& IPoint::operator*=(const tagPoint16& p)
{
    x = lo16(int32_t{x} * p.x), y = lo16(int32_t{y} * p.y);
    return *this;
}
IPoint& IPoint::operator/=(const tagPoint16& p)
{
    GRULEN_ASSERT(p.x != 0 && p.y != 0);
    x = lo16(quot32(x, p.x)), y = lo16(quot32(y, p.y));
    return *this;
}

IPoint& IPoint::operator+=(const tagPOINT& p) { return *this += IPoint(p); }
IPoint& IPoint::operator-=(const tagPOINT& p) { return *this -= IPoint(p); }
IPoint& IPoint::operator*=(const tagPOINT& p) { return *this *= IPoint(p); }
IPoint& IPoint::operator/=(const tagPOINT& p) { return *this /= IPoint(p); }

IPoint IPoint::operator+(short d) const { return IPoint(*this) += d; }
IPoint IPoint::operator-(short d) const { return IPoint(*this) -= d; }
IPoint IPoint::operator*(short k) const { return IPoint(*this) *= k; }
IPoint IPoint::operator+(const tagPOINT& p) const { return IPoint(*this) += p; }
IPoint IPoint::operator+(const tagPoint16& p) const { return IPoint(*this) += p; }
IPoint IPoint::operator-(const tagPOINT& p) const { return IPoint(*this) -= p; }
IPoint IPoint::operator-(const tagPoint16& p) const { return IPoint(*this) -= p; }
IPoint IPoint::operator*(const tagPOINT& p) const { return IPoint(*this) *= p; }
IPoint IPoint::operator*(const tagPoint16& p) const { return IPoint(*this) *= p; }
IPoint IPoint::operator/(const tagPOINT& p) const { return IPoint(*this) /= p; }
IPoint IPoint::operator/(const tagPoint16& p) const { return IPoint(*this) /= p; }

IPoint IPoint::operator+() const { return *this; }
IPoint IPoint::operator-() const { return IPoint(lo16(-x), lo16(-y)); }

int IPoint::operator==(const IPoint& p) const { return x == p.x && y == p.y; }
int IPoint::operator!=(const IPoint& p) const { return !(*this == p); }
int IPoint::operator==(const tagPOINT& p) const { return x == p.x && y == p.y; }
int IPoint::operator!=(const tagPOINT& p) const { return !(*this == p); }
int IPoint::operator==(const tagPoint16& p) const { return x == p.x && y == p.y; }
int IPoint::operator!=(const tagPoint16& p) const { return !(*this == p); }

int IPoint::IsZero() const { return x == 0 && y == 0; }

// Against a tagPOINT the differences are taken with its whole values, in 32
// bits with wrap-around.
unsigned short IPoint::Dist1(const tagPOINT& p) const { return chebyshev16(sub32(x, p.x), sub32(y, p.y)); }
unsigned short IPoint::Dist1(const tagPoint16& p) const { return chebyshev16(x - p.x, y - p.y); }
unsigned short IPoint::Dist2(const tagPOINT& p) const { return euclid16(sub32(x, p.x), sub32(y, p.y)); }
unsigned short IPoint::Dist2(const tagPoint16& p) const { return euclid16(x - p.x, y - p.y); }
float IPoint::fDist(const tagPoint16& p) const { return static_cast<float>(euclid(x - p.x, y - p.y)); }
float IPoint::fDist(const tagPOINT& p) const { return Dist2(p); }

unsigned short distance(const IPoint& a, const IPoint& b) { return a.Dist2(b); }
