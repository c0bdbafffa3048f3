// Deskew and distortion by forward splatting, against the darkness each
// destination pixel must receive.

#include "ostrel/ostrel.h"
#include "skarbo/recording_handler.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace ostrel_testing;

DibPtr Owned(DibInfo* dib)
{
    DibPtr copy = dib ? CloneDib(*dib) : nullptr;
    DibFree(dib);
    return copy;
}

DibPtr White(int width, int height)
{
    return GreyFromLevels(width, height, [](int, int) { return 255; });
}

// The centre of the darkness of an 8-bit page.
std::pair<double, double> InkCentre(const DibInfo& page)
{
    double sx = 0, sy = 0, total = 0;
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) {
            const double dark = 255.0 - GetPixel(page, x, y);
            sx += dark * x;
            sy += dark * y;
            total += dark;
        }
    return {sx / total, sy / total};
}

TEST(DibDeskew, SkewZeroAveragesTheTwoByTwoBelowRight)
{
    Random random(21);
    DibPtr page = RandomDib(random, 9, 7, 8, false);
    const DibPtr out = Owned(DibDeskew(page.get(), 0, 1, 1));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->Width(), 9);
    ASSERT_EQ(out->Height(), 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            // A quarter of each existing source pixel's darkness, 256 units a level.
            int64_t left = 255 * 1024;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    if (x + dx < 9 && y + dy < 7)
                        left -= 256 * (255 - int64_t{GetPixel(*page, x + dx, y + dy)});
            EXPECT_EQ(GetPixel(*out, x, y), static_cast<uint32_t>(std::max<int64_t>(left, 0) >> 10))
                << x << ", " << y;
        }
}

TEST(DibDeskew, PositiveSkewTurnsPointsRightOfTheCentreDown)
{
    DibPtr page = White(101, 61);
    SetPixel(*page, 90, 30, 0); // 40 right of the centre (50, 30)
    for (const int skew : {100, -100}) {
        const DibPtr out = Owned(DibDeskew(page.get(), skew, 2, 1)); // slope skew / 2048
        ASSERT_TRUE(out);
        const auto [x, y] = InkCentre(*out);
        // Corner positions: half a pixel up and left of the turned centre.
        const double s = skew / 2048.0, c = 1 / std::sqrt(1 + s * s);
        EXPECT_NEAR(x, 50 + 40 * c - 0.5, 0.01) << skew;
        EXPECT_NEAR(y, 30 + 40 * s * c - 0.5, 0.01) << skew;
    }
}

TEST(DibDistort, IdentityCopiesAndOneBitPagesBecomeGrey)
{
    Random random(22);
    DibPtr grey = RandomDib(random, 23, 11, 8, true);
    DibPtr same = Owned(DibDistort(grey.get(), 1, 0, 0, 0, 1, 0));
    ASSERT_TRUE(same);
    EXPECT_TRUE(SamePixels(*same, *grey));
    EXPECT_EQ(same->BitsPerPixel(), 8);
    EXPECT_FALSE(same->TopDown()); // a new page is bottom-up

    DibPtr bits = RandomDib(random, 23, 11, 1, false);
    DibPtr levels = Owned(DibDistort(bits.get(), 1, 0, 0, 0, 1, 0));
    ASSERT_TRUE(levels);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ(GetPixel(*levels, x, y), GetPixel(*bits, x, y) ? 255u : 0u) << x << ", " << y;

    // The zoomed deskew at skew 0 is the identity too.
    DibPtr zoomed = Owned(DibDeskewZoomed(grey.get(), 0, 3, 2));
    ASSERT_TRUE(zoomed);
    EXPECT_TRUE(SamePixels(*zoomed, *grey));
}

TEST(DibDistort, SplitsSaturatesAndLosesWhatFallsOutside)
{
    DibPtr page = White(8, 4);
    SetPixel(*page, 3, 1, 55); // darkness 200
    struct Case {
        const char* name;
        double a, b, c, d, e, f;
        std::vector<std::tuple<int, int, uint32_t>> pixels; // x, y, level; the rest white
    };
    const Case cases[] = {
        // Half a column to the right: 512 of 1024 units a level on each side.
        {"half a pixel right", 1, 0, 0.5, 0, 1, 0, {{3, 1, 155}, {4, 1, 155}}},
        {"one pixel down", 1, 0, 0, 0, 1, 1, {{3, 2, 55}}},
        {"beyond the right edge", 1, 0, 5, 0, 1, 0, {}},
        {"far outside", 1e300, 0, 0, 0, 1e300, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DibPtr out = Owned(DibDistort(page.get(), c.a, c.b, c.c, c.d, c.e, c.f));
        ASSERT_TRUE(out);
        DibPtr expected = White(8, 4);
        for (const auto& [x, y, level] : c.pixels)
            SetPixel(*expected, x, y, level);
        EXPECT_TRUE(SamePixels(*out, *expected));
    }
    // Every pixel of a black page onto one: black there, never wrapping.
    DibPtr black = MakeDib(300, 300, 8);
    const DibPtr spot = Owned(DibDistort(black.get(), 0, 0, 5, 0, 0, 7));
    ASSERT_TRUE(spot);
    EXPECT_EQ(GetPixel(*spot, 5, 7), 0u);
    EXPECT_EQ(GetPixel(*spot, 6, 7), 255u);
}

// A coefficient that is not a number, or is infinite, maps no pixel
// anywhere: no page, rather than a white one.
TEST(DibDistort, RefusesCoefficientsThatAreNotFinite)
{
    DibPtr page = White(8, 4);
    SetPixel(*page, 3, 1, 55);
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()})
        for (int at = 0; at < 6; ++at) {
            double m[6] = {1, 0, 0, 0, 1, 0};
            m[at] = bad;
            EXPECT_EQ(DibDistort(page.get(), m[0], m[1], m[2], m[3], m[4], m[5]), nullptr) << bad << " at " << at;
        }
}

TEST(DibDeskew, DepthsAndFactors)
{
    RecordingSkarbo recording;
    DibPtr bits = MakeDib(8, 8, 1), colour = MakeDib(8, 8, 24), grey = White(8, 8);
    EXPECT_EQ(DibDeskew(bits.get(), 10, 1, 1), nullptr);
    EXPECT_TRUE(recording.log.empty());
    EXPECT_EQ(DibDistort(colour.get(), 1, 0, 0, 0, 1, 0), nullptr);
    EXPECT_EQ(DibDeskewZoomed(colour.get(), 10, 1, 1), nullptr);
    for (const auto& [kx, ky] : {std::pair{0, 1}, {1, 0}, {-1, -1}}) {
        EXPECT_EQ(DibDeskew(grey.get(), 10, kx, ky), nullptr);
        EXPECT_EQ(DibDeskewZoomed(grey.get(), 10, kx, ky), nullptr);
    }
    DibPtr one = Owned(DibDeskewZoomed(bits.get(), 10, 1, 1)); // 1-bit through DibDistort
    ASSERT_TRUE(one);
    EXPECT_EQ(one->BitsPerPixel(), 8);
}

} // namespace
