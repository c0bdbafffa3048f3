#pragma once
// Points of the integer geometry: IPoint with 16-bit and WPoint with 32-bit
// coordinates.
//
// IPoint computes in 32 bits and keeps the low 16 bits of every result
// (wrap-around, no saturation); a tagPOINT operand counts with the low 16 bits
// of its values, except in comparisons and distances, which use them whole.
// WPoint computes and stores in 32 bits with wrap-around. A zero divisor is
// reported as a failed check and gives the coordinate 0.
//
// Distances: Dist1 is the larger coordinate difference, Dist2 the Euclidean
// distance truncated, both as unsigned 16-bit. The squares are summed as a
// 32-bit unsigned number, so a distance of 65536 or more wraps (fDist too).

#include <cstdint>

#include "grulen/geometry/records.h"
#include "grulen_export.h"

class GRULEN_EXPORT IPoint {
public:
    short x;
    short y;

    IPoint();
    IPoint(short x, short y);
    explicit IPoint(const short (&xy)[2]);
    IPoint(const tagPOINT& p);
    IPoint(const tagPoint16& p);

    void Clear();
    void Set(short x, short y);
    void Set(const short (&xy)[2]);
    void Set(const tagPOINT& p);
    void Set(const tagPoint16& p);
    IPoint& operator=(const tagPOINT& p);
    IPoint& operator=(const tagPoint16& p);

    void PutTo(tagPOINT& p) const; // sign-extended
    void PutTo(tagPoint16& p) const;
    // Lets an IPoint stand wherever a tagPoint16 operand is taken.
    operator tagPoint16() const;

    IPoint operator+(short d) const; // (x + d, y + d)
    IPoint operator-(short d) const;
    IPoint operator*(short k) const;
    IPoint operator+(const tagPOINT& p) const; // componentwise
    IPoint operator+(const tagPoint16& p) const;
    IPoint operator-(const tagPOINT& p) const;
    IPoint operator-(const tagPoint16& p) const;
    IPoint operator*(const tagPOINT& p) const;
    IPoint operator*(const tagPoint16& p) const;
    IPoint operator/(const tagPOINT& p) const; // divisors: the low 16 bits of p
    IPoint operator/(const tagPoint16& p) const;

    IPoint& operator+=(short d);
    IPoint& operator-=(short d);
    IPoint& operator*=(short k);
    IPoint& operator/=(short d);
    IPoint& operator+=(const tagPOINT& p);
    IPoint& operator+=(const tagPoint16& p);
    IPoint& operator-=(const tagPOINT& p);
    IPoint& operator-=(const tagPoint16& p);
    IPoint& operator*=(const tagPOINT& p);
    IPoint& operator*=(const tagPoint16& p);
    IPoint& operator/=(const tagPOINT& p);
    IPoint& operator/=(const tagPoint16& p);

    IPoint operator+() const;
    IPoint operator-() const;

    int operator==(const IPoint& p) const;
    int operator!=(const IPoint& p) const;
    int operator==(const tagPOINT& p) const; // p's full 32-bit values
    int operator!=(const tagPOINT& p) const;
    int operator==(const tagPoint16& p) const;
    int operator!=(const tagPoint16& p) const;

    int IsZero() const;

    unsigned short Dist1(const tagPOINT& p) const;
    unsigned short Dist1(const tagPoint16& p) const;
    unsigned short Dist2(const tagPOINT& p) const;
    unsigned short Dist2(const tagPoint16& p) const;
    float fDist(const tagPoint16& p) const;
    // The distance truncated to unsigned 16 bits, the value of Dist2.
    float fDist(const tagPOINT& p) const;
};

// IPoint::Dist2 of a to b.
GRULEN_EXPORT unsigned short distance(const IPoint& a, const IPoint& b);

class GRULEN_EXPORT WPoint {
public:
    int32_t x;
    int32_t y;

    WPoint();
    WPoint(int32_t x, int32_t y);
    explicit WPoint(const int32_t (&xy)[2]);
    WPoint(const tagPOINT& p);
    WPoint(const tagPoint16& p); // sign-extended

    void Clear();
    void Set(int32_t x, int32_t y);
    void Set(const int32_t (&xy)[2]);
    void Set(const tagPOINT& p);
    void Set(const tagPoint16& p);
    WPoint& operator=(const tagPOINT& p);
    WPoint& operator=(const tagPoint16& p);

    void PutTo(tagPOINT& p) const;
    void PutTo(tagPoint16& p) const; // low 16 bits
    // Lets a WPoint stand wherever a tagPOINT operand is taken.
    operator tagPOINT() const;

    WPoint operator+(int32_t d) const;
    WPoint operator-(int32_t d) const;
    WPoint operator*(int32_t k) const;
    WPoint operator+(const tagPOINT& p) const;
    WPoint operator+(const tagPoint16& p) const;
    WPoint operator-(const tagPOINT& p) const;
    WPoint operator-(const tagPoint16& p) const;
    WPoint operator*(const tagPOINT& p) const;
    WPoint operator*(const tagPoint16& p) const;
    WPoint operator/(const tagPOINT& p) const;
    WPoint operator/(const tagPoint16& p) const;

    WPoint& operator+=(int32_t d);
    WPoint& operator-=(int32_t d);
    WPoint& operator*=(int32_t k);
    WPoint& operator/=(int32_t d);
    WPoint& operator+=(const tagPOINT& p);
    WPoint& operator+=(const tagPoint16& p);
    WPoint& operator-=(const tagPOINT& p);
    WPoint& operator-=(const tagPoint16& p);
    WPoint& operator*=(const tagPOINT& p);
    WPoint& operator*=(const tagPoint16& p);
    WPoint& operator/=(const tagPOINT& p);
    WPoint& operator/=(const tagPoint16& p);

    WPoint operator+() const;
    WPoint operator-() const;

    int operator==(const WPoint& p) const;
    int operator!=(const WPoint& p) const;
    int operator==(const tagPOINT& p) const;
    int operator!=(const tagPOINT& p) const;
    int operator==(const tagPoint16& p) const;
    int operator!=(const tagPoint16& p) const;

    int IsZero() const;

    unsigned short Dist1(const tagPOINT& p) const;
    unsigned short Dist1(const tagPoint16& p) const;
    unsigned short Dist2(const tagPOINT& p) const;
    unsigned short Dist2(const tagPoint16& p) const;
    float fDist(const tagPOINT& p) const;
    float fDist(const tagPoint16& p) const;
};
