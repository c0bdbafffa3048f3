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

TEST(Rect16, InflateStopsAtTheRangeEnds)
{
    struct Case {
        tagRect16 r;
        int32_t d;
        tagRect16 expected;
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, 0, {10, 20, 30, 40}},
        {{10, 20, 30, 40}, 5, {5, 15, 35, 45}},
        {{10, 20, 30, 40}, -3, {13, 23, 27, 37}},
        {{10, 20, 30, 40}, -20, {30, 40, 10, 20}}, // shrunk past itself: inverted
        {{-32760, -32768, 32760, 32767}, 10, {-32768, -32768, 32767, 32767}},
        {{0, 0, 0, 0}, 65535, {-32768, -32768, 32767, 32767}},
        {{-32768, 0, 32767, 0}, -65535, {32767, 32767, -32768, -32768}},
    };
    for (const auto& c : cases) {
        const tagRect16 r = Rect16Inflate(c.r, c.d);
        EXPECT_TRUE(same(r, c.expected)) << "d " << c.d << ": " << r.left << "," << r.top << "," << r.right << ","
                                         << r.bottom;
        tagRect16 inPlace = c.r;
        Rect16Inflate(&inPlace, c.d);
        EXPECT_TRUE(same(inPlace, c.expected)) << "in place, d " << c.d;
    }
}

TEST(Rect16, IntersectsCountsTouchingEdges)
{
    const tagRect16 a{10, 20, 30, 40};
    struct Case {
        tagRect16 b;
        int expected;
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, 1},  // itself
        {{15, 25, 16, 26}, 1},  // inside
        {{0, 0, 100, 100}, 1},  // around
        {{30, 40, 50, 60}, 1},  // corners touch
        {{0, 0, 10, 20}, 1},    // the other corner
        {{31, 20, 50, 40}, 0},  // one to the right
        {{-5, 20, 9, 40}, 0},   // one to the left
        {{10, 41, 30, 50}, 0},  // one below
        {{10, 0, 30, 19}, 0},   // one above
        {{31, 41, 50, 50}, 0},  // diagonal
        {{0, 25, 100, 26}, 1},  // a bar across
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rect16Intersects(a, c.b), c.expected) << c.b.left << "," << c.b.top << "," << c.b.right << ","
                                                        << c.b.bottom;
        EXPECT_EQ(Rect16Intersects(c.b, a), c.expected) << "swapped";
    }
}

TEST(Rect16, ContainsPointIncludesEdges)
{
    const tagRect16 r{-10, 20, 30, 40};
    struct Case {
        tagPoint16 p;
        int expected;
    };
    const Case cases[] = {
        {{0, 30}, 1},  {{-10, 20}, 1}, {{30, 40}, 1}, {{-10, 40}, 1},
        {{-11, 30}, 0}, {{31, 30}, 0}, {{0, 19}, 0}, {{0, 41}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rect16ContainsPoint(r, c.p), c.expected) << c.p.x << "," << c.p.y;
    EXPECT_EQ(Rect16ContainsPoint({30, 40, 10, 20}, {20, 30}), 0) << "an inverted rectangle holds nothing";
}

TEST(Rect16, RangesOverlapShareAPoint)
{
    struct Case {
        int32_t a, b, c, d;
        int expected;
    };
    const Case cases[] = {
        {10, 20, 20, 30, 1}, // touching
        {10, 20, 21, 30, 0}, // adjacent is not overlapping
        {21, 30, 10, 20, 0},
        {10, 50, 20, 30, 1}, // contained
        {20, 30, 10, 50, 1},
        {5, 5, 5, 5, 1},     // single points
        {5, 5, 6, 6, 0},
        {-30, -10, -10, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RangesOverlap(c.a, c.b, c.c, c.d), c.expected) << c.a << ".." << c.b << " " << c.c << ".." << c.d;
}

} // namespace
