// Hue and chroma separation: bins, ink stretch, peak search, the inversion
// against OpenCV's, and the separation of a two-ink image.

#include "analysis/colour_basis.h"
#include "analysis/hue_peaks.h"
#include "analysis/hue_separation.h"
#include "colour_fixtures.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

namespace {

using namespace ostrel_testing;

TEST(HuePeaks, HueBinsAndChroma)
{
    struct Case {
        const char* what;
        Colour colour;
        int hueBin;
        double chroma;
    };
    // Bytes takes blue, green, red. Red sits at bin 128, and a sixth of the circle is 256 / 6 =
    // 42.67 bins: yellow comes to 170.67, hence 171, and blue to 42.67, hence 43. Cyan would be
    // 256, one past the end. Grey shares bin 128 with red, so its chroma of 0 is what tells them
    // apart.
    const Case cases[] = {
        {"red", Bytes(0, 0, 255), 128, 1.0},   {"yellow", Bytes(0, 255, 255), 171, 0.5},
        {"green", Bytes(0, 255, 0), 213, 1.0}, {"cyan, 256 limited", Bytes(255, 255, 0), 255, 0.5},
        {"blue", Bytes(255, 0, 0), 43, 1.0},   {"magenta", Bytes(255, 0, 255), 85, 0.5},
        {"grey", Bytes(90, 90, 90), 128, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HueBin(ColourHue(c.colour.c), 256), c.hueBin) << c.what;
        EXPECT_NEAR(ColourChroma(c.colour.c), c.chroma, 1e-12) << c.what;
    }
    // Black has no channel to divide by, and the result must still be an exact 0. A NaN would fail
    // this comparison.
    EXPECT_EQ(ColourChroma(Bytes(0, 0, 0).c), 0.0);
}

TEST(ColourBasis, StretchColourInk)
{
    struct Case {
        Colour in, out;
    };
    // In the second case the distances from 255 are 155, 105 and 55. Scaled by 255 / 155 they
    // become 255, 172.7 and 90.5, which leaves 0, 82 and 165. White has no distance to scale and
    // stays as it is. The grey 254 comes out as 23, not as the 0 of a full stretch.
    const Case cases[] = {
        {Bytes(0, 0, 255), Bytes(0, 0, 255)},
        {Bytes(100, 150, 200), Bytes(0, 82, 165)},
        {Bytes(255, 255, 255), Bytes(255, 255, 255)},
        {Bytes(254, 254, 254), Bytes(23, 23, 23)},
    };
    for (const Case& c : cases) {
        Colour out;
        // The function returns the output it was given, so a call can stand as an argument of
        // another.
        EXPECT_EQ(StretchColourInk(out.c, c.in.c), out.c);
        EXPECT_EQ(out, c.out) << int(c.in[0]) << " " << int(c.in[1]) << " " << int(c.in[2]);
    }
}

TEST(HuePeaks, TwoPeaksSearch)
{
    // A single peak at bin 0 with a falling flank: cleared, the search goes
    // on to the next peak, then past one too near the first.
    double hist[16] = {9, 5, 3, 0, 0, 0, 0, 7, 6, 0, 0, 0, 0, 0, 0, 0};
    int first = 0, second = 0;
    // The search clears bins in the histogram it is given, which is why each case has its own
    // array and why the bins can be examined afterwards.
    TwoHuePeaks(first, second, hist, 16, 1.0, 4);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 7);
    EXPECT_EQ(hist[0], 0);
    EXPECT_EQ(hist[1], 0);
    EXPECT_EQ(hist[8], 0) << "the flank of the second";

    double near[16] = {0, 0, 0, 0, 0, 8, 4, 0, 6, 0, 0, 0, 3, 0, 0, 0};
    // The largest peak is 8 at bin 5. The 6 at bin 8 is closer than the minimum distance of 4, so
    // the smaller 3 at bin 12, 7 bins away, becomes the second.
    TwoHuePeaks(first, second, near, 16, 1.0, 4);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 12) << "bin 8 lies 3 bins from the first";

    double flat[4] = {1, 1, 1, 1};
    // No bin rises above its neighbours, so there is no peak to report, and both results are -1.
    TwoHuePeaks(first, second, flat, 4, 1.0, 4);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
}

TEST(HuePeaks, HistogramsIgnoreBlackWhiteAndGrey)
{
    // Two red pixels (chroma 1 -> ln 3 at bin 128), black, white, grey and
    // a greyish red of chroma below 0.1.
    const DibPtr in = ColourRow({Bytes(0, 0, 200), Bytes(0, 0, 200), Bytes(0, 0, 0), Bytes(255, 255, 255),
                                 Bytes(128, 128, 128), Bytes(120, 120, 140)});
    double hist[256], max = 0;
    // Each red pixel adds its chroma of 1, and the stored value is ln(1 + 2) = ln 3. The pixel of
    // equal channels would fall into bin 128 too, so the limits must be what keeps it out.
    HueHistogram(max, hist, 256, 0.2, 0.1, RgbView(in.get()));
    for (int i = 0; i < 256; ++i)
        EXPECT_DOUBLE_EQ(hist[i], i == 128 ? std::log(3.0) : 0.0) << i;
    EXPECT_DOUBLE_EQ(max, std::log(3.0));

    std::vector<double> block(256 * 256);
    // The histogram is passed as row pointers, the row being the hue bin and the column the chroma
    // bin. The 256 rows lie in one block.
    double* rows[256];
    for (int i = 0; i < 256; ++i)
        rows[i] = &block[256 * i];
    HueChromaHistogram(max, rows, 256, RgbView(in.get()));
    EXPECT_DOUBLE_EQ(rows[128][255], std::log(3.0)) << "chroma 1 limited to bin 255";
    int chroma = 0;
    // The band reaches 4 bins to either side of the hue: around 124 it covers 120 to 128 and takes
    // in the red at 128, around 123 it stops one bin short.
    ChromaPeakInHueBand(chroma, rows, 256, 124, 0.01, 4);
    EXPECT_EQ(chroma, 255);
    ChromaPeakInHueBand(chroma, rows, 256, 123, 0.01, 4);
    EXPECT_EQ(chroma, -1) << "the band ends at 127";
}

TEST(HuePeaks, ColourForHueChroma)
{
    struct Case {
        double hue, chroma;
        Colour want;
    };
    // The hues are taken from the wanted colours themselves, so this is a round trip: hue and
    // chroma together must give back the exact bytes.
    const Case cases[] = {
        {HueFraction(0), 1.0, Bytes(0, 0, 255)},
        {HueFraction(ColourHue(Bytes(255, 0, 0).c)), 1.0, Bytes(255, 0, 0)},
        {HueFraction(ColourHue(Bytes(0, 128, 127).c)), 0.5, Bytes(0, 128, 127)},
    };
    for (const Case& c : cases) {
        Colour out;
        ColourForHueChroma(out.c, c.hue, c.chroma);
        EXPECT_EQ(out, c.want) << c.hue << ", " << c.chroma;
    }
}

TEST(ColourBasis, InversionMatchesOpenCvAndRefusesSingular)
{
    Random random(13);
    for (int n : {1, 3, 5}) {
        cv::Mat m(n, n, CV_64F);
        std::vector<double*> rows(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                m.at<double>(i, j) = RandomInt(random, -100, 100) / 10.0;
            // The row pointers lead into m itself, so InvertMatrixInPlace overwrites m. OpenCV's
            // inverse therefore has to be taken first.
            rows[i] = m.ptr<double>(i);
        }
        cv::Mat want;
        // cv::invert returns 0 for a singular matrix. Stopping here makes sure that the random
        // matrix has an inverse to compare with.
        ASSERT_GT(cv::invert(m, want, cv::DECOMP_LU), 0);
        ASSERT_TRUE(InvertMatrixInPlace(n, rows.data(), 1e-9));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                EXPECT_NEAR(m.at<double>(i, j), want.at<double>(i, j), 1e-9) << n << ": " << i << ", " << j;
    }
    // The second row is twice the first, so the elimination runs out of pivots.
    double singular[3][3] = {{1, 2, 3}, {2, 4, 6}, {0, 1, 1}};
    double* rows[3] = {singular[0], singular[1], singular[2]};
    EXPECT_FALSE(InvertMatrixInPlace(3, rows, 0.01));

    double basis[3][3];
    double* basisRows[3] = {basis[0], basis[1], basis[2]};
    const Colour red = Bytes(0, 0, 255);
    EXPECT_FALSE(ColourBasisMatrix(red.c, red.c, basisRows)) << "two equal colours";
    EXPECT_FALSE(ColourBasisMatrix(red.c, Bytes(0, 0, 0).c, basisRows)) << "black ink lies on the grey axis";
    EXPECT_FALSE(ColourBasisMatrix(red.c, Bytes(255, 255, 255).c, basisRows)) << "white has no ink";
    EXPECT_TRUE(ColourBasisMatrix(red.c, Bytes(255, 0, 0).c, basisRows));
}

// Red and blue strokes on paper: the first dominant ink comes out dark,
// the second light.
TEST(RgbSeparateHueChroma, TwoInks)
{
    const DibPtr in = ColourDib(40, 30, [](int x, int y) {
        // The strokes are rows 0 to 2, 10 to 12 and 20 to 22, red up to column 29 and blue from
        // there on. They are tested before the columns, so they lie on top where the two cross.
        if (y % 10 < 3)
            return x < 30 ? Bytes(60, 40, 200) : Bytes(180, 60, 40); // three red strokes, blue ends
        if (x % 10 < 2)
            return Bytes(180, 60, 40); // blue columns
        return Bytes(235, 240, 245);
    });
    const DibPtr first = GreyDib(40, 30, [](int, int) { return 77; });
    // The negative height gives the bitmap the other row order, so the separation has to go
    // through the view's rows and not assume one layout.
    const DibPtr second = MakeDib(40, -30, 8);
    const GreyView firstView(first.get()), secondView(second.get());
    ASSERT_TRUE(RgbSeparateHueChroma(RgbView(in.get()), Bytes(0, 0, 0), &firstView, &secondView));
    EXPECT_EQ(GreyLevels(*first), std::vector<int>(40 * 30, 77)) << "the first view is not used";
    // Row 1 and column 5 lie inside the first red stroke.
    const int red = static_cast<int>(GetPixel(*second, 5, 1));
    const int blue = static_cast<int>(GetPixel(*second, 35, 5));
    const int paper = static_cast<int>(GetPixel(*second, 5, 5));
    EXPECT_LT(red, 100);
    EXPECT_GT(blue, 200);
    EXPECT_GT(paper, 200);
}

// A grey image has no hue peak: both colours come from bin -1, alike, and
// give no basis; nothing is written.
TEST(RgbSeparateHueChroma, NoBasisWritesNothing)
{
    // The three channels are equal in each pixel, running from 0 to 140 in steps of 20, so no
    // pixel has any chroma.
    const DibPtr in = ColourDib(8, 8, [](int x, int) { return Bytes(20 * x, 20 * x, 20 * x); });
    const DibPtr out = GreyDib(8, 8, [](int, int) { return 77; });
    const GreyView view(out.get());
    EXPECT_FALSE(RgbSeparateHueChroma(RgbView(in.get()), Bytes(0, 0, 0), nullptr, &view));
    // The output was filled with 77 beforehand, so a single written pixel would show.
    EXPECT_EQ(GreyLevels(*out), std::vector<int>(64, 77));
}

} // namespace
