#pragma once
// ILine: the line C*y = A*x + B in 32-bit coefficients. Through (x1, y1) and
// (x2, y2): A = y1 - y2, B = x1*y2 - y1*x2, C = x1 - x2; C = 0 is a vertical
// line. A line steeper than 400 in the rising sense (A / C > 400) is taken as
// vertical when it is set; a falling one is not.
//
// The coordinate functions serve image work: they answer 0 for points at
// 5000 or more from the origin.

#include <cstdint>

#include "grulen/geometry/point.h"
#include "grulen/geometry/records.h"
#include "grulen_export.h"

class ISegm;

class GRULEN_EXPORT ILine {
public:
    int32_t A;
    int32_t B;
    int32_t C;

    ILine();
    ILine(const tagPOINT& p1, const tagPOINT& p2); // full 32-bit values
    explicit ILine(const ISegm& s);

    void Set(const tagPOINT& p1, const tagPOINT& p2);
    void Set(const tagPoint16& p1, const tagPoint16& p2);

    int IsEmpty() const; // A = B = C = 0

    // Moves the line by the vector p.
    void ParShift(const tagPOINT& p);
    void ParShift(const tagPoint16& p);

    // y at x (x at y), rounded with RoundDiv; 0 for a vertical (horizontal)
    // line and for an answer of 5000 or more in size.
    int GetY(short x, short& y) const;
    int GetX(short& x, short y) const;

    // The crossing point within 5000 of the origin in both coordinates; 0
    // for parallel lines and for a point beyond (when only y is beyond, out.x
    // has been written). A positive x is rounded with halves down (2.5 gives
    // 2, 2.6 gives 3), a negative one cut towards zero (-2.7 gives -2).
    int IsIntersect(const ILine& l, tagPOINT& out) const;

    // 1 when GetY at p.x succeeds and equals p.y (p.y compared whole).
    int PointBelong(const tagPOINT& p) const;

    // The distance of p from the line, negative on the origin's side. A
    // line without direction (A = C = 0) answers 0.
    float SignedDistance(const IPoint& p) const;
    float Distance(const IPoint& p) const;
};
