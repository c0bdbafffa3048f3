#include <gtest/gtest.h>

#include "hh/rect16.h"

namespace {

bool same(const tagRect16& a, const tagRect16& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Rect16, Inverted)
{
    struct Case {
        tagRect16 r;
        int inverted;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0},   // one pixel: edges are inclusive
        {{10, 20, 30, 40}, 0},
        {{10, 20, 9, 40}, 1},
        {{10, 20, 30, 19}, 1},
        {{-5, -5, -6, -6}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rect16IsInverted(c.r), c.inverted) << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
}

TEST(Rect16, UniteCoversBoth)
{
    struct Case {
        tagRect16 into, r, expected;
    };
    const Case cases[] = {
        {{10, 10, 20, 20}, {10, 10, 20, 20}, {10, 10, 20, 20}}, // itself: unchanged
        {{10, 10, 20, 20}, {12, 12, 15, 15}, {10, 10, 20, 20}}, // inside
        {{10, 10, 20, 20}, {5, 15, 25, 18}, {5, 10, 25, 20}},
        {{10, 10, 20, 20}, {-30, -40, 0, 0}, {-30, -40, 20, 20}},
        {{10, 10, 20, 20}, {30, 30, 40, 40}, {10, 10, 40, 40}}, // apart
    };
    for (auto c : cases) {
        Rect16Unite(c.into, c.r);
        EXPECT_TRUE(same(c.into, c.expected)) << c.into.left << "," << c.into.top << "," << c.into.right << ","
                                              << c.into.bottom;
    }
}

} // namespace
