#pragma once
// The tapered cone around the segment between two colours, in single
// precision, and the suppression that scales away the ink of the colours
// inside it. Colour bytes 0, 1, 2 are the point's x, y, z.

#include "core/bmp.h"

struct ColourPoint {
    float x = 0, y = 0, z = 0;
};

struct ColourSegment {
    ColourPoint a, b;
    ColourPoint d; // unit vector from a to b
    float lengthSquared = 0;
    float length = 0;
};

// Bounded by the ball of radius rA around A, the ball of rB around B and the
// surface tangent to both; with rA = rB that surface is a cylinder and
// the apex lies at infinity.
struct ColourCone {
    ColourSegment axis;
    float rA = 0, rB = 0;
    float sinPhi = 0, cosPhi = 1;
    float apexDistance = 0; // from A, against d; unused for a cylinder
    ColourPoint apex;
};

ColourSegment MakeColourSegment(const ColourPoint& a, const ColourPoint& b);
// False for no valid cone: equal colours, rA < 0, rB < rA or rB - rA >= L.
bool MakeColourCone(ColourCone& cone, const ColourPoint& a, const ColourPoint& b, float rA, float rB);

// The squared distance from p to the segment; class 0 nearest end A, 1
// nearest end B, 2 inside. The interior term is the along-axis correction
// of the squared distances, which keeps it to a few operations.
float ColourSegmentDistance(const ColourPoint& p, const ColourSegment& segment, int& kind);
// The distance from p inward to the cone's boundary (class 0 cap at A, 1 cap
// at B, 2 side), or -1 outside (class 3).
float ColourConeDepth(const ColourPoint& p, const ColourCone& cone, int& kind);

// The weight of a colour at relative place x in [0, 1] from the axis (0) to
// the boundary (1): 2x up to 0.25, then on to 1 at the boundary.
float ConeWeight(float x);

// Scales the ink of every pixel of the view by its colour's weight (the
// weight of its 4 x 4 x 4 cell), in place: byte -> 255 - trunc((255 - byte)
// x w). Colours on the axis turn white, colours outside keep their bytes.
// B is the first colour, A the second. False, nothing changed, for no valid
// cone or no memory.
bool RgbSuppressCone(const Bmp<Rgb<unsigned char>>& view, const Rgb<unsigned char>& colourB,
                     const Rgb<unsigned char>& colourA, int rB, int rA);
