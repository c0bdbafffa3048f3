// Channel statistics and channel filters: small fixtures, a row wider than
// 32-bit sums hold, and OpenCV's statistics and box filter as anchors.

#include "analysis/colour_statistics.h"
#include "colour_fixtures.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

using namespace ostrel_testing;

// Copies the bitmap pixel by pixel through ColourAt, so the Mat does not depend on how the bitmap
// stores its rows. Mat channel k holds byte k of the pixel in memory order, the order Bytes takes,
// so results can be compared index by index.
cv::Mat MatOf(const DibInfo& dib)
{
    cv::Mat image(dib.Height(), dib.Width(), CV_8UC3);
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            const Colour c = ColourAt(dib, x, y);
            image.at<cv::Vec3b>(y, x) = {c[0], c[1], c[2]};
        }
    return image;
}

TEST(RgbZoneVariance, SmallZonesAndOnePixel)
{
    double out[3] = {-1, -1, -1};
    const DibPtr pair = ColourRow({Bytes(0, 7, 9), Bytes(255, 7, 9)});
    ASSERT_TRUE(RgbZoneVariance(RgbView(pair.get()), out));
    // Sample variance, dividing by n - 1: 0 and 255 have mean 127.5, so 2 * 127.5 * 127.5 / 1 =
    // 32512.5. Dividing by n would give half of that.
    EXPECT_DOUBLE_EQ(out[0], 32512.5);
    EXPECT_DOUBLE_EQ(out[1], 0);
    EXPECT_DOUBLE_EQ(out[2], 0);

    // With one pixel n - 1 is zero, so both functions must refuse; the -1 shows that a refusal
    // leaves the first output as it was.
    double untouched[3] = {-1, -1, -1};
    const DibPtr one = ColourRow({Bytes(1, 2, 3)});
    EXPECT_FALSE(RgbZoneVariance(RgbView(one.get()), untouched));
    EXPECT_FALSE(RgbZoneCovariance(RgbView(one.get()), RgbView(one.get()), untouched));
    EXPECT_EQ(untouched[0], -1);
}

// A row of 40 000 pixels, seven in eight of them 255: the row's sum of
// squares, 2.28e9, passes what a signed 32-bit sum holds.
TEST(RgbZoneVariance, RowWiderThanThirtyTwoBitSums)
{
    // A multiple of 8, so exactly 35000 pixels are 255 in channel 0 and the 7/8 share below holds
    // without a remainder.
    const int width = 40000;
    const DibPtr row = ColourDib(width, 1, [](int x, int) { return x % 8 ? Bytes(255, 255, 9) : Bytes(0, 255, 9); });
    double out[3];
    ASSERT_TRUE(RgbZoneVariance(RgbView(row.get()), out));
    // A share p of 255s has population variance 255 * 255 * p * (1 - p), here with p (1 - p) =
    // 7/64; width / (width - 1) turns it into the sample variance.
    EXPECT_NEAR(out[0], 255.0 * 255 * 7 / 64 * width / (width - 1), 1e-6);
    // Constant 255 also overflows 32 bits (sum of squares 2.6e9), yet its variance must cancel to
    // zero.
    EXPECT_NEAR(out[1], 0, 1e-6);
    double covariance[3];
    // The covariance of a row with itself is its variance, so this puts the same large sums
    // through the second function.
    ASSERT_TRUE(RgbZoneCovariance(RgbView(row.get()), RgbView(row.get()), covariance));
    EXPECT_NEAR(covariance[0], out[0], 1e-6);
}

TEST(RgbZoneCovariance, MatchesOpenCv)
{
    Random random(104);
    const DibPtr a = RandomDib(random, 53, 41, 24, true);
    const DibPtr b = RandomDib(random, 53, 41, 24, false);
    double variance[3], covariance[3];
    ASSERT_TRUE(RgbZoneVariance(RgbView(a.get()), variance));
    ASSERT_TRUE(RgbZoneCovariance(RgbView(a.get()), RgbView(b.get()), covariance));
    const cv::Mat ma = MatOf(*a), mb = MatOf(*b);
    std::vector<cv::Mat> ca, cb;
    cv::split(ma, ca);
    cv::split(mb, cb);
    const double n = 53 * 41;
    for (int k = 0; k < 3; ++k) {
        cv::Mat pair[2], samples, covar, mean;
        // Flattens the channel to one row of 2173 samples; stacking a's row on b's then makes each
        // column one (a, b) pair.
        ca[k].reshape(1, 1).convertTo(pair[0], CV_64F);
        cb[k].reshape(1, 1).convertTo(pair[1], CV_64F);
        cv::vconcat(pair, 2, samples);
        // Without COVAR_SCALE the matrix holds plain sums of products of deviations, hence the
        // division by n - 1 below. Entry (0, 0) belongs to a alone, (0, 1) to a with b.
        cv::calcCovarMatrix(samples, covar, mean, cv::COVAR_NORMAL | cv::COVAR_COLS, CV_64F);
        EXPECT_NEAR(variance[k], covar.at<double>(0, 0) / (n - 1), 1e-6) << k;
        EXPECT_NEAR(covariance[k], covar.at<double>(0, 1) / (n - 1), 1e-6) << k;
    }
}

TEST(RgbBoxMeanVertical, EdgesAndRefusals)
{
    const DibPtr three = ColourDib(2, 3, [](int x, int y) { return Bytes(x, y, 9); });
    const DibPtr copy = CloneDib(*three);
    EXPECT_FALSE(RgbBoxMeanVertical(RgbView(three.get()), RgbView(three.get()), 1)) << "3 rows, r = 1";
    EXPECT_FALSE(RgbBoxMeanVertical(RgbView(three.get()), RgbView(three.get()), 0));
    EXPECT_EQ(ColourAt(*three, 1, 2), ColourAt(*copy, 1, 2));

    const int rows[4] = {10, 40, 70, 255};
    // Four rows are accepted at r = 1 where three were refused. Source and target are the same
    // bitmap, so row 1 must still average the original 10, not the 20 just written to row 0: 121 /
    // 3 = 40, against 43 otherwise.
    const DibPtr four = ColourDib(1, 4, [&](int, int y) { return Bytes(rows[y], 255 - rows[y], 0); });
    ASSERT_TRUE(RgbBoxMeanVertical(RgbView(four.get()), RgbView(four.get()), 1));
    EXPECT_EQ(ColourAt(*four, 0, 0)[0], (2 * 10 + 40 + 1) / 3);
    EXPECT_EQ(ColourAt(*four, 0, 1)[0], (10 + 40 + 70 + 1) / 3);
    EXPECT_EQ(ColourAt(*four, 0, 3)[0], (70 + 2 * 255 + 1) / 3);
    // Beyond the edge the last row repeats, so it counts twice. The + 1 rounds to nearest: 185 / 3
    // is 61.67 and must give 62, where truncation gives 61.
    EXPECT_EQ(ColourAt(*four, 0, 3)[1], (185 + 2 * 0 + 1) / 3);
}

// The same as OpenCV's box filter of one column by 2r + 1 rows with the
// edge rows replicated, in place and into another bitmap.
TEST(RgbBoxMeanVertical, MatchesOpenCvBlur)
{
    Random random(5);
    for (int r : {1, 4, 9}) {
        const DibPtr in = RandomDib(random, 37, 29, 24, r % 2 == 0);
        cv::Mat want;
        cv::blur(MatOf(*in), want, cv::Size(1, 2 * r + 1), cv::Point(-1, -1), cv::BORDER_REPLICATE);
        const DibPtr out = MakeDib(37, 29, 24);
        // This call has to come before the in-place one, which overwrites the input.
        ASSERT_TRUE(RgbBoxMeanVertical(RgbView(out.get()), RgbView(in.get()), r));
        ASSERT_TRUE(RgbBoxMeanVertical(RgbView(in.get()), RgbView(in.get()), r));
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 37; ++x) {
                const cv::Vec3b w = want.at<cv::Vec3b>(y, x);
                // Exact equality is fair because the divisor 2r + 1 is odd: no mean falls halfway
                // between two levels, so rounding to nearest has one answer.
                ASSERT_EQ(ColourAt(*out, x, y), Bytes(w[0], w[1], w[2])) << "r " << r << " at " << x << ", " << y;
                ASSERT_EQ(ColourAt(*in, x, y), Bytes(w[0], w[1], w[2])) << "in place, r " << r;
            }
    }
}

TEST(ColourToGrey, MaxChromaAndGreenExcess)
{
    const DibPtr in = ColourRow({Bytes(0, 0, 255), Bytes(100, 150, 200), Bytes(100, 100, 100), Bytes(10, 20, 30)});
    const DibPtr out = MakeDib(4, -1, 8);
    RgbToGreyMaxChroma(GreyView(out.get()), RgbView(in.get()), 256);
    // The levels equal the largest channel plus the spread between largest and smallest, capped at
    // 255: 200 + 100 gives 255, 100 + 0 stays 100, 30 + 20 gives 50.
    EXPECT_EQ(GreyLevels(*out), (std::vector<int>{255, 255, 100, 50}));

    // One pixel a column, so the 1 x 5 closing leaves each as it is.
    const DibPtr green = ColourRow({Bytes(0, 255, 0), Bytes(255, 0, 0), Bytes(128, 128, 128)});
    const DibPtr correction = GreyDib(3, 1, [](int x, int) { return x == 0 ? 0 : x == 1 ? 255 : 128; });
    const DibPtr excess = MakeDib(3, -1, 8);
    ASSERT_TRUE(RgbGreenExcess(GreyView(excess.get()), RgbView(green.get()), GreyView(correction.get())));
    EXPECT_EQ(GreyLevels(*excess), (std::vector<int>{255, 0, 224}));
}

// The closing fills a dark gap of up to four rows in a column.
TEST(ColourToGrey, GreenExcessClosesColumns)
{
    // Column 0 has a gap of three rows, 3 to 5, and column 1 none. A window of five rows centred
    // in the gap reaches green at rows 2 and 6, so the closing fills it and all 18 levels come out
    // 255.
    const DibPtr in = ColourDib(2, 9, [](int x, int y) { return x == 0 && y >= 3 && y <= 5 ? Bytes(255, 0, 0) : Bytes(0, 255, 0); });
    const DibPtr correction = GreyDib(2, 9, [](int, int) { return 0; });
    const DibPtr out = MakeDib(2, -9, 8);
    ASSERT_TRUE(RgbGreenExcess(GreyView(out.get()), RgbView(in.get()), GreyView(correction.get())));
    EXPECT_EQ(GreyLevels(*out), std::vector<int>(18, 255));
}

} // namespace
