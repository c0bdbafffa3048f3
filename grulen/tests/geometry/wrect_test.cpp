#include "grulen/geometry/wrect.h"

#include <climits>

#include "assert_log.h"

namespace {

using geometry_testing::AssertLog;
using geometry_testing::Checks;

class WRectTest : public AssertLog {};

void expectRect(const WRect& r, int32_t l, int32_t t, int32_t rt, int32_t b)
{
    EXPECT_TRUE(r.left == l && r.top == t && r.right == rt && r.bottom == b)
        << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

// 70000 wide, one high: wider than any 16-bit measure.
WRect wideStrip()
{
    WRect r(0, 0);
    r |= WRect(69999, 0);
    return r;
}

TEST_F(WRectTest, WindowsRecordsCountWithTheirLowBitsOnly)
{
    expectRect(WRect(tagRECT{70000, 0, 70010, -70000}), 4464, 0, 4474, -4464);
    expectRect(WRect(tagPOINT{70010, 5}, tagPOINT{70000, 0}), 4464, 0, 4474, 5);
    expectRect(WRect(tagRect16{-1, -2, 3, 4}), -1, -2, 3, 4);
    // Two ints are the one way to full 32-bit values.
    expectRect(WRect(100000, -100000), 100000, -100000, 100000, -100000);
    expectRect(WRect(IPoint(-7, 8)), -7, 8, -7, 8);

    EXPECT_EQ(WRect(100000, 0) == (tagRECT{100000, 0, 100000, 0}), 1);
    EXPECT_EQ(WRect(-1, 0) == (tagRect16{-1, 0, -1, 0}), 1);

    tagRect16 narrow{};
    WRect(100000, -1).PutTo(narrow);
    EXPECT_TRUE(narrow.left == -31072 && narrow.top == -1);
}

TEST_F(WRectTest, PointOperandsAreSixteenBit)
{
    WRect r;
    r += tagPOINT{40000, 0};
    expectRect(r, -25536, 0, -25536, 0);
    expectRect(WRect() + tagPOINT{40000, 0}, -25536, 0, -25536, 0);

    // The compound sum is 32-bit; plain plus keeps the low 16 bits of it,
    // without reordering.
    WRect far(100000, 0);
    far += tagPoint16{1, 0};
    expectRect(far, 100001, 0, 100001, 0);
    expectRect(WRect(100000, 0) + tagPoint16{1, 0}, -31071, 0, -31071, 0);
    expectRect(WRect(0, 0, 10, 10) + tagPoint16{32760, 0}, 32760, 0, -32766, 10);

    expectRect(WRect(65536, 1) * 65536, 0, 65536, 0, 65536);
    expectRect(WRect(1, 2, 3, 4) * tagPOINT{65538, 3}, 2, 6, 6, 12);
}

TEST_F(WRectTest, MeasuresAreSixteenBit)
{
    const WRect r = wideStrip();
    EXPECT_EQ(r.width(), 4464);
    EXPECT_EQ(r.height(), 1);
    EXPECT_EQ(r.Area(), 4464u);
    EXPECT_EQ(r.IsHor(), 1);
    EXPECT_EQ(r.GetXRange(), IRange(0, 4463));
    EXPECT_EQ(r.Center(), IPoint(-30536, 0));
    EXPECT_EQ(r.PointB(), IPoint(4463, 0));

    // ExpTo compares the 16-bit width, then sets sides in 32 bits.
    WRect grown = r;
    grown.ExpTo(5000, 1);
    expectRect(grown, 32499, 0, 37498, 0);

    EXPECT_EQ(r.IsComprise(WPoint(69999, 0)), 1);
    EXPECT_EQ(r.IsComprise(WPoint(70000, 0)), 0);
    EXPECT_EQ(r.PtInRect(IPoint(-1, 0)), 0);
}

TEST_F(WRectTest, DivisionNeverTraps)
{
    expectRect(WRect(INT_MIN, 7) / -1, INT_MIN, -7, INT_MIN, -7);
    EXPECT_EQ(take(), Checks{});
    expectRect(WRect(5, 5) / 0, 0, 0, 0, 0);
    EXPECT_EQ(take(), Checks{"c != 0"});
}

TEST_F(WRectTest, IntersectionsAndMoves)
{
    WRect out;
    EXPECT_EQ(WRect(0, 0, 100, 100).IsIntersect(tagRECT{65586, 50, 65736, 200}, out), 1);
    expectRect(out, 50, 50, 100, 100);
    EXPECT_EQ(WRect(0, 0, 100, 100).IsIntersect(tagRect16{101, 0, 200, 100}), 0);

    WRect m(0, 0, 9, 4);
    m.Centrate(WRect(100, 100, 103, 103));
    expectRect(m, 97, 100, 106, 104);
    m.MoveTo(-5, -6);
    expectRect(m, -5, -6, 4, -2);
    m.Rotate();
    expectRect(m, -2, -5, -6, 4);
    m.BackRotate();
    expectRect(m, -5, -6, 4, -2);
}

} // namespace
