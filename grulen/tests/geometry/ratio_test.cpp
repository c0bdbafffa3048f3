// Fractions, and the linear maps and sizes built on them.

#include "assert_log.h"
#include "grulen/geometry/all.h"

namespace {

using geometry_testing::AssertLog;
using geometry_testing::Checks;

class RatioTest : public AssertLog {};

void expectRatio(const IRatio& r, int32_t num, int32_t denom)
{
    EXPECT_TRUE(r.Num == num && r.Denom == denom) << r.Num << " / " << r.Denom;
}

TEST_F(RatioTest, ProductsAreNeverReduced)
{
    expectRatio(IRatio(2, 3) * IRatio(3, 5), 2, 5);
    expectRatio(IRatio(2, 3) * IRatio(3, 2), 3, 3);
    expectRatio(IRatio(2, 3) * IRatio(5, 7), 10, 21);
    expectRatio(IRatio(2, 3) / IRatio(2, 5), 5, 3);
    expectRatio(IRatio(2, 3) / IRatio(4, 3), 2, 4);
    expectRatio(IRatio(2, 3) / IRatio(5, 7), 14, 15);
    expectRatio(IRatio(65536, 1) * IRatio(65536, 3), 0, 3); // 32-bit wrap
    expectRatio(IRatio(), 1, 1);
    EXPECT_EQ(take(), Checks{});
}

TEST_F(RatioTest, SumsAndTheirChecks)
{
    IRatio r(1, 2);
    r -= IRatio(1, 3);
    expectRatio(r, 1, 6);
    r += IRatio(1, 6);
    expectRatio(r, 12, 36);
    expectRatio(IRatio(1, 2) + IRatio(1, 3), 5, 6);
    EXPECT_EQ(take(), Checks{});

    // A zero difference is reported and still made.
    expectRatio(IRatio(1, 2) - IRatio(1, 2), 0, 4);
    EXPECT_EQ(take(), Checks{"_n != 0"});
    IRatio quiet(1, 2);
    quiet -= IRatio(1, 2);
    expectRatio(quiet, 0, 4);
    EXPECT_EQ(take(), Checks{});

    expectRatio(IRatio(0, 0), 0, 0);
    EXPECT_EQ(take(), (Checks{"_n != 0", "_d != 0"}));
    IRatio unchecked;
    unchecked.Set(0, 0);
    unchecked.Normalize(6, 4);
    expectRatio(unchecked, 6, 4);
    EXPECT_EQ(take(), Checks{});
}

TEST_F(RatioTest, OrderTurnsWithANegativeDenominator)
{
    EXPECT_EQ(IRatio(1, -2) < IRatio(1, 3), 1);
    EXPECT_EQ(IRatio(1, -2) > IRatio(1, 3), 0);
    EXPECT_EQ(IRatio(1, 2) > IRatio(1, 3), 1);
    EXPECT_EQ(IRatio(1, 2) >= IRatio(2, 4), 1);
    EXPECT_EQ(IRatio(1, 2) <= IRatio(-2, -4), 1);
    EXPECT_EQ(IRatio(-1, -2) < IRatio(1, 3), 0);
    EXPECT_EQ(IRatio(1, 2) == IRatio(2, 4), 1);
    EXPECT_EQ(IRatio(1, 2) != IRatio(1, -2), 1);
}

TEST_F(RatioTest, ConversionToInt)
{
    EXPECT_EQ(static_cast<int32_t>(IRatio(7, 2)), 4);
    EXPECT_EQ(static_cast<int32_t>(IRatio(-7, 2)), -4);
    EXPECT_EQ(static_cast<int32_t>(IRatio(7, -1)), -7);
    IRatio none;
    none.Set(5, 0);
    EXPECT_EQ(static_cast<int32_t>(none), 0);
    EXPECT_EQ(take(), Checks{});
}

TEST_F(RatioTest, FitsOneRectangleToAnother)
{
    expectRatio(IRatio(IRect(0, 0, 99, 49), IRect(0, 0, 9, 9)), 100, 10);
    expectRatio(IRatio(IRect(0, 0, 49, 99), IRect(0, 0, 9, 9)), 100, 10);
    expectRatio(IRatio(IRect(0, 0, 19, 19), IRect(0, 0, 9, 4)), 20, 5);
    EXPECT_EQ(take(), Checks{});
    expectRatio(IRatio(IRect(0, 0, 19, 19), IRect(5, 5, 4, 4)), 20, 0);
    EXPECT_EQ(take(), (Checks{"in.width() > 0", "in.height() > 0"}));
}

TEST_F(RatioTest, ScalingPointsAndRectangles)
{
    IPoint p(7, -7);
    p *= IRatio(1, 2);
    EXPECT_EQ(p, IPoint(4, -4));
    p /= IRatio(1, 3);
    EXPECT_EQ(p, IPoint(12, -12));
    IRect r(1, 2, 3, -5);
    r *= IRatio(3, 2);
    EXPECT_EQ(r, IRect(2, 3, 5, -8));
    r /= IRatio(3, 2);
    EXPECT_EQ(r, IRect(1, 2, 3, -5));
    EXPECT_EQ(take(), Checks{});

    IRatio zero;
    zero.Set(0, 0);
    p *= zero;
    EXPECT_EQ(p, IPoint(0, 0));
    r /= zero;
    EXPECT_EQ(r, IRect(0, 0, 0, 0));
    EXPECT_EQ(take(), (Checks{"r.Denom != 0", "r.Num != 0"}));
}

TEST_F(RatioTest, LinearMapsCompose)
{
    const ILinear first(IPoint(10, 0), IRatio(1, 1));
    const ILinear then(IPoint(0, 0), IRatio(2, 1));
    const ILinear both = first + then;
    EXPECT_EQ(both.shift, IPoint(20, 0));
    expectRatio(both.scale, 2, 1);

    ILinear chain;
    chain += ILinear(IPoint(3, 3), IRatio(1, 2));
    chain += ILinear(IPoint(1, -1), IRatio(3, 1));
    EXPECT_EQ(chain.shift, IPoint(10, 8)); // (3, 3) * 3 + (1, -1)
    expectRatio(chain.scale, 3, 2);
}

TEST_F(RatioTest, Sizes)
{
    const ISize s(IRect(0, 0, 9, 4));
    EXPECT_EQ(s, IPoint(10, 5));
    EXPECT_EQ(static_cast<int32_t>(s), 50);
    EXPECT_EQ(static_cast<int32_t>(ISize(-3, 7)), -21);
    EXPECT_EQ(static_cast<int32_t>(ISize(IRect(-20000, 0, 19999, 0))), -25536); // 40000 wide
    EXPECT_EQ(static_cast<int32_t>(ISize(IPoint(300, 300))), 90000);
}

} // namespace
