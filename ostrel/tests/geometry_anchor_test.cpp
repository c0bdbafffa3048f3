// The geometry on page-maker pages against the outside anchors: OpenCV's
// rotation for the three-shear rotation and the sense of every rotating
// call, Leptonica's skew finder for the sense of the skew, and the page
// maker's own angle for the estimate.

#include "geometry_pages.h"
#include "ostrel/ostrel.h"
#include "support/anchor_images.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace ostrel_testing;

constexpr double kPi = 3.14159265358979323846;

// A 600 x 600 page: text, rules, boxes.
DibPtr PagePiece()
{
    return TurnedGreyPage(0.0, 600, 600);
}

cv::Mat Rotated(const DibInfo& in, double radians)
{
    DibInfo* out = nullptr;
    unsigned char fill[1] = {255};
    if (!DibRotateAccurate(out, const_cast<DibInfo*>(&in), radians, fill, 0, nullptr))
        return {};
    cv::Mat mat = MatOfDib(*out);
    DibFree(out);
    return mat;
}

// OpenCV's rotation by -degrees about the centre our shears keep still.
cv::Mat CvRotated(const cv::Mat& in, double radians)
{
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(in.cols / 2.0f, in.rows / 2.0f), -radians * 180 / kPi, 1);
    cv::Mat out;
    cv::warpAffine(in, out, m, in.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
    return out;
}

TEST(GeometryAnchors, RotateAccurateMatchesOpenCvTurningTheOtherWay)
{
    const DibPtr piece = PagePiece();
    ASSERT_TRUE(piece);
    const cv::Mat source = MatOfDib(*piece);
    const cv::Rect inside(100, 100, 400, 400); // clear of the corners turned in from outside
    for (const double degrees : {3.0, -7.0, 20.0}) {
        SCOPED_TRACE(degrees);
        const double radians = degrees * kPi / 180;
        const cv::Mat ours = Rotated(*piece, radians);
        ASSERT_FALSE(ours.empty());
        const cv::Mat theirs = CvRotated(source, radians);
        const double psnr = Psnr(ours, theirs, inside);
        std::printf("rotation by %.0f degrees: %.1f dB against OpenCV\n", degrees, psnr);
        EXPECT_GE(psnr, 30.0);
        // Turned the same way as OpenCV's +degrees they part far more.
        EXPECT_LT(Psnr(ours, CvRotated(source, -radians), inside), psnr - 6);

        // There and back again: within 3 dB of OpenCV's own round trip.
        const DibPtr turned = DibOfMat(ours);
        const cv::Mat back = Rotated(*turned, -radians);
        const cv::Mat cvBack = CvRotated(theirs, -radians);
        const double ourTrip = Psnr(back, source, inside), cvTrip = Psnr(cvBack, source, inside);
        std::printf("round trip: %.1f dB, OpenCV's %.1f dB\n", ourTrip, cvTrip);
        EXPECT_GE(ourTrip, cvTrip - 3);
    }
}

// An 8- or 24-bit page of smooth waves, different in each channel, that no
// flip or turn maps onto itself: three shears and OpenCV's bilinear warp of
// it part by a few levels, where a pixel out of place parts by tens.
DibPtr WavePage(int width, int height, int bits)
{
    DibPtr page = MakeDib(width, height, bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            for (int c = 0; c < bits / 8; ++c) {
                const double level = 125 + 45 * std::sin(x / (5.3 + c) + y / 9.1) +
                                     40 * std::cos(y / (4.7 + c) - x / 11.3) + 0.35 * (x - y);
                pixel |= static_cast<uint32_t>(std::clamp(level, 15.0, 235.0)) << (8 * c);
            }
            SetPixel(*page, x, y, pixel);
        }
    return page;
}

// OpenCV's turn of `in` as our rotations make it: output pixel p shows `in`
// at c + M (p - c), c = (width / 2, height / 2), M = [cos, sin; -sin, cos].
cv::Mat CvTurned(const cv::Mat& in, double radians, const cv::Scalar& fill)
{
    const double c = std::cos(radians), s = std::sin(radians), cx = in.cols / 2.0, cy = in.rows / 2.0;
    const cv::Matx23d toSource(c, s, cx - c * cx - s * cy, -s, c, cy + s * cx - c * cy);
    cv::Mat out;
    cv::warpAffine(in, out, toSource, in.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, fill);
    return out;
}

// Where a turned page of ours parts from OpenCV's by more than `tolerance`
// levels well inside the turned zone (2 pixels in from its edges), or is
// not the fill well outside it; empty when nowhere.
std::string PartsFrom(const cv::Mat& ours, const cv::Mat& theirs, double radians, const unsigned char* fill,
                      int tolerance)
{
    const double c = std::cos(radians), s = std::sin(radians), cx = ours.cols / 2.0, cy = ours.rows / 2.0;
    const int channels = ours.channels();
    for (int y = 0; y < ours.rows; ++y)
        for (int x = 0; x < ours.cols; ++x) {
            const double sx = cx + c * (x - cx) + s * (y - cy), sy = cy - s * (x - cx) + c * (y - cy);
            const bool inside = sx >= 2 && sy >= 2 && sx <= ours.cols - 3 && sy <= ours.rows - 3;
            const bool outside = sx < -2 || sy < -2 || sx > ours.cols + 1 || sy > ours.rows + 1;
            for (int k = 0; k < channels; ++k) {
                const int got = ours.ptr<uint8_t>(y)[x * channels + k];
                const int want = inside ? theirs.ptr<uint8_t>(y)[x * channels + k] : fill[k];
                if ((inside && std::abs(got - want) > tolerance) || (outside && got != want))
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(k) +
                           " is " + std::to_string(got) + ", " + (inside ? "OpenCV's " : "the fill ") +
                           std::to_string(want);
            }
        }
    return {};
}

// Both rotations at every angle, of a whole page (into a new output, one
// given, and the page itself) and of a zone, in grey and colour: either the
// turned page, as much of it as the zone's size holds, within a few levels
// of OpenCV's and the fill where OpenCV's has none, or false with the
// output given left as it was (and none made).
TEST(GeometryAnchors, EveryAngleGivesTheTurnedPageOrLeavesTheOutput)
{
    using Rotation = bool (*)(DibInfo*&, DibInfo*, double, unsigned char*, tagRect32*);
    const std::pair<const char*, Rotation> calls[] = {
        {"DibRotateAccurate", [](DibInfo*& out, DibInfo* in, double angle, unsigned char* fill,
                                 tagRect32* zone) { return DibRotateAccurate(out, in, angle, fill, 0, zone); }},
        {"DibRotate3Skew", DibRotate3Skew},
    };
    std::vector<double> degrees{0.5, -0.5, 2, -2, 179, -179};
    for (int d = -360; d <= 360; d += 15)
        degrees.push_back(d);
    Random random(104);
    for (const int bits : {8, 24}) {
        const DibPtr page = WavePage(121, 80, bits);
        unsigned char fill[3] = {255, 250, 5};
        tagRect32 zone{13, 7, 102, 67}; // 90 x 61, no side halved evenly
        for (tagRect32* z : {static_cast<tagRect32*>(nullptr), &zone}) {
            const cv::Rect part = z ? cv::Rect(z->left, z->top, z->Width(), z->Height()) : cv::Rect(0, 0, 121, 80);
            const cv::Mat source = MatOfDib(*page)(part).clone();
            const cv::Scalar cvFill = bits == 8 ? cv::Scalar(fill[0]) : cv::Scalar(fill[0], fill[1], fill[2]);
            for (const auto& [name, rotate] : calls)
                for (const double angle : degrees) {
                    SCOPED_TRACE(testing::Message() << name << ", " << bits << " bits, " << angle << " degrees"
                                                    << (z ? ", a zone" : ", the page"));
                    const double radians = angle * kPi / 180;
                    DibInfo* made = nullptr;
                    const bool turned = rotate(made, page.get(), radians, fill, z);
                    const DibPtr given = RandomDib(random, part.width, part.height, bits, false);
                    const DibPtr before = CloneDib(*given);
                    DibInfo* into = given.get();
                    EXPECT_EQ(rotate(into, page.get(), radians, fill, z), turned);
                    EXPECT_EQ(into, given.get());
                    if (!turned) {
                        EXPECT_EQ(made, nullptr);
                        EXPECT_TRUE(SamePixels(*given, *before)) << "the output given was changed";
                        continue;
                    }
                    const DibPtr ours(made);
                    ASSERT_NE(ours, nullptr);
                    EXPECT_TRUE(SamePixels(*ours, *given)) << "made and given outputs differ";
                    if (!z) { // the page turned in itself, its output its input
                        const DibPtr self = CloneDib(*page);
                        DibInfo* same = self.get();
                        EXPECT_TRUE(rotate(same, self.get(), radians, fill, nullptr));
                        EXPECT_TRUE(SamePixels(*ours, *self)) << "turned in itself";
                    }
                    const cv::Mat theirs = CvTurned(source, radians, cvFill);
                    EXPECT_EQ(PartsFrom(MatOfDib(*ours), theirs, radians, fill, 4), "");
                    // Half turns move every pixel onto a pixel: exactly OpenCV's, to the edges.
                    if (std::fmod(angle, 180) == 0) {
                        EXPECT_TRUE(SamePixels(theirs, *ours)) << "not a whole half turn";
                    }
                }
        }
    }
}

// The centre of the darkness of an 8-bit page, `border` pixels in from
// every side.
cv::Point2d InkCentre(const cv::Mat& page, int border)
{
    double sx = 0, sy = 0, total = 0;
    for (int y = border; y < page.rows - border; ++y)
        for (int x = border; x < page.cols - border; ++x) {
            const double dark = 255.0 - page.at<uint8_t>(y, x);
            sx += dark * x;
            sy += dark * y;
            total += dark;
        }
    return {sx / total, sy / total};
}

// Every rotating call turned by a positive skew or angle moves a square
// right of the centre down, to where OpenCV's rotation by the negative
// angle puts it.
TEST(GeometryAnchors, EveryRotationTurnsAsOpenCvByTheNegativeAngle)
{
    constexpr int kWidth = 400, kHeight = 300, kSkew = 90; // about 5 degrees
    const double radians = std::atan(kSkew / 1024.0);
    DibPtr grey = MakeDib(kWidth, kHeight, 8);
    DibPtr bits = MakeDib(kWidth, kHeight, 1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool ink = x >= 297 && x < 303 && y >= 147 && y < 153; // 100 right of the centre
            SetPixel(*grey, x, y, ink ? 0 : 255);
            SetPixel(*bits, x, y, ink ? 0 : 1);
        }
    unsigned char fill[1] = {255};
    const auto rotated = [&](auto rotate) {
        DibInfo* out = nullptr;
        return DibPtr(rotate(out) ? out : nullptr);
    };
    const struct {
        const char* name;
        DibPtr out;
        int factor;     // of the output's reduction
        double radians; // the turn the call makes
    } calls[] = {
        {"DibDeskew", DibPtr(DibDeskew(grey.get(), kSkew, 1, 1)), 1, radians},
        {"DibDeskewZoomed", DibPtr(DibDeskewZoomed(grey.get(), kSkew, 1, 1)), 1, radians},
        {"DibMakeZoomDeskewed", DibPtr(DibMakeZoomDeskewed(bits.get(), 2, 2, kSkew)), 2, kSkew / 1024.0},
        {"DibRotate3Skew",
         rotated([&](DibInfo*& out) { return DibRotate3Skew(out, grey.get(), radians, fill, nullptr); }), 1, radians},
        {"DibRotateAccurate",
         rotated([&](DibInfo*& out) { return DibRotateAccurate(out, grey.get(), radians, fill, 0, nullptr); }), 1,
         radians},
    };
    const cv::Mat source = MatOfDib(*grey);
    for (const auto& call : calls) {
        SCOPED_TRACE(call.name);
        ASSERT_NE(call.out, nullptr);
        const cv::Point2d ours = InkCentre(MatOfDib(*call.out), 3) * call.factor;
        const cv::Point2d anchor = InkCentre(CvRotated(source, call.radians), 3);
        std::printf("%s: (%.2f, %.2f), OpenCV (%.2f, %.2f)\n", call.name, ours.x, ours.y, anchor.x, anchor.y);
        EXPECT_GT(ours.y, 150 + 5) << "moved down";
        EXPECT_LT(cv::norm(ours - anchor), 1.5) << ours << " against OpenCV's " << anchor;
    }
}

// A few sample angles of the sweep; the whole sweep is the disabled test
// below and the skew benchmark.
TEST(GeometryAnchors, SkewOfTurnedPagesAndTheirDeskew)
{
    for (const double degrees : {-6.0, 2.5}) {
        SCOPED_TRACE(degrees);
        const DibPtr page = TurnedGreyPage(degrees, 1000, 1000);
        const double truth = std::tan(degrees * kPi / 180) * 1024;
        // Leptonica reads the same page with the opposite sign.
        const double leptonica = LeptonicaSkewDegrees(*page);
        EXPECT_NEAR(leptonica, -degrees, 0.1);
        int skew = 0;
        ASSERT_TRUE(DibSmartGetAngle(skew, page.get(), 4, 4, nullptr));
        EXPECT_NEAR(std::atan(skew / 1024.0) * 180 / kPi, degrees, 1.0) << "skew " << skew << ", truth " << truth;
        std::printf("%.1f degrees (skew %.0f): ours %d, Leptonica %.3f degrees\n", degrees, truth, skew, leptonica);
        // Turned back by -skew the page measures smaller.
        DibInfo* straight = DibDeskew(page.get(), -skew, 1, 1);
        ASSERT_NE(straight, nullptr);
        int after = 0;
        EXPECT_TRUE(DibSmartGetAngle(after, straight, 4, 4, nullptr));
        EXPECT_LT(std::abs(after), std::abs(skew));
        EXPECT_LE(std::abs(after), 15);
        std::printf("deskewed by %d: ours %d\n", -skew, after);
        EXPECT_NEAR(LeptonicaSkewDegrees(*straight), 0, 0.5);
        DibFree(straight);
        // The zoomed deskew straightens the page reduced by 4 x 4 likewise.
        DibInfo* reduced = nullptr;
        ASSERT_TRUE(DibDownscale(reduced, page.get(), 4, 4, 0, nullptr));
        DibInfo* zoomed = DibDeskewZoomed(reduced, -skew, 4, 4);
        ASSERT_NE(zoomed, nullptr);
        EXPECT_TRUE(DibSmartGetAngle(after, zoomed, 1, 1, nullptr));
        EXPECT_LT(std::abs(after), std::abs(skew));
        std::printf("reduced and deskewed by %d: ours %d\n", -skew, after);
        DibFree(zoomed);
        DibFree(reduced);
    }
    // Turned by +skew instead, a page at 2.5 degrees comes to about twice that.
    const DibPtr page = TurnedGreyPage(2.5, 1000, 1000);
    int skew = 0, doubled = 0;
    ASSERT_TRUE(DibSmartGetAngle(skew, page.get(), 4, 4, nullptr));
    DibInfo* turned = DibDeskew(page.get(), skew, 1, 1);
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(DibSmartGetAngle(doubled, turned, 4, 4, nullptr));
    EXPECT_NEAR(std::atan(doubled / 1024.0) * 180 / kPi, 5.0, 1.0) << skew << " -> " << doubled;
    // Leptonica sees the page's own turn and ours added, in its sense.
    EXPECT_NEAR(LeptonicaSkewDegrees(*turned), -(2.5 + std::atan(skew / 1024.0) * 180 / kPi), 0.1);
    DibFree(turned);
}

} // namespace
