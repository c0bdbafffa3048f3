// Block smoothing with its running median and summed grids: the median's
// replacement order, the grids' rectangle means, and the smoothing's frame,
// flat blocks and modes against OpenCV's box sums and 3 x 3 median.

#include "analysis/block_smooth.h"
#include "analysis/block_stat.h"
#include "analysis/median_window9.h"
#include "analysis/packed_paths.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"
#include "twins.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace ostrel_testing;

TEST(MedianWindow9, ReplacesTheOldestValueFirst)
{
    MedianWindow9 window;
    const int values[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    window.Init(values);
    EXPECT_EQ(window.Median(), 5);
    EXPECT_EQ(window.pairs[window.pos[0]].value, 9); // id 0 carries the first value
    window.Replace(100);                              // overwrites 9
    EXPECT_EQ(window.Median(), 5);
    window.Replace(0); // overwrites 8
    EXPECT_EQ(window.Median(), 4);
    for (int k = 0; k < 7; ++k)
        window.Replace(50);
    EXPECT_EQ(window.cursor, 0);
    EXPECT_EQ(window.Median(), 50); // 100, 0 and seven 50s
}

TEST(MedianWindow9, StaysSortedAndMatchesASortUnderRandomPushes)
{
    Random random(7);
    MedianWindow9 window;
    int live[9];
    for (int& v : live)
        v = RandomInt(random, 0, 20);
    window.Init(live);
    for (int step = 0; step < 300; ++step) {
        const int a = RandomInt(random, 0, 20), b = RandomInt(random, 0, 20), c = RandomInt(random, 0, 20);
        const int first = window.cursor;
        window.PushColumn(a, b, c);
        live[first] = a;
        live[(first + 1) % 9] = b;
        live[(first + 2) % 9] = c;
        int sorted[9];
        std::copy(live, live + 9, sorted);
        std::sort(sorted, sorted + 9);
        ASSERT_EQ(window.Median(), sorted[4]) << "step " << step;
        for (int i = 0; i < 9; ++i) {
            ASSERT_EQ(window.pos[window.pairs[i].id], i);
            ASSERT_EQ(window.pairs[i].value, live[window.pairs[i].id]);
        }
    }
}

TEST(BlockStatGrid, RectangleMeansAndRefusals)
{
    BlockStatGrid grid;
    ASSERT_TRUE(grid.Create(3, 4));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            grid.Row(i)[j].Add(10 * i + j); // sum v, squares v^2
    grid.Accumulate(BlockStat());
    struct Case {
        int top, left, bottom, right, n, sum, squares;
    } cases[] = {
        {0, 0, 2, 3, 12, (0 + 1 + 2 + 3) * 3 / 12 + 10 * 4 * 3 / 12, -1}, // all: mean 11
        {1, 1, 2, 2, 4, (11 + 12 + 21 + 22) / 4, (121 + 144 + 441 + 484) / 4},
        {2, 3, 2, 3, 1, 23, 529},
        {-1, 0, 1, 1, 0, 0, 0}, // leaves the grid: zeros
        {0, 0, 2, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BlockStat out;
        out.gradient = 77;
        EXPECT_EQ(grid.Sum(c.top, c.left, c.bottom, c.right, &out), c.n);
        EXPECT_EQ(out.Sum(), c.sum);
        if (c.squares >= 0) {
            EXPECT_EQ(out.Squares(), c.squares);
        }
        // The bottom-right cell's own gradient (0 here) comes along; a
        // rectangle that leaves the grid keeps out's.
        EXPECT_EQ(out.gradient, c.n == 0 ? 77u : 0u);
    }
    BlockStat untouched;
    untouched.sum = 5;
    EXPECT_EQ(grid.Sum(2, 1, 1, 1, &untouched), 0); // empty: count 0, out kept
    EXPECT_EQ(untouched.Sum(), 5);
}

// Truncated 5 x 5 means of the whole image, from OpenCV's box sums.
cv::Mat FiveByFiveMeans(const cv::Mat& grey)
{
    cv::Mat sums;
    cv::boxFilter(grey, sums, CV_32S, cv::Size(5, 5), cv::Point(-1, -1), false);
    return sums / 25; // integer division of non-negative sums truncates
}

struct Smoothed {
    DibPtr in;
    DibPtr out;
};

Smoothed Smooth(DibPtr in, int mode)
{
    DibPtr out = MakeDib(in->Width(), in->Height(), 8);
    EXPECT_TRUE(GreyBlockSmooth(Bmp<unsigned char>(in.get()), Bmp<unsigned char>(out.get()), 0, mode));
    return {std::move(in), std::move(out)};
}

TEST(GreyBlockSmooth, UniformImageKeepsItsLevelInsideTheFrame)
{
    for (const int mode : {0, 1, 2, 9}) {
        DibPtr in = MakeDib(22, -19, 8); // processed area 20 x 16
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 22; ++x)
                SetPixel(*in, x, y, 90);
        const Smoothed s = Smooth(std::move(in), mode);
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 22; ++x) {
                const bool inside = x >= 2 && x < 18 && y >= 2 && y < 14;
                ASSERT_EQ(GetPixel(*s.out, x, y), inside ? 90u : 0u) << "mode " << mode << " at " << x << "," << y;
            }
    }
}

TEST(GreyBlockSmooth, ImagesWithoutBlocksStayBlack)
{
    for (const auto& [w, h] : {std::pair{3, 40}, std::pair{40, 3}}) {
        Random random(w);
        const Smoothed s = Smooth(RandomDib(random, w, h, 8, false), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(GetPixel(*s.out, x, y), 0u);
    }
}

// A vertical step edge at column 32 of a 64 x 64 image: the two block
// columns along it (x 28..35) are not flat; in mode 0 they keep the source,
// in mode 1 take the 3 x 3 median, in mode 2 stay 0; every flat block and
// the frame hold the 5 x 5 mean.
TEST(GreyBlockSmooth, StepEdgeByMode)
{
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        DibPtr in = MakeDib(64, 64, 8);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                SetPixel(*in, x, y, x < 32 ? 20 : 220);
        const cv::Mat means = FiveByFiveMeans(MatOfDib(*in));
        cv::Mat medians;
        cv::medianBlur(MatOfDib(*in), medians, 3);
        const Smoothed s = Smooth(std::move(in), mode);
        int edgePixels = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t got = GetPixel(*s.out, x, y);
                const bool frame = x < 4 || y < 4 || x >= 60 || y >= 60;
                if (frame || x < 28 || x > 35) {
                    const bool outer = x < 2 || x > 61 || y < 2 || y > 61;
                    ASSERT_EQ(got, outer ? 0u : uint32_t(means.at<int>(y, x))) << x << "," << y;
                    continue;
                }
                ++edgePixels;
                const uint32_t want = mode == 0 ? GetPixel(*s.in, x, y) : mode == 1 ? medians.at<uchar>(y, x) : 0;
                ASSERT_EQ(got, want) << x << "," << y;
            }
        EXPECT_EQ(edgePixels, 56 * 8);
    }
}

// Noise makes every block non-flat: mode 1 is then the 3 x 3 median of the
// inner area, which the sliding window must keep up to date along a row.
// Noise of three levels makes ties in most windows.
TEST(GreyBlockSmooth, NoisyImageInModeOneIsOpenCvsMedian)
{
    for (const bool threeLevels : {false, true}) {
        Random random(3);
        DibPtr in = RandomDib(random, 64, 37, 8, true);
        if (threeLevels)
            for (int y = 0; y < 37; ++y)
                for (int x = 0; x < 64; ++x)
                    SetPixel(*in, x, y, GetPixel(*in, x, y) % 3 * 127);
        cv::Mat medians;
        cv::medianBlur(MatOfDib(*in), medians, 3);
        const Smoothed s = Smooth(std::move(in), 1);
        for (int y = 4; y < 32; ++y)
            for (int x = 4; x < 60; ++x)
                ASSERT_EQ(GetPixel(*s.out, x, y), medians.at<uchar>(y, x)) << x << "," << y;
        for (int y = 0; y < 37; ++y) // past the last whole block
            ASSERT_EQ(GetPixel(*s.out, 63, y) | GetPixel(*s.out, y % 64, 36), 0u);
    }
}

// Flat levels, ramps, step edges and noisy patches, so that blocks of
// every class meet, on images of every width modulo 4.
DibPtr MixedPage(Random& random, int width, int height, bool topDown)
{
    DibPtr page = RandomDib(random, width, height, 8, topDown);
    const int level = RandomInt(random, 0, 255), slopeX = RandomInt(random, -40, 40);
    const int slopeY = RandomInt(random, -40, 40), edge = RandomInt(random, 0, width);
    tagRect32 patches[3];
    for (tagRect32& patch : patches)
        patch = RandomZone(random, width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int v = level + (slopeX * x + slopeY * y) / 16 + (x < edge ? 0 : 90);
            for (const tagRect32& patch : patches)
                if (x >= patch.left && x <= patch.right && y >= patch.top && y <= patch.bottom)
                    v += RandomInt(random, -60, 60);
            SetPixel(*page, x, y, static_cast<uint32_t>(std::clamp(v, 0, 255)));
        }
    return page;
}

// The row-by-row pass on every packed tier against the plain twin (the
// summed grids and the sliding median window), every mode, on whole bitmaps
// and zones of them, into targets that hold other bytes beforehand.
TEST(GreyBlockSmooth, RowPassWritesWhatThePlainTwinWrites)
{
    Random random(11);
    const std::pair<int, int> sizes[] = {{1, 1},   {3, 40},  {4, 4},   {5, 9},   {12, 12},
                                         {13, 17}, {22, 31}, {64, 64}, {101, 77}, {250, 35}};
    int round = 0;
    for (const auto& [width, height] : sizes)
        for (const int mode : {0, 1, 2, 7}) {
            const bool topDown = ++round % 2 == 0;
            SCOPED_TRACE(testing::Message() << width << " x " << height << ", mode " << mode);
            DibPtr in = MixedPage(random, width + 3, height + 2, topDown);
            tagRect32 zone{RandomInt(random, 0, 3), RandomInt(random, 0, 2), 0, 0};
            zone.right = zone.left + width - 1;
            zone.bottom = zone.top + height - 1;
            Bmp<unsigned char> source(in.get());
            source.SetZone(round % 3 == 0 ? nullptr : &zone);
            DibPtr target = RandomDib(random, width + 5, height + 3, 8, !topDown);
            DibPtr plain = CloneDib(*target);
            {
                const ForcePlainPaths twin;
                ASSERT_TRUE(GreyBlockSmooth(source, Bmp<unsigned char>(plain.get()), 0, mode));
            }
            ExpectTwins(*target, *plain, true, [&](DibInfo& rows) {
                return GreyBlockSmooth(source, Bmp<unsigned char>(&rows), 0, mode);
            });
        }
}

TEST(GreyBlockSmooth, RefusesASmallerTarget)
{
    DibPtr in = MakeDib(8, 8, 8), out = MakeDib(8, 7, 8);
    SetPixel(*out, 3, 3, 1);
    EXPECT_FALSE(GreyBlockSmooth(Bmp<unsigned char>(in.get()), Bmp<unsigned char>(out.get()), 0, 0));
    EXPECT_EQ(GetPixel(*out, 3, 3), 1u);
}

} // namespace
