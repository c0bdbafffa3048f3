#include "grulen/geometry/point.h"

#include <climits>

#include "assert_log.h"

namespace {

using geometry_testing::AssertLog;
using geometry_testing::Checks;

class PointTest : public AssertLog {};

void expectPoint(const IPoint& p, int x, int y) { EXPECT_TRUE(p.x == x && p.y == y) << p.x << ", " << p.y; }
void expectPoint(const WPoint& p, int x, int y) { EXPECT_TRUE(p.x == x && p.y == y) << p.x << ", " << p.y; }

TEST_F(PointTest, WindowsPointIsNarrowedButComparedWhole)
{
    const tagPOINT wide{70000, -1};
    const IPoint p(wide);
    expectPoint(p, 4464, -1);
    EXPECT_EQ(p == wide, 0);
    EXPECT_EQ(p != wide, 1);
    EXPECT_EQ(p == (tagPOINT{4464, -1}), 1);

    tagPOINT back{};
    p.PutTo(back);
    EXPECT_EQ(back.x, 4464);
    EXPECT_EQ(back.y, -1);

    // Sums keep the low 16 bits whatever the operand's width.
    expectPoint(IPoint() + wide, 4464, -1);
    expectPoint(IPoint(30000, -30000) + short{10000}, -25536, -20000);
    expectPoint(IPoint(300, 2) * short{300}, 24464, 600);
    expectPoint(IPoint(1, 1) * tagPOINT{65539, -1}, 3, -1);
    expectPoint(-IPoint(-32768, 1), -32768, -1);
}

TEST_F(PointTest, DivisionTruncatesAndTakesTheLowBitsOfTheDivisor)
{
    expectPoint(IPoint(7, -7) / tagPoint16{2, 2}, 3, -3);
    expectPoint(IPoint(9, 9) / tagPOINT{65538, 3}, 4, 3);
    expectPoint(IPoint(-32768, 5) / tagPoint16{-1, 1}, -32768, 5);
    IPoint p(8, -8);
    p /= short{3};
    expectPoint(p, 2, -2);
    EXPECT_EQ(take(), Checks{});
}

TEST_F(PointTest, ZeroDivisorIsReportedAndGivesZero)
{
    IPoint p(5, 5);
    p /= tagPoint16{0, 1};
    expectPoint(p, 0, 5);
    WPoint w(INT_MIN, 5);
    w /= 0;
    expectPoint(w, 0, 0);
    EXPECT_EQ(take(), (Checks{"p.x != 0 && p.y != 0", "p.x != 0 && p.y != 0"}));
}

TEST_F(PointTest, Distances)
{
    const IPoint o;
    EXPECT_EQ(o.Dist1(tagPoint16{3, -4}), 4);
    EXPECT_EQ(o.Dist2(tagPoint16{3, -4}), 5);
    EXPECT_EQ(distance(o, IPoint(3, -4)), 5);
    EXPECT_FLOAT_EQ(o.fDist(tagPoint16{1, 1}), 1.4142135f);
    // Against a tagPOINT the distance is truncated first.
    EXPECT_EQ(o.fDist(tagPOINT{1, 1}), 1.0f);

    // A tagPOINT counts whole here, not by its low 16 bits (-25536).
    EXPECT_EQ(o.Dist2(tagPOINT{40000, 0}), 40000);
    EXPECT_EQ(o.Dist1(tagPOINT{-40000, 7}), 40000);
    // The squares are summed in 32 unsigned bits: 70000^2 wraps to 605032704.
    EXPECT_EQ(o.Dist2(tagPOINT{70000, 0}), 24597);
    // Differences of 16-bit points are taken in 32 bits.
    EXPECT_EQ(IPoint(-32768, 0).Dist1(tagPoint16{32767, 0}), 65535);

    const WPoint w;
    EXPECT_EQ(w.Dist1(tagPOINT{70000, 0}), 4464);
    EXPECT_EQ(w.Dist2(tagPoint16{-3, 4}), 5);
    EXPECT_FLOAT_EQ(w.fDist(tagPOINT{1, 1}), 1.4142135f);
    EXPECT_FLOAT_EQ(w.fDist(tagPOINT{50000, 0}), 50000.0f);
}

TEST_F(PointTest, WidePointWrapsAndConvertsBothWays)
{
    expectPoint(WPoint(tagPoint16{-5, 7}), -5, 7);
    expectPoint(WPoint(INT_MAX, 0) + 1, INT_MIN, 1);
    expectPoint(WPoint(INT_MIN, 3) * 2, 0, 6);
    expectPoint(-WPoint(INT_MIN, 3), INT_MIN, -3);
    expectPoint(WPoint(INT_MIN, 9) / tagPOINT{-1, 2}, INT_MIN, 4);
    expectPoint(WPoint(10, 10) - tagPoint16{-1, 1}, 11, 9);

    tagPoint16 narrow{};
    WPoint(70000, -1).PutTo(narrow);
    EXPECT_EQ(narrow.x, 4464);
    EXPECT_EQ(narrow.y, -1);
    EXPECT_EQ(WPoint(-5, 7) == (tagPoint16{-5, 7}), 1);
    EXPECT_EQ(WPoint(70000, 0) == (tagPOINT{70000, 0}), 1);
    EXPECT_EQ(WPoint(70000, 0).IsZero(), 0);
    EXPECT_EQ(WPoint().IsZero(), 1);
}

} // namespace
