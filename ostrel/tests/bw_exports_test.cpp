// The black-and-white morphology exports: grid sizes and resolutions,
// distance levels against OpenCV's L1 distance transform, erosion and
// dilation against OpenCV's cross-shaped morphology, the skeleton of a
// bar, speck cleaning in place, and component removal on the A4 truth page
// against OpenCV's connected components.

#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"
#include "truth_page.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

using namespace ostrel_testing;

// Owns a bitmap that an export returned as a raw pointer and releases it with DibFree at the end
// of the scope, so a failed ASSERT, which returns early, still frees it. It can be copied, and a
// copy would free the same bitmap twice, so keep one owner for each pointer.
struct Freed {
    DibInfo* dib = nullptr;
    ~Freed() { DibFree(dib); }
};

// 1 where the bitmap is black, framed by `pad` white pixels.
cv::Mat BlackMask(const DibInfo& dib, int pad = 0)
{
    // The mask starts as all zeros, so the frame counts as white and only the inner part is
    // filled. The comparison stores 1 for black, which makes black the foreground for OpenCV's
    // distance, erosion and component calls.
    cv::Mat mask(dib.Height() + 2 * pad, dib.Width() + 2 * pad, CV_8U, cv::Scalar(0));
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            mask.at<uint8_t>(y + pad, x + pad) = GetPixel(dib, x, y) == 0;
    return mask;
}

// A crop of the truth page's text, bottom-up as the library makes them.
DibPtr PageCrop(int x0, int y0, int w, int h)
{
    // Nothing clips the crop, so the caller must keep x0 + w and y0 + h within the page.
    const DibInfo& truth = TruthPage();
    DibPtr crop = MakeDib(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixel(*crop, x, y, GetPixel(truth, x0 + x, y0 + y));
    return crop;
}

TEST(BwExports, GridSizesAndResolutions)
{
    // The input has different resolutions in x and y, so a mix-up of the two would show in the
    // grid.
    DibPtr in = MakeDib(30, 20, 1, 3000, 4000);
    // Both corners belong to the zone: 12 - 3 + 1 = 10 columns and 6 - 2 + 1 = 5 rows.
    tagRect32 zone{3, 2, 12, 6}; // 10 x 5
    Freed grid{DibDistanceTransform(in.get(), &zone, 0)};
    ASSERT_NE(grid.dib, nullptr);
    // The grid has a cell for each pixel and one between and around them, 2n + 1 in each
    // direction: 2 * 10 + 1 = 21 and 2 * 5 + 1 = 11. The resolution doubles with it.
    EXPECT_EQ(grid.dib->Width(), 21);
    EXPECT_EQ(grid.dib->Height(), 11);
    EXPECT_EQ(grid.dib->XPelsPerMeter(), 6000);
    EXPECT_EQ(grid.dib->YPelsPerMeter(), 8000);
    // Squeezing undoes the doubling: (21 - 1) / 2 = 10 columns and (11 - 1) / 2 = 5 rows, with the
    // resolution back at 3000.
    Freed squeezed{DibSqueeze(grid.dib)};
    ASSERT_NE(squeezed.dib, nullptr);
    EXPECT_EQ(squeezed.dib->Width(), 10);
    EXPECT_EQ(squeezed.dib->Height(), 5);
    EXPECT_EQ(squeezed.dib->XPelsPerMeter(), 3000);
    // A zone of offset + width below 8 is refused; so are other depths.
    tagRect32 narrow{0, 0, 6, 3};
    // Columns 0 to 6 at offset 0 give 0 + 7 = 7, one short of the limit; the first zone had 3 + 10
    // = 13.
    EXPECT_EQ(DibDistanceTransform(in.get(), &narrow, 0), nullptr);
    DibPtr grey = MakeDib(30, 20, 8);
    EXPECT_EQ(DibDistanceTransform(grey.get(), nullptr, 0), nullptr);
    // Squeezing and both skeleton calls work on the grid, not on the page, so a 1-bit bitmap is
    // the wrong depth for them.
    EXPECT_EQ(DibSqueeze(in.get()), nullptr);
    EXPECT_EQ(DibSkelet(in.get(), 0), nullptr);
    EXPECT_EQ(DibSkeletWeak(in.get(), 0), nullptr);
    EXPECT_EQ(DibDistanceTransform(nullptr, nullptr, 0), nullptr);
}

// A black pixel at L1 distance d from the nearest white one lies 2d - 1
// grid steps from the nearest white cell, so its level is 129 - 2d.
TEST(BwExports, BlackLevelsFollowOpenCvsL1Distance)
{
    const DibPtr crop = PageCrop(300, 400, 500, 300);
    // The levels are read after squeezing, which brings the doubled grid back to one value for
    // each pixel of the crop.
    Freed grid{DibDistanceTransform(crop.get(), nullptr, 0)};
    ASSERT_NE(grid.dib, nullptr);
    Freed levels{DibSqueeze(grid.dib)};
    ASSERT_NE(levels.dib, nullptr);
    cv::Mat distance;
    // OpenCV measures from each nonzero pixel to the nearest zero one, so black must be 1. The
    // frame of one white pixel makes the outside count as white: a black pixel on the crop's edge
    // has distance 1.
    cv::distanceTransform(BlackMask(*crop, 1), distance, cv::DIST_L1, 3, CV_32F);
    int black = 0;
    for (int y = 0; y < crop->Height(); ++y)
        for (int x = 0; x < crop->Width(); ++x) {
            if (GetPixel(*crop, x, y) != 0)
                continue;
            ++black;
            // The frame shifts the mask by one, hence y + 1 and x + 1. L1 distances are whole
            // numbers, so the cast loses nothing.
            const int d = static_cast<int>(distance.at<float>(y + 1, x + 1));
            // A black pixel next to white has d = 1 and level 127; d = 64 gives 1. From d = 65 on
            // the formula is negative and the level stays at 0.
            ASSERT_EQ(GetPixel(*levels.dib, x, y), static_cast<uint32_t>(std::max(0, 129 - 2 * d)))
                << x << ", " << y;
        }
    // Guards against a crop that is nearly all white, on which the loop would pass without
    // checking much.
    EXPECT_GT(black, 1000);
}

TEST(BwExports, ErodeDilateAgainstOpenCv)
{
    const DibPtr crop = PageCrop(300, 400, 400, 200);
    const cv::Mat cross = cv::getStructuringElement(cv::MORPH_CROSS, {3, 3});
    cv::Mat eroded, dilated;
    // OpenCV's default border never erodes from outside the image, so without the frame black
    // pixels on the crop's edge would survive here.
    cv::erode(BlackMask(*crop, 1), eroded, cross); // white beyond the page
    cv::dilate(BlackMask(*crop, 1), dilated, cross);
    // The argument d moves the threshold on the distance levels: 0 takes one layer of black off, 1
    // adds one layer, and -127 leaves no black at all.
    struct Case {
        int d;
        const cv::Mat* expected; // null: every pixel white
    } cases[] = {{0, &eroded}, {1, &dilated}, {-127, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        // A null output asks the export to create the bitmap, which then belongs to the caller;
        // `made` takes it over.
        DibInfo* out = nullptr;
        ASSERT_TRUE(DibErodeDilate(out, crop.get(), c.d, nullptr));
        Freed made{out};
        // Cuts the one-pixel frame off the OpenCV result, so that it lines up with the export's
        // output, which has the crop's size.
        const cv::Rect inside(1, 1, crop->Width(), crop->Height());
        const cv::Mat got = BlackMask(*out);
        const cv::Mat none = cv::Mat::zeros(got.size(), CV_8U);
        EXPECT_EQ(cv::countNonZero(got != (c.expected ? (*c.expected)(inside) : none)), 0);
    }
    // d = 32 thresholds at 255: black wherever a pixel lies within reach.
    DibPtr dot = MakeDib(200, 3, 1);
    // Only column 0 is black, over all three rows, so the distance of a white pixel is simply its
    // x. The 200 columns leave room beyond the reach of 63.
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 3; ++y)
            SetPixel(*dot, x, y, x != 0);
    DibInfo* out = nullptr;
    ASSERT_TRUE(DibErodeDilate(out, dot.get(), 32, nullptr));
    Freed wide{out};
    EXPECT_EQ(GetPixel(*out, 63, 1), 0u) << "level 128 + 2 * 63 - 1 = 253";
    EXPECT_EQ(GetPixel(*out, 64, 1), 1u) << "level 255 is not below 255";
    // Back to null so that the last check can show that refused calls create nothing; `wide` still
    // owns the earlier bitmap. With 32 and -127 accepted above, 33 and -128 are the first values
    // outside the range.
    out = nullptr;
    EXPECT_FALSE(DibErodeDilate(out, dot.get(), 33, nullptr));
    EXPECT_FALSE(DibErodeDilate(out, dot.get(), -128, nullptr));
    EXPECT_EQ(out, nullptr);
}

TEST(BwExports, ErodeDilateIntoAZoneOfAnOutput)
{
    // The input is stored top-down and the output bottom-up, so the call must handle two row
    // orders at once.
    DibPtr in = MakeDib(40, -10, 1); // black
    // A new bitmap starts as zeros, which is black. The pixels outside the zone must keep that 0,
    // while -127 turns those inside white.
    DibPtr target = MakeDib(40, 10, 1);
    tagRect32 zone{9, 2, 30, 7};
    DibInfo* out = target.get();
    ASSERT_TRUE(DibErodeDilate(out, in.get(), -127, &zone));
    // The output passed in is written in place; a pointer to a new bitmap would leave `target`
    // unowned by the caller's variable.
    EXPECT_EQ(out, target.get());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(GetPixel(*target, x, y), (x >= 9 && x <= 30 && y >= 2 && y <= 7) ? 1u : 0u) << x << ", " << y;
    // On 20 columns the zone 9 to 30 ends at 19, so 11 columns are left against 22 in the input.
    // The sizes differ and the call is refused.
    DibPtr small = MakeDib(20, 10, 1);
    out = small.get();
    EXPECT_FALSE(DibErodeDilate(out, in.get(), 0, &zone)); // its zone is cut to 11 columns
}

TEST(BwExports, SkeletonOfABarIsItsCentreLine)
{
    DibPtr bar = MakeDib(80, 30, 1);
    // The bar covers rows 10 to 18, an odd height of 9, so it has a single middle row: 14.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            SetPixel(*bar, x, y, !(y >= 10 && y <= 18 && x >= 5 && x <= 70));
    DibInfo* out = nullptr;
    ASSERT_TRUE(DibSkeletize(out, bar.get(), nullptr, 0));
    Freed skeleton{out};
    ASSERT_EQ(out->Width(), 80);
    // The check stays 15 columns away from both ends of the bar (5 and 70), so it says nothing
    // about the form of the skeleton there.
    for (int x = 20; x <= 55; ++x)
        for (int y = 0; y < 30; ++y)
            ASSERT_EQ(GetPixel(*out, x, y), y == 14 ? 0u : 1u) << x << ", " << y;
    // `full` takes the skeleton's bit (x, y) as it stands.
    Freed grid{DibDistanceTransform(bar.get(), nullptr, 0)};
    // The same grid and skeleton steps, called one by one, give the reference. The loop below
    // compares equal coordinates without halving them, so it covers only the first 80 x 30 cells
    // of the doubled grid.
    Freed cells{static_cast<DibInfo*>(DibSkelet(grid.dib, 0))};
    DibInfo* raw = nullptr;
    ASSERT_TRUE(DibSkeletize(raw, bar.get(), nullptr, 1));
    Freed rawFreed{raw};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(GetPixel(*raw, x, y), GetPixel(*cells.dib, x, y));
}

TEST(BwExports, CleanPimplesInPlaceAndApart)
{
    Random random(7);
    DibPtr in = RandomDib(random, 50, 20, 1, false);
    DibPtr apart = MakeDib(50, 20, 1);
    // The run into a separate output has to come first, because the next call overwrites its own
    // input.
    ASSERT_TRUE(DibCleanPimples(apart.get(), in.get()));
    ASSERT_TRUE(DibCleanPimples(in.get(), in.get()));
    EXPECT_TRUE(SamePixels(*in, *apart));
    // One row more than the input, so only the size is at fault.
    DibPtr other = MakeDib(50, 21, 1);
    EXPECT_FALSE(DibCleanPimples(other.get(), in.get()));
    EXPECT_FALSE(DibCleanPimples(nullptr, in.get()));
}

TEST(BwExports, MorphCommonRowOrderAndUnknownMethods)
{
    Random random(9);
    DibPtr in = RandomDib(random, 30, 12, 1, false);
    tagRect32 zone{4, 3, 20, 9};
    // Method -1 filters nothing: it copies the zone and reverses the stored row order. The picture
    // is unchanged, as GetPixel addresses rows by their place in the picture in both orders.
    Freed flipped{DibMorphCommon(in.get(), -1, 0, 0, 0, &zone)};
    ASSERT_NE(flipped.dib, nullptr);
    EXPECT_TRUE(flipped.dib->TopDown());
    // The zone runs from 4 to 20 and from 3 to 9, which is 17 columns by 7 rows.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 17; ++x)
            ASSERT_EQ(GetPixel(*flipped.dib, x, y), GetPixel(*in, 4 + x, 3 + y));
    DibPtr topDown = RandomDib(random, 30, 12, 1, true);
    Freed back{DibMorphCommon(topDown.get(), -1, 0, 0, 0, nullptr)};
    ASSERT_NE(back.dib, nullptr);
    EXPECT_FALSE(back.dib->TopDown());
    EXPECT_TRUE(SamePixels(*back.dib, *topDown));
    EXPECT_EQ(DibMorphCommon(in.get(), 4, 0, 0, 0, nullptr), nullptr);
    EXPECT_EQ(DibMorphCommon(in.get(), -2, 0, 0, 0, nullptr), nullptr);
    // The left edge lies right of the right edge; such a zone is refused, not put in order.
    tagRect32 reversed{20, 3, 4, 9};
    EXPECT_EQ(DibMorphCommon(in.get(), 0, 4, 0, 0, &reversed), nullptr);
}

TEST(BwExports, MorphCommonDensityAndThinBlack)
{
    // Left: a checkerboard, whose single pixels the height rule removes
    // first; right: a solid block that stays.
    DibPtr in = MakeDib(64, 32, 1);
    // Black falls where x + y is even, so (10, 10), which is checked below, is black in the input
    // and its 1 shows that it was removed.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            SetPixel(*in, x, y, x < 32 ? (x + y) % 2 : !(x >= 40 && x < 60 && y >= 4 && y < 28));
    Freed dense{DibMorphCommon(in.get(), 2, 8, 8, 50, nullptr)};
    ASSERT_NE(dense.dib, nullptr);
    EXPECT_EQ(GetPixel(*dense.dib, 10, 10), 1u);
    EXPECT_EQ(GetPixel(*dense.dib, 50, 16), 0u);

    // Method 3: a speck is whitened, a vertical line 1 pixel wide is not.
    DibPtr page = MakeDib(64, 32, 1);
    // The line fills rows 5 to 27 of column 40, 23 pixels high; the speck is a single pixel.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            SetPixel(*page, x, y, !((x == 10 && y == 10) || (x == 40 && y >= 5 && y < 28)));
    Freed thin{DibMorphCommon(page.get(), 3, 2, 2, 0, nullptr)};
    ASSERT_NE(thin.dib, nullptr);
    EXPECT_EQ(GetPixel(*thin.dib, 10, 10), 1u);
    EXPECT_EQ(GetPixel(*thin.dib, 40, 16), 0u);
    // Columns 0 to 59 are 60 wide. Method 3 refuses this zone although it takes the whole page of
    // 64 columns.
    tagRect32 odd{0, 0, 59, 31};
    EXPECT_EQ(DibMorphCommon(page.get(), 3, 2, 2, 0, &odd), nullptr);
}

// The truth page with a 2 x 2 speck every 97 pixels and a black frame of
// 3 pixels all round the page.
DibPtr SpeckledFramedPage()
{
    // The truth page is shared by the tests, so the marks go on a clone.
    DibPtr page = CloneDib(TruthPage());
    const int w = page->Width(), h = page->Height();
    // The step of 97 is 12 bytes and 1 bit, so neighbouring specks sit at successive bit offsets.
    // A speck may touch the print and join it, which is why the tests take their expectation from
    // labelled components, not from the speck positions.
    for (int y = 100; y + 1 < h - 100; y += 97)
        for (int x = 100; x + 1 < w - 100; x += 97)
            for (int k = 0; k < 4; ++k)
                SetPixel(*page, x + k % 2, y + k / 2, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3)
                SetPixel(*page, x, y, 0);
    return page;
}

// The page with every component whose label `removed` flags turned white.
cv::Mat Without(const cv::Mat& black, const cv::Mat& labels, const std::vector<bool>& removed)
{
    // `removed` needs an entry for every label, the background's 0 included. Flagging 0 would
    // change nothing, since those pixels are 0 already.
    cv::Mat kept = black.clone();
    for (int y = 0; y < black.rows; ++y)
        for (int x = 0; x < black.cols; ++x)
            if (removed[static_cast<size_t>(labels.at<int>(y, x))])
                kept.at<uint8_t>(y, x) = 0;
    return kept;
}

TEST(BwExports, MorphCommonRemovesOpenCvsSmallComponents)
{
    const DibPtr page = SpeckledFramedPage();
    const cv::Mat black = BlackMask(*page);
    cv::Mat labels, stats, centroids;
    // Connectivity 4 matters: pixels that touch only at a corner are separate components. CV_32S
    // is what lets the labels be read as int.
    const int count = cv::connectedComponentsWithStats(black, labels, stats, centroids, 4, CV_32S);
    std::vector<bool> removed(static_cast<size_t>(count), false);
    // Starts at 1 because label 0 is the background. With a third argument of 0 the second is a
    // limit on the pixel count, so a 2 x 2 speck standing alone has area 4 and just goes.
    for (int k = 1; k < count; ++k)
        removed[static_cast<size_t>(k)] = stats.at<int>(k, cv::CC_STAT_AREA) <= 4;
    Freed result{DibMorphCommon(page.get(), 0, 4, 0, 0, nullptr)};
    ASSERT_NE(result.dib, nullptr);
    EXPECT_EQ(cv::countNonZero(BlackMask(*result.dib) != Without(black, labels, removed)), 0);
}

// Height map by OpenCV's components, the square maximum by its dilation,
// the first and last 30 values of each row (then column) kept as they are.
TEST(BwExports, MorphCommonPreservedHeightOnTheFramedPage)
{
    // With a radius above 0 the limit is compared with heights, no longer with pixel counts: a
    // component goes if no neighbour within r rows and columns is higher than maxN.
    const int r = 30, maxN = 10;
    const DibPtr page = SpeckledFramedPage();
    const cv::Mat black = BlackMask(*page);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(black, labels, stats, centroids, 4, CV_32S);
    cv::Mat heights(black.size(), CV_8U, cv::Scalar(0));
    // Each black pixel gets the height of its whole component, capped at 255 to fit a byte; the
    // frame, as high as the page, gets 255. White stays 0 and cannot raise a maximum.
    for (int y = 0; y < black.rows; ++y)
        for (int x = 0; x < black.cols; ++x)
            if (const int k = labels.at<int>(y, x); k > 0)
                heights.at<uint8_t>(y, x) =
                    static_cast<uint8_t>(std::min(stats.at<int>(k, cv::CC_STAT_HEIGHT), 255));
    cv::Mat across, map = heights.clone();
    cv::dilate(heights, across, cv::getStructuringElement(cv::MORPH_RECT, {2 * r + 1, 1}));
    // Only columns r to cols - r - 1 take the maximum; the outer 30 on each side keep their own
    // height, so the frame does not protect specks through them.
    across.colRange(r, black.cols - r).copyTo(map.colRange(r, black.cols - r));
    cv::Mat down;
    // The column pass must read `map`, the outcome of the row pass. Together they give the maximum
    // over a square of 61 x 61.
    cv::dilate(map, down, cv::getStructuringElement(cv::MORPH_RECT, {1, 2 * r + 1}));
    down.rowRange(r, black.rows - r).copyTo(map.rowRange(r, black.rows - r));
    std::vector<bool> removed(static_cast<size_t>(count), false);
    // One pixel at or below the limit condemns the whole component. A component higher than 10 is
    // never flagged, since the map is at least its own height at each of its pixels.
    for (int y = 0; y < black.rows; ++y)
        for (int x = 0; x < black.cols; ++x)
            if (const int k = labels.at<int>(y, x); k > 0 && map.at<uint8_t>(y, x) <= maxN)
                removed[static_cast<size_t>(k)] = true;
    Freed result{DibMorphCommon(page.get(), 0, maxN, r, 0, nullptr)};
    ASSERT_NE(result.dib, nullptr);
    const cv::Mat expected = Without(black, labels, removed);
    EXPECT_EQ(cv::countNonZero(BlackMask(*result.dib) != expected), 0);
    EXPECT_EQ(GetPixel(*result.dib, 1, page->Height() / 2), 0u) << "the frame stays";
    // Guards against a page on which nothing was to be removed and the comparison would prove
    // little.
    EXPECT_GT(std::count(removed.begin(), removed.end(), true), 10);
}

} // namespace
