#include "grulen/geometry/quad.h"

#include "assert_log.h"
#include "grulen/geometry/triangle.h"

namespace {

using geometry_testing::AssertLog;
using geometry_testing::Checks;

class QuadTest : public AssertLog {};

TEST_F(QuadTest, TriangleAreaAndTurn)
{
    const ITriangle t(IPoint(0, 0), IPoint(1, 0), IPoint(0, 1));
    EXPECT_EQ(t.Area2(), 1);
    EXPECT_EQ(t.Area(), 0u);
    EXPECT_EQ(t.IsTicketOrdered(), 0);
    EXPECT_EQ(t.IsNotTicketOrdered(), 1);

    const ITriangle turned(IPoint(0, 0), IPoint(0, 10), IPoint(10, 0));
    EXPECT_EQ(turned.Area2(), -100);
    EXPECT_EQ(turned.Area(), 50u);
    EXPECT_EQ(turned.IsTicketOrdered(), 1);

    const ITriangle flat(IPoint(0, 0), IPoint(5, 5), IPoint(10, 10));
    EXPECT_EQ(flat.IsTicketOrdered() + flat.IsNotTicketOrdered(), 0);
    // A triangle over the whole 16-bit plane wraps its 32-bit doubled area.
    const ITriangle huge(IPoint(-32768, -32768), IPoint(32767, -32768), IPoint(-32768, 32767));
    EXPECT_EQ(huge.Area2(), -131071);
}

TEST_F(QuadTest, RectangleOutline)
{
    const IQuad q(tagRECT{0, 0, 10, 10});
    EXPECT_EQ(q, IQuad(tagPOINT{0, 0}, tagPOINT{10, 0}, tagPOINT{10, 10}, tagPOINT{0, 10}));
    EXPECT_EQ(ITriangle(q.p0, q.p1, q.p2).Area2(), 100);
    EXPECT_EQ(ITriangle(q.p0, q.p2, q.p3).Area2(), 100);
    EXPECT_EQ(q.Area(), 100u);
    EXPECT_EQ(q.IsConvex(), 1);
    EXPECT_EQ(q.IsInverted(), 0);
    EXPECT_EQ(q.IsGoodOrder(), 1);
    EXPECT_EQ(q.IsDegenerated(), 0);
    EXPECT_EQ(q.GetCoveringRect(), IRect(0, 0, 10, 10));
    EXPECT_EQ(take(), Checks{});
}

TEST_F(QuadTest, CrossedOutline)
{
    const IQuad crossed(tagPOINT{0, 0}, tagPOINT{10, 10}, tagPOINT{10, 0}, tagPOINT{0, 10});
    EXPECT_EQ(crossed.IsInverted(), 1);
    EXPECT_EQ(crossed.IsConvex(), 0);
    EXPECT_EQ(crossed.IsGoodOrder(), 0);

    int good = -1;
    EXPECT_EQ(crossed.Area(good), 0u);
    EXPECT_EQ(good, 0);
    EXPECT_EQ(take(), Checks{});
    // Measured all the same, after the report.
    EXPECT_EQ(crossed.Area(), 0u);
    EXPECT_EQ(take(), Checks{"!IsInverted()"});
}

TEST_F(QuadTest, ShapesOfFourPoints)
{
    const tagPOINT arrow[4] = {{0, 0}, {10, 5}, {0, 10}, {3, 5}};
    const IQuad dart(arrow);
    EXPECT_EQ(dart.IsConvex(), 0);
    EXPECT_EQ(dart.IsInverted(), 0);
    EXPECT_EQ(dart.Area(), 35u);
    EXPECT_EQ(dart.GetCoveringRect(), IRect(0, 0, 10, 10));

    IQuad twice(tagPOINT{0, 0}, tagPOINT{65546, 0}, tagPOINT{10, 10}, tagPOINT{0, 0});
    EXPECT_EQ(twice.p1, IPoint(10, 0));
    EXPECT_EQ(twice.IsDegenerated(), 1);
    twice.Clear();
    EXPECT_EQ(twice, IQuad());
}

} // namespace
