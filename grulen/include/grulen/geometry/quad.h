#pragma once
// IQuad: a quadrilateral of four 16-bit points p0..p3 in order round the
// figure.

#include <cstdint>

#include "grulen/geometry/point.h"
#include "grulen/geometry/rect.h"
#include "grulen/geometry/records.h"
#include "grulen_export.h"

class GRULEN_EXPORT IQuad {
public:
    IPoint p0;
    IPoint p1;
    IPoint p2;
    IPoint p3;

    IQuad();
    IQuad(const tagPOINT& p0, const tagPOINT& p1, const tagPOINT& p2, const tagPOINT& p3); // low 16 bits
    explicit IQuad(const tagPOINT (&p)[4]);
    // (left, top), (right, top), (right, bottom), (left, bottom).
    explicit IQuad(const tagRECT& r);

    void Clear();
    void Set(const IQuad& q);
    void Set(const tagPOINT& p0, const tagPOINT& p1, const tagPOINT& p2, const tagPOINT& p3);
    void Set(const tagPOINT (&p)[4]);
    void Set(const tagRECT& r);

    int operator==(const IQuad& q) const;
    int operator!=(const IQuad& q) const;

    IRect GetCoveringRect() const;
    int IsDegenerated() const; // two of the points coincide
    // The outline crosses itself: side p2-p3 meets p0-p1, or p1-p2 meets p3-p0.
    int IsInverted() const;
    int IsConvex() const; // the diagonals meet
    // The triangles (p0, p1, p2) and (p0, p2, p3) turn the same way, or the
    // first is degenerate.
    int IsGoodOrder() const;

    // The area from the two triangles; a self-crossing outline is reported
    // as "!IsInverted()" and still measured.
    uint32_t Area() const;
    // The same area without the check; good receives IsGoodOrder.
    uint32_t Area(int& good) const;
};
