// Otsu levels and the band binarization: the criterion's own corner cases
// as a table, and the levels against OpenCV's Otsu threshold on bimodal
// zones.

#include "core/otsu.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace ostrel_testing;

// A grey zone of the given values, repeated row after row over width x 4.
DibPtr GreyOf(const std::vector<int>& values, int width)
{
    DibPtr dib = MakeDib(width, 4, 8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*dib, x, y, static_cast<uint32_t>(values[(y * width + x) % values.size()]));
    return dib;
}

TEST(GreyOtsuLevels, CornerCasesOfTheCriterion)
{
    struct Case {
        const char* name;
        std::vector<int> values;
        int classes;
        bool trim;
        std::vector<int> levels; // as the array stands after the call
    };
    const Case cases[] = {
        // Every t from 10 to 199 gives one criterion: the first wins.
        {"two values", {10, 200}, 2, false, {10, -7}},
        {"three values", {20, 120, 220}, 3, false, {20, 120}},
        // Grey 0 is in no class, yet counts in the mean: the empty class
        // (0, 1] and the 90s above it already beat 0.
        {"zero and one value", {0, 90}, 2, false, {1, -7}},
        {"one value", {90}, 2, false, {-7, -7}},
        {"one value, three classes", {90}, 3, false, {-7, -7}},
        {"trimmed black and white", {0, 255, 0, 1, 254}, 2, true, {-7, -7}},
        {"trimmed, three classes", {0, 255, 0, 1, 254}, 3, true, {-7, -7}},
        // Levels stop at 253: 254 and 255 split at 253 at best.
        {"levels stop at 253", {30, 254, 255, 255}, 2, false, {30, -7}},
        {"trim keeps the middle", {0, 1, 80, 160, 254, 255}, 2, true, {80, -7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibPtr grey = GreyOf(c.values, 12);
        int levels[2] = {-7, -7};
        EXPECT_TRUE(GreyOtsuLevels(levels, Bmp<unsigned char>(grey.get()), c.classes, c.trim));
        EXPECT_EQ(std::vector<int>(levels, levels + 2), c.levels);
    }
    DibPtr grey = GreyOf({10, 200}, 12);
    for (const int classes : {0, 1, 4}) {
        int levels[2] = {-7, -7};
        EXPECT_FALSE(GreyOtsuLevels(levels, Bmp<unsigned char>(grey.get()), classes, false));
        EXPECT_EQ(levels[0], -7);
    }
}

TEST(GreyOtsuBinarize, BandsAndMissingLevels)
{
    struct Case {
        const char* name;
        std::vector<int> values;
        int classes, first, last;
        bool invert, trim;
        int low, high; // black when low <= v < high (outside with invert)
    };
    const Case cases[] = {
        // A clean two-level zone: the level 10 closes the lower class, but
        // the band ends before it, so nothing is black.
        {"10/200 lower class", {10, 200}, 2, 0, 0, false, false, 0, 10},
        {"10/200 upper class", {10, 200}, 2, 1, 1, false, false, 10, 255},
        {"three values, middle class", {20, 120, 220}, 3, 1, 1, false, false, 20, 120},
        {"three values, lower two", {20, 120, 220}, 3, 0, 1, false, false, 0, 120},
        {"first class above last", {20, 120, 220}, 3, 1, 0, false, false, 20, 20},
        {"first above last, inverted", {20, 120, 220}, 3, 1, 0, true, false, 20, 20},
        {"255 stays white in the top band", {40, 255, 40, 200}, 2, 1, 1, false, false, 40, 255},
        // No level found: a missing level counts as 0.
        {"no level, lower class", {0, 255, 1}, 2, 0, 0, false, true, 0, 0},
        {"no level, upper class", {0, 255, 1}, 2, 1, 1, false, true, 0, 255},
        {"no level, middle of three", {0, 255, 1}, 3, 1, 1, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int width = 13; // a partial last byte
        DibPtr grey = GreyOf(c.values, width);
        DibPtr bw = MakeDib(width, 4, 1);
        std::memset(PixelByte(*bw, 0, 3), 0x5A, 4); // whole stored rows go white
        ASSERT_TRUE(GreyOtsuBinarize(Bmp<BitPixel>(bw.get()), Bmp<unsigned char>(grey.get()), c.classes, c.first,
                                     c.last, c.invert, c.trim));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < width; ++x) {
                const int v = static_cast<int>(GetPixel(*grey, x, y));
                const bool black = (c.low <= v && v < c.high) != c.invert;
                EXPECT_EQ(GetPixel(*bw, x, y), black ? 0u : 1u) << "pixel " << x << ", " << y << " of value " << v;
            }
            EXPECT_EQ(PixelByte(*bw, 0, y)[1] & 0x07, 0x07) << "padding bits of row " << y;
            EXPECT_EQ(PixelByte(*bw, 0, y)[3], 0xFF) << "padding byte of row " << y;
        }
    }
}

TEST(GreyOtsuBinarize, RefusesBadClassesAndASmallerSource)
{
    DibPtr grey = GreyOf({10, 200}, 16);
    DibPtr bw = MakeDib(16, 4, 1);
    std::memset(PixelByte(*bw, 0, 0), 0x33, 4);
    const struct {
        int classes, first, last;
    } bad[] = {{1, 0, 0}, {4, 0, 0}, {2, -1, 0}, {2, 2, 0}, {3, 0, 3}, {3, 0, -1}};
    for (const auto& b : bad)
        EXPECT_FALSE(GreyOtsuBinarize(Bmp<BitPixel>(bw.get()), Bmp<unsigned char>(grey.get()), b.classes, b.first,
                                      b.last, false, false));
    DibPtr big = MakeDib(17, 4, 1);
    std::memset(PixelByte(*big, 0, 0), 0x33, 4);
    EXPECT_FALSE(GreyOtsuBinarize(Bmp<BitPixel>(big.get()), Bmp<unsigned char>(grey.get()), 2, 0, 0, false, false));
    EXPECT_EQ(*PixelByte(*bw, 0, 0), 0x33);
    EXPECT_EQ(*PixelByte(*big, 0, 0), 0x33);
}

// A bimodal zone with every level of 1..253 present and none of 0, 254 and
// 255, so that no two thresholds tie.
cv::Mat BimodalZone(Random& random, int width, int height)
{
    std::normal_distribution<double> dark(RandomInt(random, 30, 90), RandomInt(random, 6, 20));
    std::normal_distribution<double> light(RandomInt(random, 140, 220), RandomInt(random, 6, 25));
    const double inkShare = RandomInt(random, 10, 45) / 100.0;
    cv::Mat mat(height, width, CV_8UC1);
    for (int i = 0; i < width * height; ++i) {
        double v = i < 253 ? i + 1 : (random() % 1000 < inkShare * 1000 ? dark : light)(random);
        mat.data[i] = static_cast<uint8_t>(std::clamp(std::lround(v), 1L, 253L));
    }
    return mat;
}

// The best and the second-best between-class variance over all thresholds,
// in long double: how clearly the zone's threshold stands out.
double RelativeMargin(const cv::Mat& mat)
{
    long double counts[256] = {};
    for (int i = 0; i < mat.rows * mat.cols; ++i)
        counts[mat.data[i]] += 1;
    long double total = 0, moment = 0;
    for (int i = 0; i < 256; ++i) {
        total += counts[i];
        moment += i * counts[i];
    }
    long double best = 0, second = 0, w = 0, m = 0;
    for (int t = 0; t < 255; ++t) {
        w += counts[t];
        m += t * counts[t];
        if (w == 0 || w == total)
            continue;
        const long double mu0 = m / w, mu1 = (moment - m) / (total - w);
        const long double sigma = w * (total - w) * (mu0 - mu1) * (mu0 - mu1);
        if (sigma > best) {
            second = best;
            best = sigma;
        } else if (sigma > second) {
            second = sigma;
        }
    }
    return static_cast<double>((best - second) / best);
}

TEST(GreyOtsuLevels, EqualOpenCvOtsuOnBimodalZones)
{
    Random random(5001);
    for (int round = 0; round < 12; ++round) {
        const int width = RandomInt(random, 40, 90), height = RandomInt(random, 30, 60);
        const cv::Mat mat = BimodalZone(random, width, height);
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_GT(RelativeMargin(mat), 1e-9) << "the fixture's best threshold must stand out";
        cv::Mat opencv;
        const int t = static_cast<int>(cv::threshold(mat, opencv, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU));

        DibPtr grey = MakeDib(width, height, 8);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetPixel(*grey, x, y, mat.at<uint8_t>(y, x));
        const Bmp<unsigned char> view(grey.get());
        int level = -1;
        ASSERT_TRUE(GreyOtsuLevels(&level, view, 2, false));
        EXPECT_EQ(level, t);

        // OpenCV blackens v <= t, the band v < t: they differ only at t.
        DibPtr bw = MakeDib(width, height, 1);
        ASSERT_TRUE(GreyOtsuBinarize(Bmp<BitPixel>(bw.get()), view, 2, 0, 0, false, false));
        int differing = 0, atLevel = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool white = GetPixel(*bw, x, y) != 0, cvWhite = opencv.at<uint8_t>(y, x) == 255;
                const bool onLevel = mat.at<uint8_t>(y, x) == t;
                atLevel += onLevel;
                differing += white != cvWhite;
                if (white != cvWhite) {
                    EXPECT_TRUE(onLevel) << "pixel " << x << ", " << y;
                }
            }
        EXPECT_EQ(differing, atLevel);
    }
}

} // namespace
