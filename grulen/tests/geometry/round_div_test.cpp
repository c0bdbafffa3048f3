#include "grulen/geometry/round_div.h"

#include <climits>

#include "assert_log.h"

namespace {

using geometry_testing::AssertLog;
using geometry_testing::Checks;

class RoundDivTest : public AssertLog {};

struct Case {
    int32_t n, d, expected;
};

TEST_F(RoundDivTest, RoundsHalvesAwayFromZero)
{
    const Case cases[] = {
        {7, 2, 4},     {-7, 2, -4},   {7, -2, -4},  {-7, -2, 4},   {6, 4, 2},    {-6, 4, -2},
        {5, 3, 2},     {4, 3, 1},     {-4, 3, -1},  {0, 5, 0},     {-5, -10, 1}, {9, 10, 1},
        {14, 10, 1},   {15, 10, 2},   {-15, 10, -2}, {3, -2, -2},  {-3, -2, 2},
        // Odd negative divisors round like positive ones.
        {1, -3, 0},    {-1, -3, 0},   {2, -3, -1},   {4, -3, -1},  {5, -1, -5},  {-5, -1, 5},
        {0, -1, 0},    {0, -3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundDiv(c.n, c.d), c.expected) << c.n << " / " << c.d;
    EXPECT_EQ(take(), Checks{});
}

TEST_F(RoundDivTest, EndsOfTheIntRangeDoNotOverflow)
{
    const Case cases[] = {
        {INT_MAX, 2, 1073741824},  {INT_MIN, 2, -1073741824}, {INT_MAX, -2, -1073741824},
        {INT_MIN, INT_MIN, 1},     {INT_MAX, INT_MAX, 1},     {INT_MIN + 1, -1, INT_MAX},
        // The one quotient that does not fit wraps.
        {INT_MIN, -1, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundDiv(c.n, c.d), c.expected) << c.n << " / " << c.d;
    EXPECT_EQ(take(), Checks{});
}

TEST_F(RoundDivTest, ZeroDivisorIsReportedAndGivesZero)
{
    EXPECT_EQ(RoundDiv(7, 0), 0);
    EXPECT_EQ(RoundDiv(INT_MIN, 0), 0);
    EXPECT_EQ(take(), (Checks{"d", "d"}));
}

} // namespace
