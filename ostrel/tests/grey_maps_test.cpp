// Gradient maps, the texture map, window extremes and the steepest walk:
// the step edge on the doubled grid, the plain map against OpenCV's central
// differences, the walk's order of neighbours, and the windows against
// OpenCV's erosion and dilation.

#include "analysis/gradient_map.h"
#include "analysis/grey_texture.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

using namespace ostrel_testing;

DibPtr Doubled(DibInfo* in)
{
    DibPtr map = MakeDib(2 * in->Width() + 1, 2 * in->Height() + 1, 8);
    EXPECT_TRUE(GreyGradientMap(Bmp<unsigned char>(map.get()), Bmp<unsigned char>(in), true));
    return map;
}

// 0 left of column 4, 255 from it on: cracks and corners between columns 3
// and 4 are 255; the pixels of both columns and the horizontal cracks
// above them 128 (127.5 rounded up); everything else 0.
TEST(GradientMap, StepEdgeOnTheDoubledGrid)
{
    DibPtr in = GreyFromLevels(8, 5, [](int x, int) { return x < 4 ? 0 : 255; });
    DibPtr map = Doubled(in.get());
    for (int gy = 0; gy <= 10; ++gy)
        for (int gx = 0; gx <= 16; ++gx) {
            uint32_t want = 0;
            if (gx == 8)
                want = 255; // vertical cracks and corners left of column 4
            else if (gx == 7 || gx == 9)
                want = 128; // pixels (odd rows) and horizontal cracks (even rows) of columns 3 and 4
            ASSERT_EQ(GetPixel(*map, gx, gy), want) << gx << "," << gy;
        }
}

TEST(GradientMap, BorderCellsRepeatTheEdge)
{
    DibPtr in = GreyFromLevels(3, 3, [](int x, int y) { return 10 * x + 40 * y; });
    DibPtr map = Doubled(in.get());
    EXPECT_EQ(GetPixel(*map, 0, 0), 0u); // the top-left corner compares the pixel with itself
    // Cell (1, 0): the crack left of pixel (0, 0), nothing across it and
    // (40 - 0) / 2 along it.
    EXPECT_EQ(GetPixel(*map, 0, 1), 20u);
}

TEST(GradientMap, UniformAndOnePixelWideImagesAndEqualChannels)
{
    Random random(11);
    for (const auto& [w, h] : {std::pair{1, 6}, std::pair{6, 1}, std::pair{5, 4}}) {
        DibPtr grey = RandomDib(random, w, h, 8, false);
        DibPtr rgb = MakeDib(w, h, 24);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                SetPixel(*rgb, x, y, GetPixel(*grey, x, y) * 0x010101u);
        for (const bool doubled : {false, true}) {
            const int mw = doubled ? 2 * w + 1 : w, mh = doubled ? 2 * h + 1 : h;
            DibPtr a = MakeDib(mw, mh, 8), b = MakeDib(mw, mh, 8);
            ASSERT_TRUE(GreyGradientMap(Bmp<unsigned char>(a.get()), Bmp<unsigned char>(grey.get()), doubled));
            ASSERT_TRUE(RgbGradientMap(Bmp<unsigned char>(b.get()), Bmp<Rgb<unsigned char>>(rgb.get()), doubled));
            EXPECT_TRUE(SamePixels(MatOfDib(*a), *b)) << w << "x" << h << " doubled " << doubled;
        }
    }
    DibPtr flat = GreyFromLevels(6, 4, [](int, int) { return 77; });
    DibPtr map = Doubled(flat.get());
    EXPECT_EQ(cv::countNonZero(MatOfDib(*map)), 0);
}

TEST(GradientMap, PlainMapIsOpenCvsCentralDifferences)
{
    Random random(5);
    DibPtr in = RandomDib(random, 41, 23, 8, true);
    DibPtr map = MakeDib(41, 23, 8);
    ASSERT_TRUE(GreyGradientMap(Bmp<unsigned char>(map.get()), Bmp<unsigned char>(in.get()), false));
    cv::Mat dx, dy;
    cv::Sobel(MatOfDib(*in), dx, CV_64F, 1, 0, 1, 1, 0, cv::BORDER_REPLICATE);
    cv::Sobel(MatOfDib(*in), dy, CV_64F, 0, 1, 1, 1, 0, cv::BORDER_REPLICATE);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 41; ++x) {
            const double s = (dx.at<double>(y, x) * dx.at<double>(y, x) + dy.at<double>(y, x) * dy.at<double>(y, x)) / 4;
            ASSERT_EQ(GetPixel(*map, x, y), static_cast<uint32_t>(std::min(255.0, std::floor(std::sqrt(s) + 0.5))));
        }
}

TEST(GradientMap, RefusesATargetOfTheOtherGeometry)
{
    DibPtr in = MakeDib(4, 3, 8);
    DibPtr big = MakeDib(9, 7, 8), small = MakeDib(4, 3, 8);
    SetPixel(*big, 0, 0, 9);
    EXPECT_FALSE(GreyGradientMap(Bmp<unsigned char>(big.get()), Bmp<unsigned char>(in.get()), false));
    EXPECT_FALSE(GreyGradientMap(Bmp<unsigned char>(small.get()), Bmp<unsigned char>(in.get()), true));
    EXPECT_EQ(GetPixel(*big, 0, 0), 9u);
}

TEST(GreyTextureMap, UniformImageAndTheSingleInnerColumn)
{
    // W = 2r + 1: one inner column, the rest copies of the source.
    DibPtr in = GreyFromLevels(5, 9, [](int x, int y) { return x == 2 && y == 4 ? 10 : 200; });
    DibPtr target = MakeDib(5, 9, 8), work = MakeDib(5, 9, 8);
    ASSERT_TRUE(GreyTextureMap(Bmp<unsigned char>(target.get()), Bmp<unsigned char>(work.get()),
                               Bmp<unsigned char>(in.get()), 2));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inner = x == 2 && y >= 2 && y < 7;
            if (!inner) {
                ASSERT_EQ(GetPixel(*target, x, y), GetPixel(*in, x, y));
                ASSERT_EQ(GetPixel(*work, x, y), GetPixel(*in, x, y));
            }
        }
    // The dark pixel differs by 190 both ways, and rows 2 and 6 differ from
    // it along the column: those are 255 - 190, and the window minimum of
    // the work map (65 at the dark pixel) keeps them there; rows 3 and 5
    // see no difference at distance 2.
    EXPECT_EQ(GetPixel(*work, 2, 4), 65u);
    EXPECT_EQ(GetPixel(*work, 2, 2), 255u);
    const uint32_t column[5] = {65, 255, 65, 255, 65};
    for (int y = 2; y < 7; ++y)
        EXPECT_EQ(GetPixel(*target, 2, y), column[y - 2]) << y;

    DibPtr flat = GreyFromLevels(7, 7, [](int, int) { return 50; });
    DibPtr t7 = MakeDib(7, 7, 8), w7 = MakeDib(7, 7, 8);
    ASSERT_TRUE(GreyTextureMap(Bmp<unsigned char>(t7.get()), Bmp<unsigned char>(w7.get()),
                               Bmp<unsigned char>(flat.get()), 1));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(GetPixel(*t7, x, y), x == 0 || y == 0 || x == 6 || y == 6 ? 50u : 255u);
}

TEST(GreyTextureMap, Refusals)
{
    DibPtr a = MakeDib(5, 5, 8), b = MakeDib(5, 5, 8), c = MakeDib(5, 4, 8);
    SetPixel(*a, 0, 0, 3);
    const Bmp<unsigned char> va(a.get()), vb(b.get()), vc(c.get());
    EXPECT_FALSE(GreyTextureMap(va, vb, vb, 0));
    EXPECT_FALSE(GreyTextureMap(va, vb, vb, 3)); // 5 < 2 * 3 + 1
    EXPECT_FALSE(GreyTextureMap(va, vb, vc, 1));
    EXPECT_FALSE(GreyWindowMinMax(va, vc, 1, true));
    EXPECT_FALSE(GreyWindowMinMax(va, vb, -1, true));
    EXPECT_EQ(GetPixel(*a, 0, 0), 3u);
}

TEST(GreyWindowMinMax, InnerPixelsAreOpenCvsErosionAndDilation)
{
    Random random(9);
    DibPtr in = RandomDib(random, 30, 17, 8, false);
    for (const bool maximum : {false, true}) {
        DibPtr out = MakeDib(30, 17, 8);
        ASSERT_TRUE(GreyWindowMinMax(Bmp<unsigned char>(out.get()), Bmp<unsigned char>(in.get()), 2, maximum));
        cv::Mat want;
        const cv::Mat kernel = cv::Mat::ones(5, 5, CV_8U);
        if (maximum)
            cv::dilate(MatOfDib(*in), want, kernel);
        else
            cv::erode(MatOfDib(*in), want, kernel);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 30; ++x) {
                const bool strip = x < 2 || y < 2 || x >= 28 || y >= 15;
                ASSERT_EQ(GetPixel(*out, x, y), strip ? 255u : want.at<uchar>(y, x)) << x << "," << y;
            }
    }
}

TEST(GreySteepestWalk, EndsWhereNoNeighbourIsSteeper)
{
    struct Case {
        const char* name;
        int (*level)(int x, int y);
        tagPoint32 start;
        bool ascent;
        tagPoint32 end;
    } cases[] = {
        {"plateau", [](int, int) { return 9; }, {3, 3}, false, {3, 3}},
        {"on the border, nothing read", [](int x, int) { return x; }, {0, 3}, false, {0, 3}},
        {"outside the image", [](int x, int) { return x; }, {-40, 99}, true, {-40, 99}},
        // Up and left equally low: up comes first.
        {"tie goes up", [](int x, int y) { return (x == 3 && y == 2) || (x == 2 && y == 3) ? 1 : 9; }, {3, 3}, false, {3, 2}},
        {"descends a cone", [](int x, int y) { return 10 * (std::abs(x - 2) + std::abs(y - 5)); }, {5, 1}, false, {2, 5}},
        {"stops at the outer ring", [](int x, int) { return x; }, {4, 3}, false, {0, 3}},
        {"ascends", [](int x, int y) { return x + y; }, {2, 2}, true, {6, 6}},
    };
    for (const Case& c : cases) {
        DibPtr in = GreyFromLevels(8, 7, c.level);
        tagPoint32 end{-1, -1};
        EXPECT_TRUE(GreySteepestWalk(Bmp<unsigned char>(in.get()), c.start, c.ascent, &end));
        const int x = end.x, y = end.y, wantX = c.end.x, wantY = c.end.y; // packed members
        EXPECT_EQ(x, wantX) << c.name;
        EXPECT_EQ(y, wantY) << c.name;
    }
}

} // namespace
