#include "grulen/geometry/rect.h"

#include "assert_log.h"

namespace {

using geometry_testing::AssertLog;
using geometry_testing::Checks;

class RectTest : public AssertLog {};

void expectRect(const IRect& r, int l, int t, int rt, int b)
{
    EXPECT_TRUE(r.left == l && r.top == t && r.right == rt && r.bottom == b)
        << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

TEST_F(RectTest, OnlyCornerConstructorsOrderTheEdges)
{
    expectRect(IRect(tagPoint16{10, 40}, tagPoint16{2, 5}), 2, 5, 10, 40);
    expectRect(IRect(tagPOINT{65546, 40}, tagPOINT{2, 5}), 2, 5, 10, 40);
    const tagPoint16 corners[2] = {{10, 40}, {2, 5}};
    expectRect(IRect(corners), 2, 5, 10, 40);

    const IRect given(10, 40, 2, 5);
    expectRect(given, 10, 40, 2, 5);
    EXPECT_EQ(given.isEmpty(), 1);
    EXPECT_EQ(!given, 1);
    EXPECT_EQ(!IRect(2, 5, 10, 40), 0);

    expectRect(IRect(IRange(1, 5), IRange(2, 6)), 1, 2, 5, 6);
    expectRect(IRect(3, 4), 3, 4, 3, 4);
    expectRect(IRect(IPoint(-3, 4)), -3, 4, -3, 4);
    expectRect(IRect(tagRECT{70000, -1, 65536, 7}), 4464, -1, 0, 7);
}

TEST_F(RectTest, Measures)
{
    const IRect r(0, 0, 9, 4);
    EXPECT_EQ(r.width(), 10);
    EXPECT_EQ(r.height(), 5);
    EXPECT_EQ(r.Area(), 50u);
    EXPECT_EQ(r.IsHor(), 1);
    EXPECT_EQ(r.IsVer(), 0);
    EXPECT_EQ(IRect(0, 0, 4, 9).IsVer(), 1);
    EXPECT_EQ(IRect(0, 0, 3, 3).IsHor() + IRect(0, 0, 3, 3).IsVer(), 0);

    // Widths are unsigned 16-bit: an inverted rectangle and the full plane.
    EXPECT_EQ(IRect(5, 0, 3, 0).width(), 65535);
    EXPECT_EQ(IRect(-32768, 0, 32767, 0).width(), 0);
    EXPECT_EQ(IRect(-32768, 0, 32766, 1).Area(), 65535u * 2u);
}

TEST_F(RectTest, CenterRoundsHalvesUp)
{
    struct Case {
        short lo, hi, center;
    };
    const Case cases[] = {{0, 3, 2}, {0, 9, 5}, {0, 4, 2}, {0, 0, 0}, {1, 2, 2},
                          {-3, 0, -1}, {-4, -1, -2}, {-5, -5, -5}, {32767, 32767, 32767}, {-32768, 32767, 0}};
    for (const Case& c : cases) {
        const IPoint center = IRect(c.lo, c.lo, c.hi, c.hi).Center();
        EXPECT_TRUE(center.x == c.center && center.y == c.center) << c.lo << ".." << c.hi << " gave " << center.x;
    }
}

TEST_F(RectTest, RotateAndBack)
{
    IRect r(1, 2, 3, 4);
    r.Rotate();
    expectRect(r, 4, 1, 2, 3);
    r.BackRotate();
    expectRect(r, 1, 2, 3, 4);
}

TEST_F(RectTest, ResizingAboutTheMiddle)
{
    IRect r(10, 10, 13, 13);
    r.ExpTo(10, 2);
    expectRect(r, 6, 10, 15, 13);

    IRect wide(0, 0, 99, 9);
    wide.SqzTo(10, 20);
    expectRect(wide, 44, 0, 53, 9);
    wide.SqzTo(200, 200);
    expectRect(wide, 44, 0, 53, 9);

    IRect m(0, 0, 9, 4);
    m.Exp(2);
    expectRect(m, -2, -2, 11, 6);
    m.Sqz(2);
    expectRect(m, 0, 0, 9, 4);
    m.Inflate(1, -1);
    expectRect(m, -1, 1, 10, 3);
    m.MoveTo(100, 200);
    expectRect(m, 100, 200, 111, 202);
    m.Centrate(IRect(0, 0, 3, 3));
    expectRect(m, -4, 1, 7, 3);
}

TEST_F(RectTest, IntersectionsCountTouchingEdges)
{
    IRect out;
    EXPECT_EQ(IRect(0, 0, 10, 10).IsIntersect(tagRect16{11, 0, 20, 10}, out), 0);
    expectRect(out, 11, 0, 10, 10);
    EXPECT_EQ(IRect(0, 0, 10, 10).IsIntersect(tagRect16{10, 10, 20, 20}, out), 1);
    expectRect(out, 10, 10, 10, 10);
    EXPECT_EQ(IRect(0, 0, 10, 10).IsIntersect(tagRect16{11, 0, 20, 10}), 0);

    // A tagRECT takes part by the low 16 bits of its values...
    EXPECT_EQ(IRect(0, 0, 10, 10).IsIntersect(tagRECT{65541, 0, 65556, 10}, out), 1);
    expectRect(out, 5, 0, 10, 10);
    // ...but is compared whole.
    EXPECT_EQ(IRect(tagRECT{70000, 0, 0, 0}) == (tagRECT{70000, 0, 0, 0}), 0);
    EXPECT_EQ(IRect(4464, 0, 0, 0) == (tagRECT{4464, 0, 0, 0}), 1);

    IRect hull(0, 0, 1, 1);
    hull |= IRect(5, -5, 6, 0);
    expectRect(hull, 0, -5, 6, 1);
    hull &= IRect(1, 1, 9, 9);
    expectRect(hull, 1, 1, 6, 1);

    EXPECT_EQ(IRect(0, 0, 10, 10).IsComprise(IRect(0, 5, 10, 10)), 1);
    EXPECT_EQ(IRect(0, 0, 10, 10).IsComprise(IRect(0, 5, 11, 10)), 0);
    EXPECT_EQ(IRect(0, 0, 10, 10).PtInRect(IPoint(10, 0)), 1);
    EXPECT_EQ(IRect(0, 0, 10, 10).IsComprise(IPoint(-1, 0)), 0);
}

TEST_F(RectTest, ShiftAndScale)
{
    // Plus a point reorders the wrapped corners; the compound form does not.
    expectRect(IRect(0, 0, 10, 10) + tagPoint16{32760, 0}, -32766, 0, 32760, 10);
    IRect r(0, 0, 10, 10);
    r += tagPOINT{32760, 65536};
    expectRect(r, 32760, 0, -32766, 10);
    expectRect(IRect(5, 5, 6, 6) - IPoint(10, 10), -5, -5, -4, -4);

    expectRect(IRect(1, 2, 3, 4) * tagPoint16{2, -1}, 2, -2, 6, -4);
    expectRect(IRect(1, 2, 3, 4) * 65538, 2, 4, 6, 8);
    expectRect(IRect(1, 2, 3, 4) * short{-3}, -3, -6, -9, -12);
    expectRect(IRect(7, -7, 3, -3) / 2, 3, -3, 1, -1);
    EXPECT_EQ(take(), Checks{});

    expectRect(IRect(7, -7, 3, -3) / 0, 0, 0, 0, 0);
    EXPECT_EQ(take(), Checks{"c != 0"});
}

TEST_F(RectTest, PutsToWiderRecordsSignExtended)
{
    const IRect r(-1, 2, -3, 4);
    tagRECT wide{};
    r.PutTo(wide);
    EXPECT_EQ(wide.left, -1);
    EXPECT_EQ(wide.right, -3);
    tagRect32 zone{};
    r.PutTo(zone);
    EXPECT_EQ(zone.left, -1);
    EXPECT_EQ(zone.bottom, 4);
    tagPoint32 a{}, b{};
    r.PutTo(a, b);
    EXPECT_TRUE(a.x == -1 && a.y == 2 && b.x == -3 && b.y == 4);
    EXPECT_EQ(r.GetXRange(), IRange(-1, -3));
    EXPECT_EQ(r.GetYRange(), IRange(2, 4));
    EXPECT_EQ(r.PointB(), IPoint(-3, 4));
}

} // namespace
