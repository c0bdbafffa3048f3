#include <cmath>
#include <cstdlib>

#include "arith.h"
#include "grulen/geometry/line.h"
#include "grulen/geometry/segm.h"
#include "line_coefs.h"

using namespace grulen_geometry;

namespace {

// Answers farther from the origin than this are no answers.
constexpr int64_t kReach = 5000;

// The y of line l at an unrounded x.
int64_t yAt(const ILine& l, double x)
{
    return roundDiv64(static_cast<int64_t>(std::trunc(l.A * x + l.B)), l.C);
}

} // namespace

ILine::ILine() : A(0), B(0), C(0) {}
ILine::ILine(const tagPOINT& p1, const tagPOINT& p2) : ILine() { Set(p1, p2); }
ILine::ILine(const ISegm& s) : ILine() { Set(s.a, s.b); }

void ILine::Set(const tagPOINT& p1, const tagPOINT& p2)
{
    const LineCoefs l = lineThrough(p1.x, p1.y, p2.x, p2.y);
    A = wrap32(l.A), B = wrap32(l.B), C = wrap32(l.C);
    if (C != 0 && quot32(A, C) > 400)
        C = 0;
}

void ILine::Set(const tagPoint16& p1, const tagPoint16& p2)
{
    Set(tagPOINT{p1.x, p1.y}, tagPOINT{p2.x, p2.y});
}

int ILine::IsEmpty() const { return A == 0 && B == 0 && C == 0; }

void ILine::ParShift(const tagPOINT& p) { B = wrap32(B + int64_t{p.y} * C - int64_t{p.x} * A); }
void ILine::ParShift(const tagPoint16& p) { ParShift(tagPOINT{p.x, p.y}); }

int ILine::GetY(short x, short& y) const
{
    if (C == 0)
        return 0;
    const int64_t v = roundDiv64(int64_t{A} * x + B, C);
    if (std::llabs(v) >= kReach)
        return 0;
    y = static_cast<short>(v);
    return 1;
}

int ILine::GetX(short& x, short y) const
{
    if (A == 0)
        return 0;
    const int64_t v = roundDiv64(int64_t{C} * y - B, A);
    if (std::llabs(v) >= kReach)
        return 0;
    x = static_cast<short>(v);
    return 1;
}

int ILine::IsIntersect(const ILine& l, tagPOINT& out) const
{
    const int64_t d = int64_t{l.C} * A - int64_t{l.A} * C;
    if (d == 0)
        return 0;
    double x;
    if (C == 0)
        x = -static_cast<double>(roundDiv64(B, A));
    else if (l.C == 0)
        x = -static_cast<double>(roundDiv64(l.B, l.A));
    else
        x = static_cast<double>(int64_t{C} * l.B - int64_t{B} * l.C) / static_cast<double>(d);
    if (std::fabs(x) > kReach)
        return 0;

    const double whole = std::trunc(x);
    out.x = static_cast<int32_t>(whole) + (x - whole > 0.5 ? 1 : 0);

    int64_t y;
    if (C != 0 && l.C != 0)
        y = (yAt(*this, x) + yAt(l, x)) / 2;
    else
        y = yAt(C != 0 ? *this : l, x);
    if (std::llabs(y) > kReach)
        return 0;
    out.y = static_cast<int32_t>(y);
    return 1;
}

int ILine::PointBelong(const tagPOINT& p) const
{
    short y = 0;
    return GetY(lo16(p.x), y) && y == p.y;
}

float ILine::SignedDistance(const IPoint& p) const
{
    const uint32_t norm2 = squareSum32(A, C);
    if (norm2 == 0)
        return 0.0f;
    const int64_t v = int64_t{A} * p.x - int64_t{C} * p.y + B;
    return static_cast<float>((B > 0 ? -v : v) / std::sqrt(static_cast<double>(norm2)));
}

float ILine::Distance(const IPoint& p) const { return std::fabs(SignedDistance(p)); }
