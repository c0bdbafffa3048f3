#include <gtest/gtest.h>

#include <cstdint>

#include <hh/rect16.h>

namespace {

TEST(Rect16Measure, WidthHeightCentre)
{
    struct Case {
        tagRect16 r;
        int32_t width, height;
        int16_t cx, cy;
    };
    const Case cases[] = {
        {{10, 20, 29, 49}, 20, 30, 19, 34},
        {{5, 5, 5, 5}, 1, 1, 5, 5},              // one pixel: edges are inclusive
        {{-3, 0, 0, 0}, 4, 1, -2, 0},            // halving rounds towards minus infinity
        {{-5, -7, -4, -4}, 2, 4, -5, -6},
        {{10, 10, 9, 9}, 0, 0, 9, 9},            // empty
        {{10, 10, 5, 2}, -4, -7, 7, 6},          // inverted: negative measures
        {{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX}, 65536, 65536, -1, -1},
        {{INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX}, 1, 1, INT16_MAX, INT16_MAX},
        {{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN}, -65534, -65534, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom);
        EXPECT_EQ(Rect16Width(c.r), c.width);
        EXPECT_EQ(Rect16Height(c.r), c.height);
        const tagPoint16 centre = Rect16Center(c.r);
        EXPECT_EQ(centre.x, c.cx);
        EXPECT_EQ(centre.y, c.cy);
        tagPoint16 out{-9, -9};
        Rect16Center(&c.r, &out);
        EXPECT_EQ(out.x, c.cx) << "through pointers";
        EXPECT_EQ(out.y, c.cy) << "through pointers";
    }
}

// A width that does not fit 16 bits must not come back negative.
TEST(Rect16Measure, Point16SetSaturates)
{
    struct Case {
        int64_t x, y;
        int16_t px, py;
    };
    const Case cases[] = {
        {20, 30, 20, 30},
        {-3, 0, -3, 0},
        {32767, -32768, 32767, -32768},
        {32768, -32769, 32767, -32768},
        {65536, 40000, 32767, 32767},
        {INT64_MIN, INT64_MAX, -32768, 32767},
    };
    for (const auto& c : cases) {
        tagPoint16 p{1, 1};
        const tagPoint16& back = Point16Set(p, c.x, c.y);
        EXPECT_EQ(&back, &p);
        EXPECT_EQ(p.x, c.px) << c.x;
        EXPECT_EQ(p.y, c.py) << c.y;
    }
}

} // namespace
