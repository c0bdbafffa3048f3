// Region labelling against OpenCV's connected components on the A4 truth
// mask and random images, a page-sized region filled without deep calls,
// the expansion of 1-bit rows, chamfer growth and label borders.

#include "analysis/label_fill.h"
#include "analysis/label_maps.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"
#include "truth_page.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace ostrel_testing;

// A 32-bit map of a 1-bit bitmap: 1 for black, 0 for white.
DibPtr BlackOf(const DibInfo& bw)
{
    DibPtr map = MakeDib(bw.Width(), bw.Height(), 32);
    // The first value stands for clear bits and the second for set ones, so black is the clear bit
    // here. EXPECT is used because an ASSERT cannot return from a function with a result.
    EXPECT_TRUE(LabelMapFromBw(Bmp<uint32_t>(map.get()), Bmp<BitPixel>(const_cast<DibInfo*>(&bw)), 1, 0));
    return map;
}

// The rows of a 32-bit map as a matrix, for OpenCV.
cv::Mat MatOfMap(const DibInfo& map)
{
    cv::Mat mat(map.Height(), map.Width(), CV_32S);
    // Rows are copied one at a time through PixelByte, since a bitmap may store them in either
    // order and a single copy could turn the image upside down.
    for (int y = 0; y < map.Height(); ++y)
        std::memcpy(mat.ptr(y), PixelByte(const_cast<DibInfo&>(map), 0, y), 4 * static_cast<size_t>(map.Width()));
    return mat;
}

// Our labels and OpenCV's describe the same partition: same count, and a
// one-to-one correspondence of labels, background to background. Checked
// without an assertion per pixel, which would dominate a page's time.
void ExpectSamePartition(const DibInfo& labels, int count, const cv::Mat& cvLabels, int cvCount)
{
    ASSERT_EQ(count, cvCount - 1); // OpenCV counts the background as label 0
    const cv::Mat ours = MatOfMap(labels);
    // Each table gives the partner of a label, with -1 for a label not met yet. Label 0 is tied to
    // 0 in advance, so background may match background alone.
    std::vector<int> toTheirs(static_cast<size_t>(count) + 1, -1), toOurs(static_cast<size_t>(cvCount), -1);
    toTheirs[0] = toOurs[0] = 0;
    for (int y = 0; y < cvLabels.rows; ++y) {
        const int* a = ours.ptr<int>(y);
        const int* b = cvLabels.ptr<int>(y);
        for (int x = 0; x < cvLabels.cols; ++x) {
            // A label outside 0 to count must not be used as an index. It borrows slot 0 for the
            // reference below, does not write to it, and is then reported as a failure.
            const bool inRange = a[x] >= 0 && a[x] <= count;
            int& there = toTheirs[inRange ? static_cast<size_t>(a[x]) : 0];
            int& here = toOurs[static_cast<size_t>(b[x])];
            if (inRange && there < 0)
                there = b[x];
            if (here < 0)
                here = a[x];
            // Both directions are needed. If we gave label 1 to two of OpenCV's components,
            // toTheirs[1] would hold the first and differ at the second. If we split one
            // component, toOurs would differ.
            if (!inRange || there != b[x] || here != a[x]) {
                ADD_FAILURE() << "at " << x << "," << y << ": ours " << a[x] << ", OpenCV's " << b[x];
                return;
            }
        }
    }
}

// One test per neighbourhood, so that each stays short under the sanitizers.
void ExpectTruthPageComponents(bool eight)
{
    const DibInfo& truth = TruthPage();
    DibPtr values = BlackOf(truth);
    cv::Mat black;
    // OpenCV's connectedComponents wants an 8-bit image, and the values 0 and 1 fit without loss.
    MatOfMap(*values).convertTo(black, CV_8U);
    DibPtr labels = MakeDib(truth.Width(), truth.Height(), 32);
    const int count = LabelComponents(Bmp<uint32_t>(labels.get()), Bmp<uint32_t>(values.get()), eight, false);
    cv::Mat cvLabels;
    const int cvCount = cv::connectedComponents(black, cvLabels, eight ? 8 : 4, CV_32S);
    ExpectSamePartition(*labels, count, cvLabels, cvCount);
}

TEST(LabelComponents, TruthPageHasOpenCvsFourNeighbourComponents)
{
    ExpectTruthPageComponents(false);
}

TEST(LabelComponents, TruthPageHasOpenCvsEightNeighbourComponents)
{
    ExpectTruthPageComponents(true);
}

TEST(LabelComponents, RandomImagesOfSeveralValues)
{
    Random random(21);
    for (int round = 0; round < 6; ++round) {
        const int w = RandomInt(random, 1, 60), h = RandomInt(random, 1, 40);
        // Odd rounds use a positive height and even rounds a negative one, so both row orders are
        // labelled.
        DibPtr values = MakeDib(w, round % 2 ? h : -h, 32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                SetPixel(*values, x, y, static_cast<uint32_t>(RandomInt(random, 0, 2)));
        for (const bool eight : {false, true}) {
            DibPtr labels = MakeDib(w, h, 32);
            const int count =
                LabelComponents(Bmp<uint32_t>(labels.get()), Bmp<uint32_t>(values.get()), eight, false);
            // OpenCV labels one value at a time; the counts add up.
            int cvTotal = 0;
            for (const uint32_t v : {1u, 2u}) {
                cv::Mat mask(h, w, CV_8U), cvLabels;
                // The mask holds 1 where the pixel has the value v and 0 elsewhere, so touching
                // regions of different values are counted apart, as LabelComponents must do.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        mask.at<uchar>(y, x) = GetPixel(*values, x, y) == v;
                cvTotal += cv::connectedComponents(mask, cvLabels, eight ? 8 : 4, CV_32S) - 1;
            }
            ASSERT_EQ(count, cvTotal) << "round " << round << (eight ? " eight" : " four");
            for (int y = 0; y < h; ++y) // neighbours of one value share a label
                for (int x = 0; x + 1 < w; ++x)
                    if (GetPixel(*values, x, y) == GetPixel(*values, x + 1, y) && GetPixel(*values, x, y)) {
                        ASSERT_EQ(GetPixel(*labels, x, y), GetPixel(*labels, x + 1, y));
                    }
        }
    }
}

TEST(LabelComponents, CornerTouchAndKeptLabels)
{
    DibPtr values = MakeDib(2, 2, 32), labels = MakeDib(2, 2, 32);
    SetPixel(*values, 0, 0, 5);
    SetPixel(*values, 1, 1, 5);
    const Bmp<uint32_t> l(labels.get()), v(values.get());
    // The two pixels touch at a corner only: two regions with four neighbours, one with eight. The
    // second call starts over and does not keep the labels of the first.
    EXPECT_EQ(LabelComponents(l, v, false, false), 2);
    EXPECT_EQ(LabelComponents(l, v, true, false), 1);
    EXPECT_EQ(GetPixel(*labels, 1, 1), 1u);
    SetPixel(*labels, 0, 0, 9); // kept: only (1, 1) is labelled anew
    // Pixel (1, 1) still has its label 1 from the call before, so with labels kept there is
    // nothing left to number, and the count of new regions is 0.
    EXPECT_EQ(LabelComponents(l, v, false, true), 0);
    SetPixel(*labels, 1, 1, 0);
    EXPECT_EQ(LabelComponents(l, v, false, true), 1);
    EXPECT_EQ(GetPixel(*labels, 0, 0), 9u);
    DibPtr other = MakeDib(2, 3, 32);
    // The label map is 2 x 3 and the values are 2 x 2. Maps of different sizes are refused with a
    // count of 0.
    EXPECT_EQ(LabelComponents(Bmp<uint32_t>(other.get()), v, false, false), 0);
}

// A one-pixel frame around an A4 page at 300 dpi, and a serpentine that
// turns every other row: regions whose fills would recurse once per pixel
// or per run.
TEST(LabelComponents, PageSizedRegionsFillWithoutDeepCalls)
{
    const int w = 2480, h = 3508;
    DibPtr values = MakeDib(w, h, 32), labels = MakeDib(w, h, 32);
    for (int x = 0; x < w; ++x) {
        SetPixel(*values, x, 0, 1);
        SetPixel(*values, x, h - 1, 1);
    }
    for (int y = 0; y < h; ++y) {
        SetPixel(*values, 0, y, 1);
        SetPixel(*values, w - 1, y, 1);
    }
    // The frame is one closed chain of 2 * (2480 + 3508) - 4 = 11972 pixels, and a fill that
    // called itself once per pixel would go that deep.
    EXPECT_EQ(LabelComponents(Bmp<uint32_t>(labels.get()), Bmp<uint32_t>(values.get()), false, false), 1);
    EXPECT_EQ(GetPixel(*labels, w - 1, h / 2), 1u);
    EXPECT_EQ(GetPixel(*labels, 5, 5), 0u);

    const int sw = 300, sh = 2001;
    DibPtr snake = MakeDib(sw, sh, 32), snakeLabels = MakeDib(sw, sh, 32);
    for (int y = 0; y < sh; y += 2)
        for (int x = 0; x < sw; ++x)
            SetPixel(*snake, x, y, 1);
    // Odd rows hold one linking pixel, at the right end for y = 1, at the left for y = 3, and so
    // on in turn. The 1001 full rows thus form a single path from top to bottom, and the last row
    // must carry the same label.
    for (int y = 1; y < sh; y += 2)
        SetPixel(*snake, (y / 2) % 2 ? 0 : sw - 1, y, 1);
    EXPECT_EQ(LabelComponents(Bmp<uint32_t>(snakeLabels.get()), Bmp<uint32_t>(snake.get()), false, false), 1);
    EXPECT_EQ(GetPixel(*snakeLabels, 0, sh - 1), 1u);
}

TEST(FlowLabelBasins, FlatMapIsOneRegion)
{
    DibPtr flow = MakeDib(9, 4, 32), labels = MakeDib(9, 4, 32);
    // An old label that must disappear, since the call below does not keep labels.
    SetPixel(*labels, 3, 3, 44);
    EXPECT_EQ(FlowLabelBasins(Bmp<uint32_t>(labels.get()), Bmp<uint32_t>(flow.get()), false, false), 1);
    EXPECT_EQ(GetPixel(*labels, 3, 3), 1u);
    EXPECT_EQ(GetPixel(*labels, 8, 0), 1u);
}

TEST(LabelMapFromBw, ExpandsWholeBytesAndZonesOffTheByteGrid)
{
    Random random(8);
    DibPtr bw = RandomDib(random, 29, 5, 1, false);
    // A zone starting at column 0 begins on a byte, and one starting at column 3 begins inside a
    // byte, where whole bytes cannot be expanded directly.
    for (const int left : {0, 3}) {
        Bmp<BitPixel> in(bw.get());
        const tagRect32 zone{left, 1, 28, 4};
        in.SetZone(&zone);
        // The output may be larger than the zone, which is 29 or 26 columns by 4 rows. The zone's
        // first pixel goes to (0, 0), which is why the input is read at an offset of (left, 1)
        // below.
        DibPtr out = MakeDib(29, 5, 32);
        ASSERT_TRUE(LabelMapFromBw(Bmp<uint32_t>(out.get()), in, 0xAAu, 0xBBu));
        for (int y = 0; y < in.Height(); ++y)
            for (int x = 0; x < in.Width(); ++x)
                ASSERT_EQ(GetPixel(*out, x, y), GetPixel(*bw, left + x, 1 + y) ? 0xBBu : 0xAAu) << x << "," << y;
    }
    // Without a zone the input is 29 columns wide, one more than this output has.
    DibPtr small = MakeDib(28, 5, 32);
    EXPECT_FALSE(LabelMapFromBw(Bmp<uint32_t>(small.get()), Bmp<BitPixel>(bw.get()), 1, 0));
}

// Chamfer distance in the 256 / 362 metric between two points.
uint32_t Chamfer(int dx, int dy)
{
    // The signs go first, because the differences are multiplied as unsigned numbers below.
    dx = std::abs(dx);
    dy = std::abs(dy);
    // The shorter side is covered by diagonal steps of 362, close to 256 times the root of 2, and
    // the rest by straight steps of 256. For (3, 1) this gives 2 * 256 + 362 = 874.
    return 256u * static_cast<uint32_t>(std::max(dx, dy) - std::min(dx, dy)) + 362u * std::min(dx, dy);
}

TEST(LabelMapGrow, TwoSeedsShareThePlaneByChamferDistance)
{
    const int w = 31, h = 17;
    DibPtr in = MakeDib(w, h, 32);
    SetPixel(*in, 4, 3, 1);
    SetPixel(*in, 22, 12, 2);
    DibPtr out = MakeDib(w, h, 32);
    ASSERT_TRUE(LabelMapGrow(Bmp<uint32_t>(out.get()), Bmp<uint32_t>(in.get())));
    int decided = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The expected owner of a pixel is worked out directly from both seeds, without any
            // propagation, so it does not depend on the method under test.
            const uint32_t d1 = Chamfer(x - 4, y - 3), d2 = Chamfer(x - 22, y - 12);
            if (d1 == d2)
                continue; // equal distances go to whichever reached first
            ++decided;
            ASSERT_EQ(GetPixel(*out, x, y), d1 < d2 ? 1u : 2u) << x << "," << y;
        }
    // Makes sure that skipping ties has not emptied the test: of the 31 * 17 = 527 pixels, more
    // than 474 must have been compared.
    EXPECT_GT(decided, w * h * 9 / 10);
    // In place, over the input itself.
    ASSERT_TRUE(LabelMapGrow(Bmp<uint32_t>(in.get()), Bmp<uint32_t>(in.get())));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(GetPixel(*in, x, y), GetPixel(*out, x, y));
}

TEST(GreyDrawLabelBorders, OneLabelHasNoBorderTwoHaveOne)
{
    DibPtr labels = MakeDib(6, 4, 32), out = MakeDib(6, 4, 8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            SetPixel(*labels, x, y, 3);
    // With a single label every pixel must get the background value 9, so the edge of the image
    // does not count as a border.
    ASSERT_TRUE(GreyDrawLabelBorders(Bmp<unsigned char>(out.get()), Bmp<uint32_t>(labels.get()), 255, true, 9));
    EXPECT_EQ(cv::countNonZero(MatOfDib(*out) != 9), 0);
    for (int y = 0; y < 4; ++y)
        SetPixel(*labels, 4, y, 7);
    ASSERT_TRUE(GreyDrawLabelBorders(Bmp<unsigned char>(out.get()), Bmp<uint32_t>(labels.get()), 255, true, 0));
    // Column 5 still has label 3, so the rows read 3 3 3 3 7 3. Columns 3 and 4 differ from their
    // right neighbours and are drawn. Column 5 differs from its left neighbour alone and stays 0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(GetPixel(*out, x, y), x == 3 || x == 4 ? 255u : 0u) << x << "," << y;
    // The output is one column narrower than the 6 x 4 label map and must be refused.
    DibPtr small = MakeDib(5, 4, 8);
    EXPECT_FALSE(GreyDrawLabelBorders(Bmp<unsigned char>(small.get()), Bmp<uint32_t>(labels.get()), 255, true, 0));
}

} // namespace
