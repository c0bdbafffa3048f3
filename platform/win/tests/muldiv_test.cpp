#include "win/muldiv.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case {
    INT number, numerator, denominator, expected;
};

TEST(MulDiv, RoundsHalvesAwayFromZeroInEverySign)
{
    const Case cases[] = {
        {5, 1, 2, 3},      // 2.5
        {-5, 1, 2, -3},    // -2.5
        {5, -1, 2, -3},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {-5, 1, -2, 3},
        {-1, 1, 2, -1},    // -0.5
        {1, 1, 2, 1},      // 0.5
        {-7, 1, 4, -2},    // -1.75
        {-5, 1, 4, -1},    // -1.25
        {10, 1, 3, 3},     // 3.33
        {-10, 2, 3, -7},   // -6.67
        {0, 123, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(MulDiv, KeepsTheFullProductBeforeDividing)
{
    // 2^31 - 1 squared needs 62 bits.
    const INT big = std::numeric_limits<INT>::max();
    EXPECT_EQ(MulDiv(big, big, big), big);
    EXPECT_EQ(MulDiv(100000, 100000, 1000000), 10000);
    EXPECT_EQ(MulDiv(std::numeric_limits<INT>::min(), 1, -1), -1); // 2^31 does not fit
    EXPECT_EQ(MulDiv(std::numeric_limits<INT>::min(), -1, 2), 1 << 30);
    EXPECT_EQ(MulDiv(std::numeric_limits<INT>::min(), 1, 1), std::numeric_limits<INT>::min());
}

TEST(MulDiv, ZeroDivisorAndOverflowGiveMinusOne)
{
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(0, 0, 0), -1);
    EXPECT_EQ(MulDiv(-50, 3, 0), -1);
    EXPECT_EQ(MulDiv(std::numeric_limits<INT>::max(), 2, 1), -1);
    EXPECT_EQ(MulDiv(std::numeric_limits<INT>::max(), -3, 1), -1);
}

} // namespace
