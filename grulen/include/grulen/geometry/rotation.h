#pragma once
// Rotation: coordinates turned by an angle about a centre (x0, y0).
//
// Abs2Rel sees an absolute point from the centre in axes turned by the
// angle; Rel2Abs maps back, up to the truncation of each result towards
// zero. The angle is kept as a float and its sine and cosine are computed
// once from that float; the products are formed in extended precision.
//
// The short-angle forms count the angle in 1/1024 radian. An int literal
// fits the float, double and short forms alike, so say which one is meant.

#include "grulen/geometry/point.h"
#include "grulen/geometry/records.h"
#include "grulen_export.h"

class GRULEN_EXPORT Rotation {
public:
    Rotation(double a, short x0, short y0);
    Rotation(float a, short x0, short y0);
    Rotation(short a, short x0, short y0); // a / 1024 radian

    void Set(float a, short x0, short y0);
    void Set(short a, short x0, short y0);

    short GetX0() const;
    short GetY0() const;
    float GetAng() const;
    float Sin() const;
    float Cos() const;

    short Abs2RelX(short x, short y) const; // (x - x0) cos + (y - y0) sin
    short Abs2RelY(short x, short y) const; // (y - y0) cos - (x - x0) sin
    short Rel2AbsX(short x, short y) const; // x0 + x cos - y sin
    short Rel2AbsY(short x, short y) const; // y0 + x sin + y cos
    IPoint Abs2RelPoint(const tagPOINT& p) const; // p by its low 16 bits
    IPoint Rel2AbsPoint(const tagPOINT& p) const;

private:
    float ang_;
    short x0_;
    short y0_;
    float sin_;
    float cos_;
};
