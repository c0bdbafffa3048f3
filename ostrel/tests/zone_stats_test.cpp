// Zone variance and covariance against OpenCV's moments, and the dominant
// orientation of striped and uniform pages.

#include "analysis/zone_stats.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

namespace {

using namespace ostrel_testing;

TEST(ZoneStats, VarianceOfTheFourPixelZone)
{
    // Only one of the four pixels is set: mean 63.75, squared deviations 65025 - 65025 / 4 =
    // 48768.75. Divided by n - 1 = 3 that gives 16256.25; dividing by 4 would give 12192.1875.
    DibPtr dib = MakeDib(2, 2, 8);
    SetPixel(*dib, 1, 1, 255);
    double variance = 0;
    ASSERT_TRUE(GreyZoneVariance(Bmp<unsigned char>(dib.get()), &variance));
    EXPECT_DOUBLE_EQ(variance, 16256.25);
}

TEST(ZoneStats, UnbiasedMomentsMatchOpenCv)
{
    Random random(4);
    DibPtr a = RandomDib(random, 37, 21, 8, false), b = RandomDib(random, 40, 30, 8, true);
    Bmp<unsigned char> va(a.get()), vb(b.get());
    // Right and bottom belong to the zone: 39 - 3 + 1 = 37 columns and 24 - 4 + 1 = 21 rows, the
    // same area as cv::Rect(3, 4, 37, 21) below.
    const tagRect32 zone{3, 4, 39, 24}; // b read at the same positions as a's 37 x 21
    vb.SetZone(&zone);
    const cv::Mat ma = MatOfDib(*a), mb = MatOfDib(*b)(cv::Rect(3, 4, 37, 21));
    const double n = 37.0 * 21;
    cv::Scalar mean, deviation;
    cv::meanStdDev(ma, mean, deviation);
    double variance = 0, covariance = 0, self = 0;
    ASSERT_TRUE(GreyZoneVariance(va, &variance));
    // meanStdDev divides by n, so its squared deviation is scaled by n / (n - 1), here 777 / 776,
    // before the comparison.
    EXPECT_NEAR(variance, deviation[0] * deviation[0] * n / (n - 1), 1e-6);
    ASSERT_TRUE(GreyZoneCovariance(va, va, &self));
    // The covariance of a zone with itself is its variance, so the two functions must agree on the
    // divisor too.
    EXPECT_DOUBLE_EQ(self, variance);
    ASSERT_TRUE(GreyZoneCovariance(va, vb, &covariance));
    cv::Mat fa, fb;
    ma.convertTo(fa, CV_64F);
    mb.convertTo(fb, CV_64F);
    // Both matrices are centred on their own means first; the dot product is then the sum of the
    // products of deviations.
    const double want = (fa - cv::mean(fa)[0]).dot(fb - cv::mean(fb)[0]) / (n - 1);
    EXPECT_NEAR(covariance, want, 1e-6);
}

TEST(ZoneStats, RefusesOnePixelAndASmallerSecondZone)
{
    DibPtr one = MakeDib(1, 1, 8), small = MakeDib(3, 3, 8), large = MakeDib(4, 3, 8);
    double out = -1;
    // One pixel leaves n - 1 = 0 as the divisor, so there is no unbiased variance to return.
    EXPECT_FALSE(GreyZoneVariance(Bmp<unsigned char>(one.get()), &out));
    EXPECT_FALSE(GreyZoneCovariance(Bmp<unsigned char>(large.get()), Bmp<unsigned char>(small.get()), &out));
    // Neither refusal may write its result: the -1 set before both calls must survive them.
    EXPECT_EQ(out, -1);
}

TEST(DominantOrientation, StripesAndUniformPages)
{
    struct Case {
        const char* name;
        int (*level)(int x, int y);
        DibOrientation orientation;
        int minWeight, maxWeight;
    } cases[] = {
        {"horizontal stripes", [](int, int y) { return (y / 6) % 2 ? 255 : 0; }, DibOrientationAcross, 95, 100},
        {"vertical stripes", [](int x, int) { return (x / 6) % 2 ? 255 : 0; }, DibOrientationDown, 95, 100},
        // Row 0 and column 0 stay out of the profiles but not out of their
        // divisors, so only a black page has two flat profiles.
        {"black", [](int, int) { return 0; }, DibOrientationAcross, 0, 0},
    };
    for (const Case& c : cases) {
        DibPtr grey = MakeDib(96, 72, 8), rgb = MakeDib(96, 72, 24);
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 96; ++x) {
                const uint32_t v = static_cast<uint32_t>(c.level(x, y));
                SetPixel(*grey, x, y, v);
                // The multiplication copies the level into all three channels: 255 becomes
                // 0xFFFFFF, so both pages show the same picture.
                SetPixel(*rgb, x, y, v * 0x010101u);
            }
        // Starting from Down makes the cases that expect Across prove that the call writes its
        // result.
        DibOrientation fromGrey = DibOrientationDown, fromRgb = DibOrientationDown;
        const int weight = GreyDominantOrientation(Bmp<unsigned char>(grey.get()), &fromGrey);
        EXPECT_EQ(fromGrey, c.orientation) << c.name;
        EXPECT_GE(weight, c.minWeight) << c.name;
        EXPECT_LE(weight, c.maxWeight) << c.name;
        EXPECT_EQ(RgbDominantOrientation(Bmp<Rgb<unsigned char>>(rgb.get()), &fromRgb), weight) << c.name;
        EXPECT_EQ(fromRgb, fromGrey) << c.name;
    }
}

TEST(DominantOrientation, ProfileVarianceLeavesEntryZeroOutButDividesByTheCount)
{
    // The 1000 in entry 0 would swamp the result if it entered the mean or the squares.
    const double values[4] = {1000, 1, 2, 3};
    // mean 6 / 4 = 1.5; squares 0.25 + 0.25 + 2.25 over 4
    EXPECT_DOUBLE_EQ(ProfileVariance(values, 4), 2.75 / 4);
}

} // namespace
