#pragma once
// ISegm: the segment between two 16-bit points a and b.
//
// Its operations work with the line C*y = A*x + B through a and b, where
// A = a.y - b.y, B = a.x*b.y - a.y*b.x and C = a.x - b.x (C = 0 for a vertical
// segment, A = 0 for a horizontal one). Coordinates found on the segment are
// rounded with RoundDiv and kept as 16-bit values; the products behind them
// are formed wide enough not to overflow.

#include "grulen/geometry/point.h"
#include "grulen/geometry/range.h"
#include "grulen/geometry/rect.h"
#include "grulen/geometry/records.h"
#include "grulen_export.h"

class GRULEN_EXPORT ISegm {
public:
    IPoint a;
    IPoint b;

    ISegm();
    ISegm(const tagPOINT& a, const tagPOINT& b); // low 16 bits
    ISegm(const tagPoint16& a, const tagPoint16& b);
    explicit ISegm(const tagPOINT (&ab)[2]);
    explicit ISegm(const tagPoint16 (&ab)[2]);
    // With sort != 0 the ends are exchanged unless a.x <= b.x and a.y <= b.y.
    ISegm(const tagPOINT& a, const tagPOINT& b, int sort);
    ISegm(const tagPoint16& a, const tagPoint16& b, int sort);

    void Clear();
    void Set(const tagPOINT& a, const tagPOINT& b);
    void Set(const tagPoint16& a, const tagPoint16& b);
    void Set(const tagPOINT (&ab)[2]);
    void Set(const tagPoint16 (&ab)[2]);
    void Set(const tagPOINT& a, const tagPOINT& b, int sort);
    void Set(const tagPoint16& a, const tagPoint16& b, int sort);

    ISegm operator+(const tagPOINT& p) const; // both ends shifted
    ISegm operator+(const tagPoint16& p) const;
    ISegm operator-(const tagPOINT& p) const;
    ISegm operator-(const tagPoint16& p) const;
    ISegm& operator+=(const tagPOINT& p);
    ISegm& operator+=(const tagPoint16& p);
    ISegm& operator-=(const tagPOINT& p);
    ISegm& operator-=(const tagPoint16& p);

    int operator==(const ISegm& s) const;
    int operator!=(const ISegm& s) const;

    IRange GetXRange() const; // from the smaller to the larger x
    IRange GetYRange() const;

    // A steep segment (|dx| <= |dy|) is made to run downwards, a flat one
    // rightwards.
    void Sort();
    int IsEmpty() const; // all four coordinates 0
    unsigned short Len() const;

    // The y of the segment at x (x of the segment at y); 0 when x (y) lies
    // outside the segment's range. At the first end point's x (y) the
    // answer is that end point's y (x).
    int GetY(short x, short& y) const;
    int GetX(short& x, short y) const;

    // The crossing point of two segments; 0 when their ranges do not meet,
    // when they are parallel, or when the lines cross outside them.
    int IsIntersect(const ISegm& s, tagPOINT& out) const;
    int IsIntersect(const ISegm& s, tagPoint16& out) const;
    int IsIntersect(const ISegm& s) const;
    // Clips the segment to r (edges included) into out; 0 when no part of
    // it lies inside.
    int IsIntersect(const IRect& r, ISegm& out) const;
    int IsIntersect(const tagRECT& r) const; // r by its low 16 bits

    // Makes the segment the part of its line over the x range xr (the y
    // range yr for yExpansion), when the line passes the other range's ends
    // on the expected sides; 0 and no change otherwise. A vertical segment
    // has no x expansion and a horizontal one no y expansion: they are
    // reported as failed checks and left unchanged.
    int xExpansion(IRange xr, IRange yr);
    int yExpansion(IRange yr, IRange xr);

    // Signed by the side of the segment's line (the origin's side is never
    // positive): p's distance from that line (as ILine measures it) when the
    // foot of p falls on the segment, else from the nearer end. A segment of
    // zero length answers the distance from its point.
    float SignedDistance(const IPoint& p) const;
    float Distance(const IPoint& p) const;

    // The direction from a to b: 0..pi, and -pi..pi with downward
    // directions negative (y grows downwards).
    float AngleZPi() const;
    float Angle() const;
};
