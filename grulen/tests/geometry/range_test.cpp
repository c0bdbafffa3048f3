#include "grulen/geometry/range.h"

#include <climits>

#include "assert_log.h"

namespace {

using geometry_testing::AssertLog;
using geometry_testing::Checks;

class RangeTest : public AssertLog {};

void expectRange(const IRange& r, int lo, int hi) { EXPECT_TRUE(r.lo == lo && r.hi == hi) << r.lo << ".." << r.hi; }
void expectRange(const WRange& r, int lo, int hi) { EXPECT_TRUE(r.lo == lo && r.hi == hi) << r.lo << ".." << r.hi; }

TEST_F(RangeTest, EmptinessAndItsTwoSensesOfNot)
{
    IRange one(5, 5);
    one.setEmpty();
    expectRange(one, 5, 5);
    EXPECT_EQ(one.isEmpty(), 0);
    EXPECT_EQ(one.Netto(), 0);
    EXPECT_EQ(one.Brutto(), 1);

    IRange backwards(7, 3);
    EXPECT_EQ(backwards.isEmpty(), 1);
    EXPECT_EQ(!backwards, 0);
    EXPECT_EQ(!IRange(3, 7), 1);
    backwards.Arrange();
    expectRange(backwards, 3, 7);
    backwards.setEmpty();
    expectRange(backwards, 7, 3);

    expectRange(-IRange(2, 9), -2, -9);
    EXPECT_EQ((-IRange(2, 9)).isEmpty(), 1);
    EXPECT_EQ(take(), Checks{});
}

TEST_F(RangeTest, IntersectionAndHull)
{
    expectRange(IRange(2, 9) & IRange(5, 12), 5, 9);
    expectRange(IRange(2, 4) | IRange(5, 12), 2, 12);

    IRange out;
    EXPECT_EQ(IRange(2, 4).IsIntersect(IRange(5, 12)), 0);
    EXPECT_EQ(IRange(2, 4).IsIntersect(IRange(5, 12), out), 0);
    expectRange(out, 5, 4);
    EXPECT_EQ(IRange(2, 5).IsIntersect(IRange(5, 12), out), 1);
    expectRange(out, 5, 5);

    EXPECT_EQ(IRange(2, 4).IsComprise(4), 1);
    EXPECT_EQ(IRange(2, 4).IsComprise(5), 0);
}

TEST_F(RangeTest, NettoOfAnEmptyRangeIsReported)
{
    EXPECT_EQ(IRange(7, 3).Netto(), 65532);
    EXPECT_EQ(IRange(7, 3).Brutto(), 65533);
    EXPECT_EQ(take(), (Checks{"!isEmpty()", "!isEmpty()"}));
    EXPECT_EQ(IRange(-32768, 32767).Brutto(), 0);
    EXPECT_EQ(take(), Checks{});
}

TEST_F(RangeTest, ArithmeticWraps)
{
    expectRange(IRange(32767, 0) + 1, -32768, 1);
    expectRange(IRange(-3, 200) * 200, -600, -25536);
    expectRange(WRange(INT_MAX, 0) + 1, INT_MIN, 1);
    expectRange(-WRange(INT_MIN, 1), INT_MIN, -1);
}

TEST_F(RangeTest, WideRange)
{
    const WRange fromShort(IRange(-3, 4));
    expectRange(fromShort, -3, 4);
    expectRange(WRange(-100000, 0) | IRange(-5, 70), -100000, 70);
    expectRange(WRange(-100000, 0) & WRange(-5, 70), -5, 0);

    // No check on the wide Netto; it wraps.
    EXPECT_EQ(WRange(7, 3).Netto(), -4);
    EXPECT_EQ(WRange(7, 3).Brutto(), -3);
    EXPECT_EQ(WRange(INT_MIN, INT_MAX).Brutto(), 0);
    EXPECT_EQ(take(), Checks{});

    WRange out;
    EXPECT_EQ(WRange(0, 100000).IsIntersect(WRange(100000, 200000), out), 1);
    expectRange(out, 100000, 100000);
    EXPECT_EQ(WRange(0, 10).IsIntersect(WRange(11, 20)), 0);
}

} // namespace
