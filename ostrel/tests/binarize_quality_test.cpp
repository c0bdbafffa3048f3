// The binarization exports on the synthetic page's grey scan (antialiased
// print, blur, a lighting gradient and noise): Simple bit for bit against
// Leptonica's threshold, the Otsu level against OpenCV's, and the ink that
// the page-level methods find against the print's truth mask.

#include "ostrel/ostrel.h"
#include "support/anchor_images.h"
#include "support/black_quality.h"
#include "truth_page.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstdio>

namespace {

using namespace ostrel_testing;

// A part of the page with text, ruled lines and boxes, light and dark.
const tagRect32 kZone{200, 300, 1399, 1499};

DibInfo& Page()
{
    return const_cast<DibInfo&>(GreyPage());
}

// The zone of the page as a bitmap of its own.
const DibInfo& Crop()
{
    static const DibPtr crop = [] {
        DibInfo* out = nullptr;
        tagRect32 zone = kZone;
        EXPECT_TRUE(DibCopyZone(out, &Page(), &zone));
        return DibPtr(out);
    }();
    return *crop;
}

TEST(DibBinarizeQuality, SimpleIsLeptonicasThresholdWithWhiteSet)
{
    PIX* grey = PixOfDib(Crop());
    for (const int level : {0, 1, 97, 128, 200, 255}) {
        SCOPED_TRACE(level);
        tagRect32 zone = kZone;
        DibPtr ours(DibBinarizeSimple(&Page(), level, false, &zone));
        DibPtr inverted(DibBinarizeSimple(&Page(), level, true, &zone));
        ASSERT_TRUE(ours && inverted);
        // Leptonica sets the pixels below the level: our black.
        PIX* below = pixThresholdToBinary(grey, level);
        EXPECT_TRUE(SamePixels(below, *inverted));
        pixInvert(below, below);
        EXPECT_TRUE(SamePixels(below, *ours));
        pixDestroy(&below);
    }
    pixDestroy(&grey);
}

int OpenCvOtsuLevel(const cv::Mat& grey)
{
    cv::Mat ignored;
    return static_cast<int>(cv::threshold(grey, ignored, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU));
}

// The library's own criterion, pair by pair from the histogram: the
// classes are (0, t] and (t, 255], so grey 0 lies in neither though it
// counts in the mean, and t runs from 1 to 253; the first best t wins.
int OwnOtsuLevel(const cv::Mat& grey)
{
    double counts[256] = {};
    for (int y = 0; y < grey.rows; ++y)
        for (int x = 0; x < grey.cols; ++x)
            ++counts[grey.at<uchar>(y, x)];
    double n = 0, sum = 0;
    for (int v = 0; v < 256; ++v) {
        n += counts[v];
        sum += v * counts[v];
    }
    const double mean = sum / n;
    const auto between = [&](int from, int to) { // the class from..to
        double w = 0, s = 0;
        for (int v = from; v <= to; ++v) {
            w += counts[v];
            s += v * counts[v];
        }
        return w > 0 ? w * (s / w - mean) * (s / w - mean) : 0.0;
    };
    int level = -1;
    double best = 0;
    for (int t = 1; t <= 253; ++t) {
        const double x = between(1, t) + between(t + 1, 255);
        if (x > best) {
            best = x;
            level = t;
        }
    }
    return level;
}

TEST(DibBinarizeQuality, OtsuLevelIsOpenCvs)
{
    // The level search leaves 0 out of every class and stops at 253; the
    // anchor agrees where no pixel lies there, so the scan is held to 1..253.
    cv::Mat grey = MatOfDib(Crop());
    grey = cv::max(cv::min(grey, 253), 1);
    int level = -1;
    ASSERT_TRUE(DibGetOtsuLevels(&level, DibOfMat(grey).get(), 2, nullptr));
    EXPECT_EQ(level, OpenCvOtsuLevel(grey));
    EXPECT_EQ(level, OwnOtsuLevel(grey));
    EXPECT_GT(level, 60);

    // Ink clipped to pure black, as scanners give it: the zeros pull the
    // mean down but join no class, so the level keeps its own rule and
    // parts from OpenCV's.
    cv::Mat clipped = MatOfDib(Crop());
    clipped.setTo(0, clipped < 50);
    ASSERT_GT(cv::countNonZero(clipped == 0), clipped.total() / 50);
    ASSERT_TRUE(DibGetOtsuLevels(&level, DibOfMat(clipped).get(), 2, nullptr));
    std::printf("Otsu level with pure black: %d, OpenCV's %d\n", level, OpenCvOtsuLevel(clipped));
    EXPECT_EQ(level, OwnOtsuLevel(clipped));
    EXPECT_NE(level, OpenCvOtsuLevel(clipped));
}

TEST(DibBinarizeQuality, PageMethodsKeepTheirFMeasure)
{
    // F-measures measured when each method was built, less a little: a
    // change that loses ink or adds noise shows here.
    const struct {
        const char* name;
        int method, p1, p2, p3;
        double baseline;
    } runs[] = {
        {"Otsu", 1, 2, 0, 0, 0.94},
        {"Niblack", 2, 1000, 2500, 2, 0.95},
        {"NiGlob", 9, 2, 5, 15, 0.95},
        {"window contrast", 12, 4000, 100, 31, 0.93},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        DibPtr bw(DibBinarizeCommon(const_cast<DibInfo*>(&Crop()), r.method, r.p1, r.p2, r.p3, false, nullptr));
        ASSERT_TRUE(bw);
        const BlackQuality q = MeasureBlack(*bw, TruthPage(), kZone.left, kZone.top);
        EXPECT_GE(q.fMeasure, r.baseline) << "precision " << q.precision << ", recall " << q.recall;
    }
}

} // namespace
