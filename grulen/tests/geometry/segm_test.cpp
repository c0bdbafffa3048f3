#include "grulen/geometry/segm.h"

#include <numbers>

#include "assert_log.h"

namespace {

using geometry_testing::AssertLog;
using geometry_testing::Checks;

class SegmTest : public AssertLog {};

ISegm segm(short ax, short ay, short bx, short by) { return ISegm(tagPoint16{ax, ay}, tagPoint16{bx, by}); }

void expectSegm(const ISegm& s, int ax, int ay, int bx, int by)
{
    EXPECT_TRUE(s.a.x == ax && s.a.y == ay && s.b.x == bx && s.b.y == by)
        << "(" << s.a.x << ", " << s.a.y << ")-(" << s.b.x << ", " << s.b.y << ")";
}

TEST_F(SegmTest, Crossings)
{
    struct Case {
        ISegm first, second;
        int found;
        short x, y;
    };
    const Case cases[] = {
        {segm(0, 0, 10, 10), segm(0, 10, 10, 0), 1, 5, 5},
        {segm(0, 0, 10, 10), segm(0, 1, 10, 11), 0, 0, 0}, // parallel
        {segm(0, 0, 4, 4), segm(6, 6, 9, 0), 0, 0, 0},     // x ranges apart
        {segm(0, 0, 10, 10), segm(6, 0, 10, 3), 0, 0, 0},  // lines meet at x = -18
        // A vertical segment meets the other where the other passes, not at
        // the average with its own first end.
        {segm(5, 0, 5, 10), segm(0, 5, 10, 5), 1, 5, 5},
        {segm(0, 5, 10, 5), segm(5, 10, 5, 0), 1, 5, 5},
        {segm(5, 0, 5, 10), segm(5, 0, 5, 10), 0, 0, 0},
        // Products of image-sized coordinates pass 32 bits.
        {segm(1000, 2000, 3000, 4000), segm(1000, 4000, 3000, 2000), 1, 2000, 3000},
        {segm(-20, -10, 0, 10), segm(-20, 10, 0, -10), 1, -10, 0},
    };
    for (const Case& c : cases) {
        tagPoint16 p{-1, -1};
        EXPECT_EQ(c.first.IsIntersect(c.second, p), c.found);
        EXPECT_EQ(c.first.IsIntersect(c.second), c.found);
        if (c.found) {
            EXPECT_TRUE(p.x == c.x && p.y == c.y) << p.x << ", " << p.y;
        }
    }

    tagPOINT wide{};
    ASSERT_EQ(segm(-20, -10, 0, 10).IsIntersect(segm(-20, 10, 0, -10), wide), 1);
    EXPECT_TRUE(wide.x == -10 && wide.y == 0);
}

TEST_F(SegmTest, ClippingToARectangle)
{
    struct Case {
        ISegm s;
        int found;
        ISegm clipped;
    };
    const Case cases[] = {
        {segm(-5, 5, 15, 5), 1, segm(0, 5, 10, 5)},    // through left and right
        {segm(2, 2, 20, 2), 1, segm(2, 2, 10, 2)},     // from inside out through the right
        {segm(7, 8, 3, 3), 1, segm(7, 8, 3, 3)},       // inside: unchanged, not sorted
        {segm(5, -5, 5, 15), 1, segm(5, 0, 5, 10)},    // through top and bottom
        {segm(-5, 0, 10, 15), 1, segm(0, 5, 5, 10)},   // through left and bottom
        {segm(5, 5, 20, 8), 1, segm(5, 5, 10, 6)},     // from inside out through the right
        {segm(3, -6, 3, 4), 1, segm(3, 0, 3, 4)},      // from outside in through the top
        {segm(15, 3, 6, 3), 1, segm(6, 3, 10, 3)},     // the inside end is b
        {segm(-5, -5, -1, 20), 0, ISegm()},            // passes by
        {segm(-5, 5, 5, -5), 0, ISegm()},              // touches a corner only
    };
    const IRect r(0, 0, 10, 10);
    for (const Case& c : cases) {
        ISegm out;
        EXPECT_EQ(c.s.IsIntersect(r, out), c.found);
        if (c.found)
            expectSegm(out, c.clipped.a.x, c.clipped.a.y, c.clipped.b.x, c.clipped.b.y);
    }
    EXPECT_EQ(segm(-5, 5, 15, 5).IsIntersect(tagRECT{65536, 0, 65546, 10}), 1);
    EXPECT_EQ(segm(-5, 5, 15, 5).IsIntersect(tagRECT{65536, 6, 65546, 10}), 0);
}

TEST_F(SegmTest, CoordinatesAlongTheSegment)
{
    struct Case {
        ISegm s;
        short x, y;
    };
    const Case cases[] = {
        {segm(0, 0, 10, 5), 4, 2},  {segm(0, 0, 10, 5), 5, 3}, // 2.5 rounds away from zero
        {segm(0, 0, 10, 5), 0, 0},  {segm(0, 0, 10, 5), 10, 5},
        {segm(0, 0, 1, 5), 1, 5},   {segm(0, 0, 3, 4), 1, 1},  {segm(0, 0, 3, 4), 2, 3},
        {segm(3, 4, 0, 0), 1, 1},   {segm(5, 0, 5, 10), 5, 0}, // vertical: the first end's y
    };
    for (const Case& c : cases) {
        short y = -99;
        EXPECT_EQ(c.s.GetY(c.x, y), 1);
        EXPECT_EQ(y, c.y) << "x = " << c.x;
    }
    short v = -99;
    EXPECT_EQ(segm(0, 0, 10, 5).GetY(11, v), 0);
    EXPECT_EQ(segm(0, 0, 10, 5).GetX(v, 3), 1);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(segm(0, 0, 10, 5).GetX(v, 6), 0);
}

TEST_F(SegmTest, SortingAndOrder)
{
    ISegm steep = segm(5, 9, 5, 1);
    steep.Sort();
    expectSegm(steep, 5, 1, 5, 9);
    ISegm flat = segm(9, 5, 1, 6);
    flat.Sort();
    expectSegm(flat, 1, 6, 9, 5);

    expectSegm(ISegm(tagPoint16{5, 1}, tagPoint16{2, 3}, 1), 2, 3, 5, 1);
    expectSegm(ISegm(tagPoint16{5, 1}, tagPoint16{2, 3}, 0), 5, 1, 2, 3);
    expectSegm(ISegm(tagPoint16{2, 1}, tagPoint16{5, 3}, 1), 2, 1, 5, 3);

    EXPECT_EQ(ISegm().IsEmpty(), 1);
    EXPECT_EQ(segm(0, 0, 0, 1).IsEmpty(), 0);
    EXPECT_EQ(segm(0, 0, 3, 4).Len(), 5);
    expectSegm(segm(0, 0, 3, 4) + tagPOINT{65537, -1}, 1, -1, 4, 3);
    EXPECT_EQ(segm(0, 0, 3, 4) == segm(0, 0, 3, 4), 1);
    EXPECT_EQ(segm(0, 0, 3, 4) != segm(3, 4, 0, 0), 1);

    IRect box;
    box.Set(segm(10, 40, 2, 5));
    EXPECT_EQ(box, IRect(2, 5, 10, 40));
}

TEST_F(SegmTest, Angles)
{
    const float pi = std::numbers::pi_v<float>;
    EXPECT_FLOAT_EQ(segm(0, 0, 0, -10).Angle(), pi / 2);
    EXPECT_FLOAT_EQ(segm(0, 0, 0, 10).Angle(), -pi / 2);
    EXPECT_FLOAT_EQ(segm(0, 0, -10, 0).AngleZPi(), pi);
    // The cosine is taken against the truncated length: 10 / 14, not 10 / 14.14.
    EXPECT_NEAR(segm(0, 0, 10, 10).AngleZPi(), 0.7751934f, 1e-6);
    EXPECT_EQ(segm(3, 3, 3, 3).AngleZPi(), 0.0f);
}

TEST_F(SegmTest, Expansion)
{
    ISegm s = segm(10, 10, 0, 0);
    EXPECT_EQ(s.xExpansion(IRange(2, 8), IRange(3, 10)), 0);
    expectSegm(s, 10, 10, 0, 0);
    EXPECT_EQ(s.xExpansion(IRange(2, 8), IRange(0, 10)), 1);
    expectSegm(s, 2, 2, 8, 8);

    s = segm(10, 10, 0, 0);
    EXPECT_EQ(s.yExpansion(IRange(2, 8), IRange(0, 10)), 1);
    expectSegm(s, 2, 2, 8, 8);
    EXPECT_EQ(take(), Checks{});

    // The expansions that would divide by zero are refused.
    ISegm vertical = segm(5, 0, 5, 10);
    EXPECT_EQ(vertical.xExpansion(IRange(5, 5), IRange(0, 10)), 0);
    expectSegm(vertical, 5, 0, 5, 10);
    ISegm horizontal = segm(0, 5, 10, 5);
    EXPECT_EQ(horizontal.yExpansion(IRange(5, 5), IRange(0, 10)), 0);
    expectSegm(horizontal, 0, 5, 10, 5);
    EXPECT_EQ(take(), (Checks{"l.C != 0", "l.A != 0"}));
}

TEST_F(SegmTest, DistanceFromASegment)
{
    const ISegm s = segm(0, 10, 10, 10);
    EXPECT_FLOAT_EQ(s.SignedDistance(IPoint(5, 20)), 10.0f);
    EXPECT_FLOAT_EQ(s.SignedDistance(IPoint(5, 0)), -10.0f); // the origin's side
    EXPECT_FLOAT_EQ(s.SignedDistance(IPoint(10, 13)), 3.0f);
    // Beyond the ends the nearer end counts, signed by the side.
    EXPECT_FLOAT_EQ(s.SignedDistance(IPoint(30, 10)), 20.0f);
    EXPECT_FLOAT_EQ(s.SignedDistance(IPoint(-3, 14)), 5.0f);
    EXPECT_FLOAT_EQ(s.SignedDistance(IPoint(-3, 6)), -5.0f);
    EXPECT_FLOAT_EQ(s.Distance(IPoint(-3, 6)), 5.0f);
    EXPECT_FLOAT_EQ(segm(1, 1, 1, 1).SignedDistance(IPoint(4, 5)), 5.0f);
}

} // namespace
