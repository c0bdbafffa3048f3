#pragma once
// WRect: the rectangle of IRect with 32-bit edges, computing in 32 bits with
// wrap-around. Its interface keeps the 16-bit habits of IRect, and code that
// moves from one to the other relies on them:
// - a tagRECT or tagPOINT is taken by the low 16 bits of its values,
//   sign-extended; only two ints give full 32-bit values (a one-pixel
//   rectangle), so wider rectangles are built by arithmetic;
// - a point operand counts with its low 16 bits, sign-extended; plus and minus
//   a point also keep only the low 16 bits of the four sums (and, unlike
//   IRect, do not reorder them);
// - width, height, the ranges, the centre and the corners come out as 16-bit
//   values: a width of 70000 reports 4464.

#include <cstdint>

#include "grulen/geometry/point.h"
#include "grulen/geometry/range.h"
#include "grulen/geometry/records.h"
#include "grulen_export.h"

class GRULEN_EXPORT WRect {
public:
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    WRect();
    WRect(short left, short top, short right, short bottom);
    explicit WRect(const short (&ltrb)[4]);
    WRect(const tagRect16& r);
    WRect(const tagRECT& r); // low 16 bits of each value
    // Two corners, then Check.
    WRect(const tagPOINT& a, const tagPOINT& b); // low 16 bits of each value
    WRect(const tagPoint16& a, const tagPoint16& b);
    explicit WRect(const tagPOINT (&ab)[2]);
    explicit WRect(const tagPoint16 (&ab)[2]);
    WRect(const IRange& x, const IRange& y);
    explicit WRect(const IRange (&xy)[2]);
    // The one-pixel rectangle at (a, b), with full 32-bit values.
    WRect(int32_t a, int32_t b);
    explicit WRect(const IPoint& p);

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
    void Set(int32_t a, int32_t b);
    void Set(const IPoint& p);
    void Set(const tagPoint16& p);
    WRect& operator=(const tagRECT& r);
    WRect& operator=(const tagRect16& r);

    void Check();

    void PutTo(tagRECT& r) const;
    void PutTo(tagRect16& r) const; // low 16 bits

    WRect& operator+=(const tagPOINT& p);
    WRect& operator+=(const tagPoint16& p);
    WRect& operator-=(const tagPOINT& p);
    WRect& operator-=(const tagPoint16& p);
    WRect& operator*=(const tagPOINT& p);
    WRect& operator*=(const tagPoint16& p);
    WRect& operator*=(short k);
    WRect& operator*=(int32_t k);
    WRect& operator/=(int32_t c); // truncating; a zero divisor is reported as "c != 0"

    WRect operator+(const tagPOINT& p) const;
    WRect operator+(const tagPoint16& p) const;
    WRect operator-(const tagPOINT& p) const;
    WRect operator-(const tagPoint16& p) const;
    WRect operator*(const tagPOINT& p) const;
    WRect operator*(const tagPoint16& p) const;
    WRect operator*(short k) const;
    WRect operator*(int32_t k) const;
    WRect operator/(int32_t c) const;

    int operator==(const tagRECT& r) const; // r's full values
    int operator!=(const tagRECT& r) const;
    int operator==(const tagRect16& r) const;
    int operator!=(const tagRect16& r) const;
    int operator==(const WRect& r) const;
    int operator!=(const WRect& r) const;

    int IsVer() const;
    int IsHor() const;
    int operator!() const; // 1 when empty
    int isEmpty() const;

    unsigned short width() const;  // low 16 bits of right - left + 1
    unsigned short height() const; // low 16 bits of bottom - top + 1
    uint32_t Area() const;         // of the 16-bit width and height

    int IsComprise(const WPoint& p) const;
    int IsComprise(const WRect& r) const;
    int PtInRect(const IPoint& p) const;
    IRange GetXRange() const; // low 16 bits
    IRange GetYRange() const;

    void Rotate();
    void BackRotate();

    IPoint Center() const; // computed in 32 bits, then its low 16 bits
    IPoint PointA() const;
    IPoint PointB() const;

    void Inflate(short dx, short dy);
    void Inflate(const IPoint& d);
    void Exp(int32_t d);
    void Sqz(int32_t d);
    void ExpTo(int32_t w, int32_t h); // against the 16-bit width and height
    void SqzTo(int32_t w, int32_t h);
    void Move(short dx, short dy);
    void Move(const IPoint& d);
    void MoveTo(short x, short y);
    void MoveTo(const IPoint& p);
    // The centres are 16-bit points; their difference moves as Move does.
    void Centrate(const WRect& r);

    WRect& operator|=(const WRect& r);
    WRect& operator&=(const WRect& r);

    int IsIntersect(const tagRECT& r, WRect& out) const; // r by its low 16 bits
    int IsIntersect(const tagRect16& r, WRect& out) const;
    int IsIntersect(const tagRECT& r) const;
    int IsIntersect(const tagRect16& r) const;
};
