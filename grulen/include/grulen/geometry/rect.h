#pragma once
// IRect: a rectangle with 16-bit inclusive edges. It covers left..right and
// top..bottom, so its width is right - left + 1; left > right or top > bottom
// makes it empty. Only the constructors and setters from two corner points
// order the edges (Check); all others keep the values as given.
//
// Arithmetic follows IPoint: 32-bit intermediates, the low 16 bits stored;
// a tagRECT counts with the low 16 bits of its values, except in the
// comparisons, which use them whole.
//
// Mind the sense of logical not: 1 when the rectangle IS empty, the opposite
// of the ranges' logical not.

#include <cstdint>

#include "grulen/geometry/point.h"
#include "grulen/geometry/range.h"
#include "grulen/geometry/records.h"
#include "grulen_export.h"

class ISegm;

class GRULEN_EXPORT IRect {
public:
    short left;
    short top;
    short right;
    short bottom;

    IRect();
    IRect(short left, short top, short right, short bottom);
    explicit IRect(const short (&ltrb)[4]);
    IRect(const tagRect16& r);
    IRect(const tagRECT& r);
    // Two corners, then Check.
    IRect(const tagPOINT& a, const tagPOINT& b);
    IRect(const tagPoint16& a, const tagPoint16& b);
    explicit IRect(const tagPOINT (&ab)[2]);
    explicit IRect(const tagPoint16 (&ab)[2]);
    // left = x.lo, right = x.hi, top = y.lo, bottom = y.hi.
    IRect(const IRange& x, const IRange& y);
    explicit IRect(const IRange (&xy)[2]);
    // The one-pixel rectangle at (a, b).
    IRect(int a, int b);
    explicit IRect(const IPoint& p);

    void Clear();
    void Set(short left, short top, short right, short bottom);
    void Set(const short (&ltrb)[4]);
    void Set(const tagRect16& r);
    void Set(const tagRECT& r);
    void Set(const tagPOINT& a, const tagPOINT& b);
    void Set(const tagPoint16& a, const tagPoint16& b);
    void Set(const tagPOINT (&ab)[2]);
    void Set(const tagPoint16 (&ab)[2]);
    void Set(const IRange& x, const IRange& y);
    void Set(const IRange (&xy)[2]);
    void Set(int a, int b);
    void Set(const IPoint& p);
    void Set(const tagPoint16& p);
    // The segment's end points as corners, then Check.
    void Set(const ISegm& s);
    IRect& operator=(const tagRECT& r);
    IRect& operator=(const tagRect16& r);

    // Exchanges left and right when right < left, top and bottom when
    // bottom < top.
    void Check();

    void PutTo(tagRECT& r) const;
    void PutTo(tagRect16& r) const;
    void PutTo(tagRect32& r) const;
    // The corners (left, top) and (right, bottom).
    void PutTo(tagPOINT& a, tagPOINT& b) const;
    void PutTo(tagPoint16& a, tagPoint16& b) const;
    void PutTo(tagPoint32& a, tagPoint32& b) const;
    // Lets an IRect stand wherever a tagRect16 operand is taken.
    operator tagRect16() const;

    IRect& operator+=(const tagPOINT& p); // p.x to left and right, p.y to top and bottom
    IRect& operator+=(const tagPoint16& p);
    IRect& operator-=(const tagPOINT& p);
    IRect& operator-=(const tagPoint16& p);
    IRect& operator*=(const tagPOINT& p); // left and right times p.x, top and bottom times p.y
    IRect& operator*=(const tagPoint16& p);
    IRect& operator*=(short k);
    IRect& operator*=(int k); // counts with the low 16 bits of k
    IRect& operator/=(int c); // truncating; a zero divisor is reported as "c != 0"

    // The corners shifted by p, then ordered by Check.
    IRect operator+(const tagPOINT& p) const;
    IRect operator+(const tagPoint16& p) const;
    IRect operator-(const tagPOINT& p) const;
    IRect operator-(const tagPoint16& p) const;
    IRect operator*(const tagPOINT& p) const;
    IRect operator*(const tagPoint16& p) const;
    IRect operator*(short k) const;
    IRect operator*(int k) const;
    IRect operator/(int c) const;

    int operator==(const tagRECT& r) const; // r's full 32-bit values
    int operator!=(const tagRECT& r) const;
    int operator==(const tagRect16& r) const;
    int operator!=(const tagRect16& r) const;
    int operator==(const IRect& r) const;
    int operator!=(const IRect& r) const;

    // Narrower than high, and wider than high; a square is neither.
    int IsVer() const;
    int IsHor() const;
    int operator!() const; // 1 when empty
    int isEmpty() const;

    unsigned short width() const;
    unsigned short height() const;
    uint32_t Area() const;

    int IsComprise(const IPoint& p) const;
    int IsComprise(const IRect& r) const;
    int PtInRect(const IPoint& p) const;
    IRange GetXRange() const;
    IRange GetYRange() const;

    // (left, top, right, bottom) becomes (bottom, left, top, right);
    // BackRotate undoes it.
    void Rotate();
    void BackRotate();

    // Halves round up: the centre of 0..3 is 2.
    IPoint Center() const;
    IPoint PointA() const; // (left, top)
    IPoint PointB() const; // (right, bottom)

    void Inflate(short dx, short dy);
    void Inflate(const IPoint& d);
    void Exp(int d); // every side moved outward by d
    void Sqz(int d); // every side moved inward by d
    // Widens (ExpTo) or narrows (SqzTo) to w about the middle when the width
    // is below (above) w; the same for the height and h.
    void ExpTo(int w, int h);
    void SqzTo(int w, int h);
    void Move(short dx, short dy);
    void Move(const IPoint& d);
    void MoveTo(short x, short y); // the left-top corner to (x, y)
    void MoveTo(const IPoint& p);
    // Moves this rectangle so that its centre lands on r's.
    void Centrate(const IRect& r);

    IRect& operator|=(const IRect& r); // hull
    IRect& operator&=(const IRect& r); // intersection, may be empty

    // out = this & r; 1 when out is not empty (touching edges count).
    int IsIntersect(const tagRECT& r, IRect& out) const;
    int IsIntersect(const tagRect16& r, IRect& out) const;
    int IsIntersect(const tagRECT& r) const;
    int IsIntersect(const tagRect16& r) const;
};
