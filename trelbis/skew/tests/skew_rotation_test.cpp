// The fixed-point skew rotation against its formula worked in 128 bits,
// and the crop frame's round trip.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "skew/skew_rotation.h"

namespace {

// The rotation's formula with every product exact; the result wraps to 16
// bits like the stored coordinates.
tagPoint16 Formula(int x, int y, int s)
{
    const __int128 X = x, Y = y, S = s;
    const __int128 a = (S * Y + 512) >> 10, b = (S * X + 512) >> 10;
    const __int128 c = (S * S * X + 1048576) >> 21, d = (S * S * Y + 1048576) >> 21;
    return tagPoint16{int16_t(uint16_t(X - a - c)), int16_t(uint16_t(Y + b - d))};
}

tagPoint16 Rotated(tagPoint16 p, int s)
{
    EXPECT_EQ(Point16Rotate(&p, s), &p);
    return p;
}

TEST(SkewRotation, PointsTurnByTheFormula)
{
    struct Case {
        tagPoint16 from;
        int s;
        tagPoint16 to;
    };
    const Case cases[] = {
        {{123, -456}, 0, {123, -456}},
        {{1000, 0}, 1024, {500, 1000}}, // a = 0, b = 1000, c = 500, d = 0
        {{100, 0}, -10, {100, -1}},     // b = (-1000 + 512) >> 10 = -1
    };
    for (const Case& c : cases) {
        const tagPoint16 got = Rotated(c.from, c.s);
        EXPECT_EQ(got.x, c.to.x) << c.s;
        EXPECT_EQ(got.y, c.to.y) << c.s;
    }
    // s * s * x passes 32 bits from s = 2048 at x = 30000 on; the results
    // must still be the formula's.
    for (const int s : {2048, -2048, 3000, 40000, -1000000}) {
        for (const tagPoint16 p : {tagPoint16{30000, 0}, tagPoint16{-30000, 12345}, tagPoint16{32767, -32768}}) {
            const tagPoint16 want = Formula(p.x, p.y, s), got = Rotated(p, s);
            EXPECT_EQ(got.x, want.x) << s << " " << p.x;
            EXPECT_EQ(got.y, want.y) << s << " " << p.x;
        }
    }
    // Where 32 bits sufficed, nothing changes: a sweep of ordinary skews.
    for (int s = -300; s <= 300; s += 7)
        for (int x = -3000; x <= 3000; x += 499) {
            const tagPoint16 want = Formula(x, 2 * x / 3, s), got = Rotated({int16_t(x), int16_t(2 * x / 3)}, s);
            EXPECT_TRUE(got.x == want.x && got.y == want.y) << s << " " << x;
        }
}

TEST(SkewRotation, GridRotationTurnsEveryPointAsThePointRotation)
{
    // Small and large skews both ways, the largest ones whose squared terms
    // need more than 64 bits, over a block of the grid and along its widest
    // row and tallest column.
    struct Grid {
        int32_t width, height;
    };
    for (const int s : {0, 1, -1, 35, -700, 2048, 40000, INT32_MAX, INT32_MIN})
        for (const Grid g : {Grid{300, 200}, Grid{32767, 2}, Grid{2, 32767}}) {
            const SkewGridRotation grid(s, g.width, g.height);
            int wrong = 0;
            for (int32_t y = 0; y < g.height; ++y)
                for (int32_t x = 0; x < g.width; ++x) {
                    const tagPoint16 want = Rotated({int16_t(x), int16_t(y)}, s), got = grid.At(x, y);
                    if (got.x != want.x || got.y != want.y) {
                        ADD_FAILURE_AT(__FILE__, __LINE__) << "s " << s << " at " << x << ", " << y;
                        if (++wrong == 3)
                            return;
                    }
                }
        }
}

TEST(SkewRotation, RectanglesKeepTheirSizeAndTurnTheirCentre)
{
    for (const int s : {0, 17, -100, 1024}) {
        tagRect16 r{10, 10, 30, 20};
        EXPECT_EQ(Rect16RotateCentre(&r, s), &r);
        EXPECT_EQ(r.right - r.left, 20);
        EXPECT_EQ(r.bottom - r.top, 10);
        const tagPoint16 centre = Rotated({20, 15}, s);
        EXPECT_EQ((r.left + r.right) >> 1, centre.x);
        EXPECT_EQ((r.top + r.bottom) >> 1, centre.y);
    }
}

TEST(SkewRotation, PageToCropAndBackStaysWithinTwoUnits)
{
    const CropFrame frame{{400, 250, 2900, 2800}, {17, 9, 0, 0}, 0};
    for (int skew = -100; skew <= 100; skew += 5) {
        CropFrame f = frame;
        f.skew = skew;
        for (int x = 0; x <= 3000; x += 250)
            for (int y = 0; y <= 3000; y += 300) {
                const tagRect16 start{int16_t(x), int16_t(y), int16_t(std::min(x + 77, 3000)),
                                      int16_t(std::min(y + 41, 3000))};
                tagRect16 r = start;
                Rect16CropToPage(Rect16PageToCrop(&r, &f), &f);
                EXPECT_LE(std::abs(r.left - start.left), 2) << skew << " " << x << " " << y;
                EXPECT_LE(std::abs(r.top - start.top), 2) << skew << " " << x << " " << y;
                EXPECT_EQ(r.right - r.left, start.right - start.left);
                EXPECT_EQ(r.bottom - r.top, start.bottom - start.top);

                tagPoint16 p{int16_t(x), int16_t(y)};
                Point16CropToPage(Point16PageToCrop(&p, &f), &f);
                EXPECT_LE(std::abs(p.x - x), 2) << skew << " " << x << " " << y;
                EXPECT_LE(std::abs(p.y - y), 2) << skew << " " << x << " " << y;
            }
    }
    // The steps themselves: page to crop takes off the area's corner, turns
    // back by the skew and takes off the margins.
    CropFrame f = frame;
    f.skew = 50;
    tagPoint16 p{1400, 1250};
    Point16PageToCrop(&p, &f);
    const tagPoint16 want = Rotated({1000, 1000}, -50);
    EXPECT_EQ(p.x, want.x - 17);
    EXPECT_EQ(p.y, want.y - 9);
}

} // namespace
