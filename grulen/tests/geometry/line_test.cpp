#include "grulen/geometry/line.h"

#include "assert_log.h"
#include "grulen/geometry/segm.h"

namespace {

using geometry_testing::AssertLog;

class LineTest : public AssertLog {};

ILine through(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return ILine(tagPOINT{x1, y1}, tagPOINT{x2, y2}); }

TEST_F(LineTest, SteepRisingLinesAreTakenAsVertical)
{
    struct Case {
        int32_t x2, y2, C;
    };
    const Case cases[] = {{1, 401, 0}, {1, 400, -1}, {1, -401, -1}, {-1, -401, 0}, {2, 801, -2}, {2, 803, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(through(0, 0, c.x2, c.y2).C, c.C) << c.x2 << ", " << c.y2;

    const ILine l = through(3, 4, 1, 9);
    EXPECT_TRUE(l.A == -5 && l.B == 23 && l.C == 2);
    ILine fromSegm(ISegm(tagPoint16{3, 4}, tagPoint16{1, 9}));
    EXPECT_TRUE(fromSegm.A == -5 && fromSegm.B == 23 && fromSegm.C == 2);
    EXPECT_EQ(ILine().IsEmpty(), 1);
    EXPECT_EQ(l.IsEmpty(), 0);
}

TEST_F(LineTest, CoordinatesWithinReach)
{
    short v = -99;
    EXPECT_EQ(through(0, 0, 10, 1).GetY(5, v), 1);
    EXPECT_EQ(v, 1);
    const ILine twice = through(0, 0, -1, -2);
    EXPECT_EQ(twice.GetY(100, v), 1);
    EXPECT_EQ(v, 200);
    EXPECT_EQ(twice.GetY(2499, v), 1);
    EXPECT_EQ(v, 4998);
    v = -99;
    EXPECT_EQ(twice.GetY(2500, v), 0); // 5000 is out of reach
    EXPECT_EQ(twice.GetY(3000, v), 0);
    EXPECT_EQ(v, -99);
    EXPECT_EQ(through(0, 0, 10, 1).GetX(v, 1), 1);
    EXPECT_EQ(v, 10);

    EXPECT_EQ(through(3, 0, 3, 10).GetY(3, v), 0);    // vertical
    EXPECT_EQ(through(0, 3, 10, 3).GetX(v, 3), 0);    // horizontal
    EXPECT_EQ(through(100000, 0, 100000, 10).GetX(v, 0), 0);
}

TEST_F(LineTest, Crossings)
{
    struct Case {
        ILine first, second;
        int found;
        int32_t x, y;
    };
    const ILine horizontal = through(0, 0, 10, 0);
    const Case cases[] = {
        {through(0, 0, 10, 10), through(0, 10, 10, 0), 1, 5, 5},
        {horizontal, through(2, -1, 3, 1), 1, 2, 0},   // x = 2.5 rounds down
        {horizontal, through(0, -13, 5, 12), 1, 3, 0}, // x = 2.6 rounds up
        {horizontal, through(0, 27, 1, 37), 1, -2, 0}, // x = -2.7 is cut
        {through(3, 0, 3, 10), through(0, 4, 10, 6), 1, 3, 5},
        {through(0, 4, 10, 6), through(3, 0, 3, 10), 1, 3, 5},
        {through(0, 0, 10, 10), through(0, 1, 10, 11), 0, 0, 0},
        {through(5000, 0, 5000, 10), horizontal, 1, 5000, 0},
        {through(5001, 0, 5001, 10), horizontal, 0, 0, 0},
        // Products of image-sized coordinates pass 32 bits.
        {through(1000, 2000, 3000, 4000), through(1000, 4000, 3000, 2000), 1, 2000, 3000},
    };
    for (const Case& c : cases) {
        tagPOINT out{-99, -99};
        EXPECT_EQ(c.first.IsIntersect(c.second, out), c.found);
        if (c.found) {
            EXPECT_TRUE(out.x == c.x && out.y == c.y) << out.x << ", " << out.y;
        }
    }

    // A crossing whose y is out of reach still writes its x.
    tagPOINT out{77, 77};
    EXPECT_EQ(through(0, 6000, 10, 6000).IsIntersect(through(3, 0, 3, 10), out), 0);
    EXPECT_TRUE(out.x == 3 && out.y == 77);
}

TEST_F(LineTest, ShiftAndMembership)
{
    ILine l = through(0, 0, 10, 10);
    EXPECT_EQ(l.PointBelong(tagPOINT{7, 7}), 1);
    EXPECT_EQ(l.PointBelong(tagPOINT{7, 8}), 0);
    EXPECT_EQ(l.PointBelong(tagPOINT{65543, 7}), 1); // x by its low 16 bits
    EXPECT_EQ(l.PointBelong(tagPOINT{7, 65543}), 0); // y whole
    l.ParShift(tagPOINT{0, 5});
    EXPECT_EQ(l.B, -50);
    EXPECT_EQ(l.PointBelong(tagPOINT{7, 12}), 1);
    l.ParShift(tagPoint16{-5, 0});
    EXPECT_EQ(l.PointBelong(tagPOINT{2, 12}), 1);
}

TEST_F(LineTest, SignedDistanceIsNegativeOnTheOriginsSide)
{
    const ILine below = through(0, 10, 10, 10); // B < 0
    EXPECT_FLOAT_EQ(below.SignedDistance(IPoint(5, 0)), -10.0f);
    EXPECT_FLOAT_EQ(below.SignedDistance(IPoint(5, 20)), 10.0f);
    const ILine above = through(0, -10, 10, -10); // B > 0
    EXPECT_FLOAT_EQ(above.SignedDistance(IPoint(0, 0)), -10.0f);
    EXPECT_FLOAT_EQ(above.SignedDistance(IPoint(0, -20)), 10.0f);
    EXPECT_FLOAT_EQ(above.Distance(IPoint(0, 0)), 10.0f);
    EXPECT_FLOAT_EQ(through(0, 0, 3, 4).Distance(IPoint(4, -3)), 5.0f);
    EXPECT_EQ(ILine().SignedDistance(IPoint(4, -3)), 0.0f);
}

} // namespace
