// The cone geometry runs once per 4 x 4 x 4 cell of the colour cube (262 144
// cells); the pixel pass is a table lookup and three multiplications.

#include "analysis/colour_cone.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

ColourPoint operator-(const ColourPoint& p, const ColourPoint& q)
{
    return {p.x - q.x, p.y - q.y, p.z - q.z};
}

ColourPoint operator*(const ColourPoint& p, float s)
{
    return {p.x * s, p.y * s, p.z * s};
}

float Dot(const ColourPoint& p, const ColourPoint& q)
{
    return p.x * q.x + p.y * q.y + p.z * q.z;
}

ColourPoint PointOf(const Rgb<unsigned char>& colour)
{
    return {float(colour[0]), float(colour[1]), float(colour[2])};
}

constexpr int kCells = 64;
constexpr float kCellCentre = 1.5f; // a cell of 4 levels stands for its middle

} // namespace

ColourSegment MakeColourSegment(const ColourPoint& a, const ColourPoint& b)
{
    ColourSegment s;
    s.a = a;
    s.b = b;
    const ColourPoint ab = b - a;
    s.lengthSquared = Dot(ab, ab);
    s.length = std::sqrt(s.lengthSquared);
    if (s.length > 0)
        s.d = ab * (1.0f / s.length);
    return s;
}

bool MakeColourCone(ColourCone& cone, const ColourPoint& a, const ColourPoint& b, float rA, float rB)
{
    cone.axis = MakeColourSegment(a, b);
    const float length = cone.axis.length;
    // Written so that NaN radii fail too.
    if (!(length > 0 && rA >= 0 && rB >= rA && rB - rA < length))
        return false;
    cone.rA = rA;
    cone.rB = rB;
    // The check above keeps this in [0, 1), so the argument of the root below is positive. With
    // length 100, rA 10 and rB 30 it is 0.2, and the apex lies 10 / 0.2 = 50 before A.
    cone.sinPhi = (rB - rA) / length;
    cone.cosPhi = std::sqrt(1.0f - cone.sinPhi * cone.sinPhi);
    if (cone.sinPhi > 0) {
        cone.apexDistance = rA / cone.sinPhi;
        cone.apex = a - cone.axis.d * cone.apexDistance;
    }
    return true;
}

float ColourSegmentDistance(const ColourPoint& p, const ColourSegment& segment, int& kind)
{
    const ColourPoint pa = p - segment.a, pb = p - segment.b;
    const float a = Dot(pa, pa), b = Dot(pb, pb);
    const float l2 = segment.lengthSquared;
    if (a <= 0) {
        kind = 0;
        return a;
    }
    if (b <= 0) {
        kind = 1;
        return b;
    }
    if (a < b) {
        // By the law of cosines t is twice the segment's length times p's place along it from A,
        // so t * t / (4 * l2) is the squared along-axis part to take off. For A = (0, 0, 0), B =
        // (10, 0, 0), p = (3, 4, 0): a = 25, b = 65, t = 60, result 25 - 9 = 16.
        const float t = a + l2 - b;
        kind = t <= 0 ? 0 : 2;
        return t <= 0 ? a : a - (t / l2) * 0.25f * t;
    }
    const float t = l2 - a + b;
    kind = t <= 0 ? 1 : 2;
    return t <= 0 ? b : b - (t / l2) * 0.25f * t;
}

float ColourConeDepth(const ColourPoint& p, const ColourCone& cone, int& kind)
{
    const ColourSegment& s = cone.axis;
    const ColourPoint ap = p - s.a, bp = p - s.b;
    const float ap2 = Dot(ap, ap), bp2 = Dot(bp, bp);
    const float apLength = std::sqrt(ap2), bpLength = std::sqrt(bp2);
    // The side: the angle at the apex, or for a cylinder the distance from
    // the axis line.
    float side = 0;
    if (cone.sinPhi > 0) {
        const ColourPoint fromApex = p - cone.apex;
        const float m = std::sqrt(Dot(fromApex, fromApex));
        const float cTheta = m > 0 ? Dot(fromApex, s.d) / m : 1.0f;
        // Both balls touch the cone from inside, so a point at or beyond its half-angle is outside
        // the whole body and needs no cap test.
        if (cTheta <= cone.cosPhi) {
            kind = 3;
            return -1;
        }
        const float radicand = 1.0f - cTheta * cTheta;
        const float sTheta = radicand > 0 ? std::sqrt(radicand) : 0.0f;
        // This is m * sin(phi - theta), the perpendicular distance from p to the slanted surface.
        side = m * (cTheta * cone.sinPhi - sTheta * cone.cosPhi);
    } else {
        const float along = Dot(ap, s.d);
        const float fromAxis = std::sqrt(std::fmax(0.0f, ap2 - along * along));
        if (fromAxis >= cone.rA) {
            kind = 3;
            return -1;
        }
        side = cone.rA - fromAxis;
    }
    // Cosine of the angle at A between B and p. For p at A itself the 1 leads on to the side case,
    // whose depth there is rA.
    const float cA = apLength > 0 ? (ap2 + s.lengthSquared - bp2) / (2 * apLength * s.length) : 1.0f;
    // The ball at A meets the side where this cosine is -sinPhi, the ball at B where cB is
    // +sinPhi. Both caps must be ruled out before side is returned, because side is measured to a
    // surface that runs on past them.
    if (cA + cone.sinPhi <= 0) { // beyond the cap at A
        kind = cone.rA * cone.rA <= ap2 ? 3 : 0;
        return kind == 3 ? -1 : cone.rA - apLength;
    }
    const float cB = bpLength > 0 ? (s.lengthSquared - ap2 + bp2) / (2 * bpLength * s.length) : 1.0f;
    if (cB - cone.sinPhi <= 0) { // beyond the cap at B
        kind = cone.rB * cone.rB <= bp2 ? 3 : 1;
        return kind == 3 ? -1 : cone.rB - bpLength;
    }
    kind = 2;
    return side;
}

float ConeWeight(float x)
{
    // Both pieces give 0.5 at x = 0.25, so the weight has no jump; x = 0.55 gives 0.5 + 0.3 * 2 /
    // 3 = 0.7.
    return x <= 0.25f ? 2 * x : 0.5f + (x - 0.25f) * 2 / 3;
}

namespace {

// Weight 1 leaves a colour as it is: outside the cone or on its boundary.
double CellWeight(const ColourCone& cone, int i, int j, int k)
{
    const ColourPoint p{4.0f * i + kCellCentre, 4.0f * j + kCellCentre, 4.0f * k + kCellCentre};
    int kind = 0;
    const float depth = ColourConeDepth(p, cone, kind);
    if (depth <= 0)
        return 1.0;
    const float r = ColourSegmentDistance(p, cone.axis, kind);
    return ConeWeight(r / (r + depth));
}

uint8_t Scaled(uint8_t byte, float w)
{
    // For w from 0 to 1 the truncated ink cannot exceed the old ink, so no byte gets darker: byte
    // 55 at w = 0.5 has its ink cut from 200 to 100 and becomes 155.
    return static_cast<uint8_t>(255 - static_cast<int>((255 - byte) * w));
}

} // namespace

bool RgbSuppressCone(const Bmp<Rgb<unsigned char>>& view, const Rgb<unsigned char>& colourB,
                     const Rgb<unsigned char>& colourA, int rB, int rA)
{
    ColourCone cone;
    // The parameters come B first but the cone is built A first; rB below rA is refused here.
    if (!MakeColourCone(cone, PointOf(colourA), PointOf(colourB), float(rA), float(rB)))
        return false;
    std::unique_ptr<double[]> weights(new (std::nothrow) double[kCells * kCells * kCells]);
    if (!weights)
        return false;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j)
            for (int k = 0; k < kCells; ++k)
                weights[(i * kCells + j) * kCells + k] = CellWeight(cone, i, j, k);
    for (int y = 0; y < view.Height(); ++y) {
        Rgb<unsigned char>* row = view.Row(y);
        for (int x = 0; x < view.Width(); ++x) {
            Rgb<unsigned char>& pixel = row[x];
            // The index must nest as in the filling loops: bytes 10, 200, 255 fall in cell 2, 50,
            // 63, entry 11455. The weight is fetched before the loop below overwrites the bytes
            // that select it.
            const float w = static_cast<float>(weights[((pixel[0] / 4) * kCells + pixel[1] / 4) * kCells + pixel[2] / 4]);
            for (int c = 0; c < 3; ++c)
                pixel[c] = Scaled(pixel[c], w);
        }
    }
    return true;
}
