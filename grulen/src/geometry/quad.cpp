#include <algorithm>

#include "arith.h"
#include "grulen/assert_report.h"
#include "grulen/geometry/quad.h"
#include "grulen/geometry/segm.h"
#include "grulen/geometry/triangle.h"

using namespace grulen_geometry;

IQuad::IQuad() = default;

IQuad::IQuad(const tagPOINT& q0, const tagPOINT& q1, const tagPOINT& q2, const tagPOINT& q3)
    : p0(q0), p1(q1), p2(q2), p3(q3)
{
}

IQuad::IQuad(const tagPOINT (&p)[4]) : IQuad(p[0], p[1], p[2], p[3]) {}

IQuad::IQuad(const tagRECT& r)
    : IQuad(tagPOINT{r.left, r.top}, tagPOINT{r.right, r.top}, tagPOINT{r.right, r.bottom},
            tagPOINT{r.left, r.bottom})
{
}

void IQuad::Clear() { *this = IQuad(); }
void IQuad::Set(const IQuad& q) { *this = q; }

void IQuad::Set(const tagPOINT& q0, const tagPOINT& q1, const tagPOINT& q2, const tagPOINT& q3)
{
    *this = IQuad(q0, q1, q2, q3);
}

void IQuad::Set(const tagPOINT (&p)[4]) { *this = IQuad(p); }
void IQuad::Set(const tagRECT& r) { *this = IQuad(r); }

int IQuad::operator==(const IQuad& q) const { return p0 == q.p0 && p1 == q.p1 && p2 == q.p2 && p3 == q.p3; }
int IQuad::operator!=(const IQuad& q) const { return !(*this == q); }

IRect IQuad::GetCoveringRect() const
{
    const auto [left, right] = std::minmax({p0.x, p1.x, p2.x, p3.x});
    const auto [top, bottom] = std::minmax({p0.y, p1.y, p2.y, p3.y});
    return IRect(left, top, right, bottom);
}

int IQuad::IsDegenerated() const
{
    return p0 == p1 || p0 == p2 || p0 == p3 || p1 == p2 || p1 == p3 || p2 == p3;
}

int IQuad::IsInverted() const
{
    return ISegm(p2, p3).IsIntersect(ISegm(p0, p1)) || ISegm(p1, p2).IsIntersect(ISegm(p3, p0));
}

int IQuad::IsConvex() const { return ISegm(p1, p3).IsIntersect(ISegm(p0, p2)); }

int IQuad::IsGoodOrder() const
{
    const int32_t a1 = ITriangle(p0, p1, p2).Area2(), a2 = ITriangle(p0, p2, p3).Area2();
    return a1 == 0 || (a1 > 0 && a2 >= 0) || (a1 < 0 && a2 <= 0);
}

uint32_t IQuad::Area() const
{
    GRULEN_ASSERT(!IsInverted());
    int good = 0;
    return Area(good);
}

uint32_t IQuad::Area(int& good) const
{
    good = IsGoodOrder();
    const int32_t a1 = ITriangle(p0, p1, p2).Area2(), a2 = ITriangle(p0, p2, p3).Area2();
    return magnitude32(add32(a1, a2)) >> 1;
}
