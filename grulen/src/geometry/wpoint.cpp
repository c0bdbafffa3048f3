#include "arith.h"
#include "grulen/assert_report.h"
#include "grulen/geometry/point.h"

using namespace grulen_geometry;

// A tagPoint16 operand is sign-extended and then taken like a tagPOINT.

WPoint::WPoint() : x(0), y(0) {}
WPoint::WPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}
WPoint::WPoint(const int32_t (&xy)[2]) : x(xy[0]), y(xy[1]) {}
WPoint::WPoint(const tagPOINT& p) : x(p.x), y(p.y) {}
WPoint::WPoint(const tagPoint16& p) : x(p.x), y(p.y) {}

void WPoint::Clear() { x = y = 0; }
void WPoint::Set(int32_t x_, int32_t y_) { x = x_, y = y_; }
void WPoint::Set(const int32_t (&xy)[2]) { *this = WPoint(xy); }
void WPoint::Set(const tagPOINT& p) { *this = WPoint(p); }
void WPoint::Set(const tagPoint16& p) { *this = WPoint(p); }
WPoint& WPoint::operator=(const tagPOINT& p) { return *this = WPoint(p); }
WPoint& WPoint::operator=(const tagPoint16& p) { return *this = WPoint(p); }

void WPoint::PutTo(tagPOINT& p) const { p.x = x, p.y = y; }
void WPoint::PutTo(tagPoint16& p) const { p.x = lo16(x), p.y = lo16(y); }
WPoint::operator tagPOINT() const { return tagPOINT{x, y}; }

WPoint& WPoint::operator+=(int32_t d) { return *this += tagPOINT{d, d}; }
WPoint& WPoint::operator-=(int32_t d) { return *this -= tagPOINT{d, d}; }
WPoint& WPoint::operator*=(int32_t k) { return *this *= tagPOINT{k, k}; }
WPoint& WPoint::operator/=(int32_t d) { return *this /= tagPOINT{d, d}; }

WPoint& WPoint::operator+=(const tagPOINT& p)
{
    x = add32(x, p.x), y = add32(y, p.y);
    return *this;
}
WPoint& WPoint::operator-=(const tagPOINT& p)
{
    x = sub32(x, p.x), y = sub32(y, p.y);
    return *this;
}
WPoint& WPoint::operator*=(const tagPOINT& p)
{
    x = mul32(x, p.x), y = mul32(y, p.y);
    return *this;
}
WPoint& WPoint::operator/=(const tagPOINT& p)
{
    GRULEN_ASSERT(p.x != 0 && p.y != 0);
    x = quot32(x, p.x), y = quot32(y, p.y);
    return *this;
}

WPoint& WPoint::operator+=(const tagPoint16& p) { return *this += WPoint(p); }
WPoint& WPoint::operator-=(const tagPoint16& p) { return *this -= WPoint(p); }
WPoint& WPoint::operator*=(const tagPoint16& p) { return *this *= WPoint(p); }
WPoint& WPoint::operator/=(const tagPoint16& p) { return *this /= WPoint(p); }

WPoint WPoint::operator+(int32_t d) const { return WPoint(*this) += d; }
WPoint WPoint::operator-(int32_t d) const { return WPoint(*this) -= d; }
WPoint WPoint::operator*(int32_t k) const { return WPoint(*this) *= k; }
WPoint WPoint::operator+(const tagPOINT& p) const { return WPoint(*this) += p; }
WPoint WPoint::operator+(const tagPoint16& p) const { return WPoint(*this) += p; }
WPoint WPoint::operator-(const tagPOINT& p) const { return WPoint(*this) -= p; }
WPoint WPoint::operator-(const tagPoint16& p) const { return WPoint(*this) -= p; }
WPoint WPoint::operator*(const tagPOINT& p) const { return WPoint(*this) *= p; }
WPoint WPoint::operator*(const tagPoint16& p) const { return WPoint(*this) *= p; }
WPoint WPoint::operator/(const tagPOINT& p) const { return WPoint(*this) /= p; }
WPoint WPoint::operator/(const tagPoint16& p) const { return WPoint(*this) /= p; }

WPoint WPoint::operator+() const { return *this; }
WPoint WPoint::operator-() const { return WPoint(neg32(x), neg32(y)); }

int WPoint::operator==(const WPoint& p) const { return x == p.x && y == p.y; }
int WPoint::operator!=(const WPoint& p) const { return !(*this == p); }
int WPoint::operator==(const tagPOINT& p) const { return x == p.x && y == p.y; }
int WPoint::operator!=(const tagPOINT& p) const { return !(*this == p); }
int WPoint::operator==(const tagPoint16& p) const { return x == p.x && y == p.y; }
int WPoint::operator!=(const tagPoint16& p) const { return !(*this == p); }

int WPoint::IsZero() const { return x == 0 && y == 0; }

unsigned short WPoint::Dist1(const tagPOINT& p) const { return chebyshev16(sub32(x, p.x), sub32(y, p.y)); }
unsigned short WPoint::Dist1(const tagPoint16& p) const { return Dist1(WPoint(p)); }
unsigned short WPoint::Dist2(const tagPOINT& p) const { return euclid16(sub32(x, p.x), sub32(y, p.y)); }
unsigned short WPoint::Dist2(const tagPoint16& p) const { return Dist2(WPoint(p)); }
float WPoint::fDist(const tagPOINT& p) const { return static_cast<float>(euclid(sub32(x, p.x), sub32(y, p.y))); }
float WPoint::fDist(const tagPoint16& p) const { return fDist(WPoint(p)); }
