// The 3 x 3 grey operators: each rule on a small fixture that tells it from
// its neighbours' rules, Sobel against OpenCV, the outer ring kept, and a
// size mismatch reported through the platform's assertion with nothing
// written.

#include "analysis/gbmp_util.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <baslo/baslo.h>

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <string>
#include <vector>

namespace {

using namespace ostrel_testing;

using Operator = void (*)(const Bmp<unsigned char>&, const Bmp<unsigned char>&);

// A 3 x 3 image with the given levels, row by row.
DibPtr Grey3x3(const std::vector<int>& levels)
{
    DibPtr dib = MakeDib(3, 3, 8);
    for (int i = 0; i < 9; ++i)
        SetPixel(*dib, i % 3, i / 3, static_cast<uint32_t>(levels[i]));
    return dib;
}

// The centre written by an operator on a 3 x 3 image, the ring checked kept.
uint32_t Centre(Operator op, const std::vector<int>& levels)
{
    DibPtr in = Grey3x3(levels);
    // The output starts at 7 everywhere, a level that no case below expects at the centre, so an
    // operator that writes nothing fails as surely as one that writes the ring.
    DibPtr out = Grey3x3(std::vector<int>(9, 7));
    op(Bmp<unsigned char>(in.get()), Bmp<unsigned char>(out.get()));
    for (int i = 0; i < 9; ++i)
        if (i != 4) {
            EXPECT_EQ(GetPixel(*out, i % 3, i / 3), 7u) << "ring pixel " << i;
        }
    return GetPixel(*out, 1, 1);
}

// Roberts adds the two diagonal differences: |10 - 90| + |50 - 20| = 110, and 255 + 255 is capped
// at 255. For the weighted smoothing, a fifth of 209 is 41.8, so 41 tells cutting from rounding,
// and the uniform image shows that the weights add up to one.
TEST(GreyOperators, CentreRules)
{
    // The oriented smoothing follows the opposite pair closest to the centre: 41 and 40 beat 90
    // and 10 around 40. In the tie, ul-dr (5, 5) and u-d (3, 3) both lie 1 from the centre 4, and
    // the diagonal wins. A spike must pass all eight neighbours strictly, yet its new level comes
    // from ul, u, ur and l alone: 6 rather than 90 going up, 40 rather than 3 going down.
    struct Case {
        const char* name;
        Operator op;
        std::vector<int> levels; // ul u ur / l c r / dl d dr
        uint32_t centre;
    } cases[] = {
        {"Roberts", GreyRobertsGradient, {10, 0, 50, 0, 0, 0, 20, 0, 90}, 80 + 30},
        {"Roberts capped", GreyRobertsGradient, {0, 0, 255, 0, 0, 0, 0, 0, 255}, 255},
        {"oriented: bright vertical line kept", GreyOrientedSmooth, {0, 200, 0, 0, 200, 0, 0, 200, 0}, 200},
        {"oriented: horizontal pair", GreyOrientedSmooth, {0, 90, 0, 41, 40, 40, 0, 10, 0}, 40},
        {"oriented: first of equal pairs", GreyOrientedSmooth, {5, 3, 0, 10, 4, 10, 0, 3, 5}, 5},
        {"weighted", GreyWeightedSmooth, {0, 0, 0, 0, 209, 0, 0, 0, 0}, 41},
        {"weighted uniform", GreyWeightedSmooth, std::vector<int>(9, 123), 123},
        {"spike up", GreyRemoveSpikes, {1, 6, 3, 4, 200, 90, 90, 90, 90}, 6},
        {"spike down", GreyRemoveSpikes, {50, 40, 60, 70, 2, 3, 30, 30, 30}, 40},
        {"largest but equal to a neighbour", GreyRemoveSpikes, {1, 6, 3, 4, 200, 200, 0, 0, 0}, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Centre(c.op, c.levels), c.centre) << c.name;
}

TEST(GreyOperators, SobelIsOpenCvsSumOfAbsoluteDerivatives)
{
    Random random(2);
    // At 8 bits a row of 19 pixels is padded to 20 bytes, so a walk that takes the width for the
    // stride goes wrong from the second row on.
    DibPtr in = RandomDib(random, 19, 11, 8, false);
    DibPtr out = MakeDib(19, 11, 8);
    GreySobelGradient(Bmp<unsigned char>(in.get()), Bmp<unsigned char>(out.get()));
    // Signed 16-bit results are needed because a 3 x 3 Sobel derivative of bytes reaches 1020
    // either way.
    cv::Mat dx, dy;
    cv::Sobel(MatOfDib(*in), dx, CV_16S, 1, 0, 3);
    cv::Sobel(MatOfDib(*in), dy, CV_16S, 0, 1, 3);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 19; ++x) {
            // The ring is expected at 0 because that is what MakeDib left there; OpenCV's border
            // values play no part.
            const bool ring = x == 0 || y == 0 || x == 18 || y == 10;
            const int want = ring ? 0 : std::min(255, std::abs(dx.at<short>(y, x)) + std::abs(dy.at<short>(y, x)));
            ASSERT_EQ(GetPixel(*out, x, y), uint32_t(want)) << x << "," << y;
        }
}

TEST(GreyOperators, WideLaplacianAndEqualization)
{
    // On a 7 x 7 image (3, 3) alone is 3 pixels from every edge. Eight neighbours at 100 give 800,
    // eight times the centre gives 720, and the output is 255 - 80 = 175.
    DibPtr in = MakeDib(7, 7, 8), out = MakeDib(7, 7, 8);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            SetPixel(*in, x, y, 100);
    SetPixel(*in, 3, 3, 90); // v = 800 - 720
    SetPixel(*out, 2, 2, 7);
    GreyWideLaplacian(Bmp<unsigned char>(in.get()), Bmp<unsigned char>(out.get()));
    EXPECT_EQ(GetPixel(*out, 3, 3), 175u);
    EXPECT_EQ(GetPixel(*out, 2, 2), 7u); // only the one pixel 3 from every edge

    // One level only: all 255; level 0 maps to 0 whatever its count.
    DibPtr one = MakeDib(5, 3, 8), eq = MakeDib(5, 3, 8);
    for (int i = 0; i < 15; ++i)
        SetPixel(*one, i % 5, i / 5, 100);
    GreyEqualizeHistogram(Bmp<unsigned char>(one.get()), Bmp<unsigned char>(eq.get()));
    EXPECT_EQ(cv::countNonZero(MatOfDib(*eq) != 255), 0);
    // Six pixels at 0, two at 10 and one at 200: level 10 has 8 of the 9 pixels at or below it, so
    // it maps to 8 * 255 / 9 = 226. By the same formula level 0 would get 170, which is why its
    // own rule shows here.
    DibPtr mixed = Grey3x3({0, 0, 0, 0, 0, 0, 10, 10, 200}), mapped = MakeDib(3, 3, 8);
    GreyEqualizeHistogram(Bmp<unsigned char>(mixed.get()), Bmp<unsigned char>(mapped.get()));
    EXPECT_EQ(GetPixel(*mapped, 0, 0), 0u);
    EXPECT_EQ(GetPixel(*mapped, 0, 2), 8u * 255 / 9);
    EXPECT_EQ(GetPixel(*mapped, 2, 2), 255u);

    DibPtr rgb = MakeDib(2, 1, 24), grey = MakeDib(2, 1, 8);
    // The channels 1, 2 and 4 add up to 7, and a third of that gives 2. White adds up to 765, so a
    // sum kept in a byte would wrap and miss 255.
    SetPixel(*rgb, 0, 0, 1 | 2 << 8 | 4 << 16);
    SetPixel(*rgb, 1, 0, 0xFFFFFF);
    RgbToGreyMean(Bmp<Rgb<unsigned char>>(rgb.get()), Bmp<unsigned char>(grey.get()));
    EXPECT_EQ(GetPixel(*grey, 0, 0), 2u);
    EXPECT_EQ(GetPixel(*grey, 1, 0), 255u);
}

// Holds copies of the report strings, so the checks can run after the handler has returned.
struct Reported {
    std::vector<std::string> texts;
    std::vector<std::string> files;
};

// The context is the address given to basloSetReportHandler along with this function, here the
// test's own Reported.
int Record(const BasloReport* report, void* context)
{
    auto* reported = static_cast<Reported*>(context);
    reported->texts.emplace_back(report->text);
    reported->files.emplace_back(report->file);
    return 0;
}

TEST(GreyOperators, SizeMismatchIsReportedAndNothingIsWritten)
{
    Reported reported;
    basloSetReportHandler(Record, &reported);
    // Each pair differs in one dimension only: 6 against 5 in width for the grey operators, 4
    // against 5 in height for the RGB call. The text of the report therefore tells which
    // comparison fired.
    DibPtr in = MakeDib(6, 5, 8), out = MakeDib(5, 5, 8), rgb = MakeDib(5, 4, 24);
    const Operator ops[] = {GreyRobertsGradient, GreySobelGradient, GreyOrientedSmooth, GreyWeightedSmooth,
                            GreyRemoveSpikes,    GreyWideLaplacian, GreyEqualizeHistogram};
    for (const Operator op : ops)
        op(Bmp<unsigned char>(in.get()), Bmp<unsigned char>(out.get()));
    RgbToGreyMean(Bmp<Rgb<unsigned char>>(rgb.get()), Bmp<unsigned char>(out.get()));
    // The handler is removed before any check, since the ASSERT below can leave the test early and
    // the handler points at a local.
    basloSetReportHandler(nullptr, nullptr);
    // All eight calls share this output, which began as zeros, so one nonzero pixel from any of
    // them shows here.
    EXPECT_EQ(cv::countNonZero(MatOfDib(*out)), 0);
    // Seven operators and the RGB call report once each; the size has to hold before the texts are
    // indexed.
    ASSERT_EQ(reported.texts.size(), 8u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(reported.texts[i], "gb1.Width() == gb2.Width()");
    EXPECT_EQ(reported.texts[7], "rb.Height() == gb.Height()");
    for (const std::string& file : reported.files)
        EXPECT_EQ(file, "GBmpUtil");
}

} // namespace
