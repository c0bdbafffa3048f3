#pragma once
// Closed integer ranges lo..hi: IRange with 16-bit and WRange with 32-bit
// ends. A range with lo > hi is empty; nothing reorders the ends unless asked
// to (Arrange), so unary minus of a proper range gives an empty one.
//
// Mind the sense of logical not: 1 when the range is NOT empty, the opposite
// of the rectangles' logical not.

#include <cstdint>

#include "grulen_export.h"

class GRULEN_EXPORT IRange {
public:
    short lo;
    short hi;

    IRange();
    IRange(short lo, short hi);
    explicit IRange(const short (&lohi)[2]);

    void Clear();
    void Set(short lo, short hi);
    void Set(const short (&lohi)[2]);

    int isEmpty() const;
    int operator!() const; // 1 when lo <= hi
    void Arrange();        // exchanges the ends of an empty range
    void setEmpty();       // exchanges the ends of a non-empty one; lo = hi stays

    IRange operator&(const IRange& r) const; // intersection, may be empty
    IRange& operator&=(const IRange& r);
    IRange operator|(const IRange& r) const; // hull
    IRange& operator|=(const IRange& r);

    IRange operator+(short d) const;
    IRange operator-(short d) const;
    IRange operator*(short k) const;
    IRange& operator+=(short d);
    IRange& operator-=(short d);
    IRange& operator*=(short k);
    IRange operator-() const; // (-lo, -hi)

    int operator==(const IRange& r) const;
    int operator!=(const IRange& r) const;

    // hi - lo and hi - lo + 1; an empty range is reported as "!isEmpty()".
    unsigned short Netto() const;
    unsigned short Brutto() const;

    int IsComprise(short v) const;
    int IsIntersect(const IRange& r) const;
    // out = this & r; 1 when out is not empty.
    int IsIntersect(const IRange& r, IRange& out) const;
};

class GRULEN_EXPORT WRange {
public:
    int32_t lo;
    int32_t hi;

    WRange();
    WRange(int32_t lo, int32_t hi);
    explicit WRange(const int32_t (&lohi)[2]);
    WRange(const IRange& r); // sign-extended

    void Clear();
    void Set(int32_t lo, int32_t hi);
    void Set(const int32_t (&lohi)[2]);

    int isEmpty() const;
    int operator!() const; // 1 when lo <= hi
    void Arrange();
    void setEmpty();

    WRange operator&(const WRange& r) const;
    WRange& operator&=(const WRange& r);
    // The hull with a 16-bit range; the in-place hull takes a WRange.
    WRange operator|(const IRange& r) const;
    WRange& operator|=(const WRange& r);

    WRange operator+(int32_t d) const;
    WRange operator-(int32_t d) const;
    WRange operator*(int32_t k) const;
    WRange& operator+=(int32_t d);
    WRange& operator-=(int32_t d);
    WRange& operator*=(int32_t k);
    WRange operator-() const;

    int operator==(const WRange& r) const;
    int operator!=(const WRange& r) const;

    // hi - lo and hi - lo + 1, wrapping, without a check.
    int32_t Netto() const;
    int32_t Brutto() const;

    int IsComprise(int32_t v) const;
    int IsIntersect(const WRange& r) const;
    int IsIntersect(const WRange& r, WRange& out) const;
};
