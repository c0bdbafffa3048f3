// Colour suppression on small fixtures: the projection away from one
// colour, the kept and suppressed lists, and the colour cone with its
// geometry.

#include "analysis/colour_cone.h"
#include "analysis/colour_suppress.h"
#include "colour_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ostrel_testing;

TEST(RgbSuppressColor, PureRedAndRefusedColours)
{
    // Red: A = (0, 0, 65536), step 65537, grey 255 - 65536 (255 - red) / 65537.
    const Colour red = Bytes(0, 0, 255);
    const std::vector<Colour> pixels = {red, Bytes(255, 255, 255), Bytes(0, 0, 0), Bytes(255, 0, 0),
                                        Bytes(0, 0, 128)};
    const DibPtr in = ColourRow(pixels);
    const DibPtr out = MakeDib(5, -1, 8);
    ASSERT_TRUE(RgbSuppressColor(GreyView(out.get()), RgbView(in.get()), &red));
    EXPECT_EQ(GreyLevels(*out), (std::vector<int>{255, 255, 1, 1, 129}));

    const DibPtr untouched = GreyDib(5, 1, [](int, int) { return 9; });
    for (const Colour& refused : {Bytes(255, 255, 255), Bytes(128, 128, 128), Bytes(0, 0, 0)})
        EXPECT_FALSE(RgbSuppressColor(GreyView(untouched.get()), RgbView(in.get()), &refused));
    EXPECT_FALSE(RgbSuppressColor(GreyView(untouched.get()), RgbView(in.get()), nullptr));
    EXPECT_EQ(GreyLevels(*untouched), std::vector<int>(5, 9));
}

TEST(RgbSuppressColors, KeptSuppressedAndBetween)
{
    const Colour black = Bytes(0, 0, 0), red = Bytes(0, 0, 255), blue = Bytes(255, 0, 0);
    struct Case {
        const char* what;
        Colour pixel;
        int want;
    };
    // Keep black (ink along (1, 1, 1)), suppress red (ink along (1, 1, 0)).
    const Case cases[] = {
        {"white", Bytes(255, 255, 255), 255},
        {"grey along the kept ink: 255 - trunc(|t| + 0.5)", Bytes(155, 155, 155), 255 - 173},
        {"black", black, 255 - 442},
        {"red along the suppressed ink", red, 255},
        {"light red", Bytes(155, 155, 255), 255},
    };
    const Colour keep[] = {black};
    const Colour suppress[] = {red};
    for (const Case& c : cases) {
        const DibPtr in = ColourRow({c.pixel});
        const DibPtr out = MakeDib(1, -1, 8);
        ASSERT_TRUE(RgbSuppressColors(GreyView(out.get()), RgbView(in.get()), 1, keep, 1, suppress)) << c.what;
        EXPECT_EQ(static_cast<int>(GetPixel(*out, 0, 0)), std::max(c.want, 0)) << c.what;
    }

    // Nothing suppressed: darkness c1 / (1 + s1). Blue's ink (0, 255, 255)
    // on the black axis: c1 = 510 / sqrt 3, s1 = sqrt(1/3).
    const DibPtr in = ColourRow({blue});
    const DibPtr out = MakeDib(1, -1, 8);
    ASSERT_TRUE(RgbSuppressColors(GreyView(out.get()), RgbView(in.get()), 1, keep, 0, suppress));
    const double c1 = 510 / std::sqrt(3.0), s1 = std::sqrt(1.0 / 3.0);
    EXPECT_EQ(static_cast<int>(GetPixel(*out, 0, 0)), 255 - static_cast<int>(c1 / (1 + s1) + 0.5));
}

TEST(RgbSuppressColors, RefusedLists)
{
    const Colour black = Bytes(0, 0, 0), white = Bytes(255, 255, 255);
    const DibPtr in = ColourRow({black});
    const DibPtr out = GreyDib(1, 1, [](int, int) { return 9; });
    const GreyView to(out.get());
    const RgbView from(in.get());
    EXPECT_FALSE(RgbSuppressColors(to, from, 0, &black, 1, &black)) << "nothing to keep";
    EXPECT_FALSE(RgbSuppressColors(to, from, 1, &black, -1, &black)) << "negative count";
    EXPECT_FALSE(RgbSuppressColors(to, from, 1, nullptr, 1, &black)) << "missing list";
    EXPECT_FALSE(RgbSuppressColors(to, from, 1, &black, 0, nullptr)) << "missing list";
    EXPECT_FALSE(RgbSuppressColors(to, from, 1, &white, 1, &black)) << "white kept";
    EXPECT_FALSE(RgbSuppressColors(to, from, 1, &black, 1, &white)) << "white suppressed";
    EXPECT_EQ(GetPixel(*out, 0, 0), 9u);
}

TEST(ColourCone, SegmentDistanceAndDepth)
{
    const ColourSegment segment = MakeColourSegment({0, 0, 0}, {100, 0, 0});
    struct Case {
        ColourPoint p;
        float distance;
        int kind;
    };
    const Case cases[] = {
        {{50, 0, 0}, 0, 2},      // on the interior
        {{50, 30, 0}, 900, 2},   // beside it
        {{-30, 40, 0}, 2500, 0}, // beyond A
        {{110, 0, 0}, 100, 1},   // beyond B
        {{0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        int kind = -1;
        EXPECT_NEAR(ColourSegmentDistance(c.p, segment, kind), c.distance, 0.05f) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(kind, c.kind) << c.p.x << ", " << c.p.y;
    }

    // rA 10, rB 30 over length 100: sin phi 0.2, the apex at x = -50, so a
    // point of the axis lies 0.2 of its distance from the apex inside.
    ColourCone cone;
    ASSERT_TRUE(MakeColourCone(cone, {0, 0, 0}, {100, 0, 0}, 10, 30));
    struct Depth {
        ColourPoint p;
        float depth;
        int kind;
    };
    const Depth depths[] = {
        {{50, 0, 0}, 20, 2},
        {{50, 25, 0}, -1, 3},
        {{-5, 0, 0}, 5, 0},    // in the ball at A
        {{-11, 0, 0}, -1, 3},
        {{120, 0, 0}, 10, 1},  // in the ball at B
    };
    for (const Depth& d : depths) {
        int kind = -1;
        EXPECT_NEAR(ColourConeDepth(d.p, cone, kind), d.depth, 0.01f) << d.p.x << ", " << d.p.y;
        EXPECT_EQ(kind, d.kind) << d.p.x << ", " << d.p.y;
    }

    EXPECT_FLOAT_EQ(ConeWeight(0), 0);
    EXPECT_FLOAT_EQ(ConeWeight(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(ConeWeight(1), 1);
}

TEST(RgbSuppressCone, AxisWhiteOutsideExactInvalidUnchanged)
{
    // A to B over length 120; pixels on the axis at 0, 1/4, 1/2, 3/4, then
    // three outside the cone.
    const Colour a = Bytes(40, 40, 200), b = Bytes(120, 120, 240);
    const std::vector<Colour> pixels = {a, Bytes(60, 60, 210), Bytes(80, 80, 220), Bytes(100, 100, 230),
                                        Bytes(200, 60, 20), Bytes(0, 0, 0), Bytes(30, 30, 30)};
    const DibPtr dib = ColourRow(pixels);
    ASSERT_TRUE(RgbSuppressCone(RgbView(dib.get()), b, a, 24, 16));
    for (int x = 0; x < 4; ++x) // weight near 0: most of the ink goes
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(5 * (255 - ColourAt(*dib, x, 0)[k]), 255 - pixels[x][k]) << "axis pixel " << x << ", byte " << k;
    for (int x = 4; x < 7; ++x)
        EXPECT_EQ(ColourAt(*dib, x, 0), pixels[x]) << "outside pixel " << x;

    // Equal colours, rB < rA, rB - rA >= L = 120, rA < 0.
    const int length = 120;
    struct Bad {
        Colour b;
        int rB, rA;
    };
    const Bad bad[] = {{a, 20, 10}, {b, 10, 20}, {b, length + 10, 10}, {b, 10, -5}};
    for (const Bad& c : bad) {
        const DibPtr same = ColourRow(pixels);
        EXPECT_FALSE(RgbSuppressCone(RgbView(same.get()), c.b, a, c.rB, c.rA)) << c.rB << ", " << c.rA;
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(ColourAt(*same, x, 0), pixels[x]);
    }
}

// Equal radii make a cylinder: the cone's apex lies at infinity.
TEST(RgbSuppressCone, CylinderOfEqualRadii)
{
    const Colour a = Bytes(40, 40, 200), b = Bytes(120, 120, 240);
    const std::vector<Colour> pixels = {Bytes(80, 80, 220), Bytes(80, 80, 250), Bytes(200, 60, 20)};
    const DibPtr dib = ColourRow(pixels);
    ASSERT_TRUE(RgbSuppressCone(RgbView(dib.get()), b, a, 20, 20));
    EXPECT_GE(ColourAt(*dib, 0, 0)[2], 250) << "on the axis";
    EXPECT_EQ(ColourAt(*dib, 1, 0), pixels[1]) << "27 from the axis, at the cell centre";
    EXPECT_EQ(ColourAt(*dib, 2, 0), pixels[2]);
}

} // namespace
