// DibSupressColorsCommon's methods over any depth: morphology of zones (a
// 1-bit zone narrowed to whole bytes), borders between seeds, resampling to
// a resolution with OpenCV's area resize as the outside check.

#include "colour_fixtures.h"
#include "ostrel/ostrel.h"
#include "support/anchor_images.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstdlib>

namespace {

using namespace ostrel_testing;

struct Freed {
    DibInfo* dib;
    ~Freed() { DibFree(dib); }
};

unsigned char Signed(int v)
{
    return static_cast<unsigned char>(static_cast<signed char>(v));
}

// Columns 3..20 of a white 1-bit image: only 8..15 are processed, and they
// land at their own place (5..12) in a result of the zone's width.
TEST(SuppressShapes, BwZoneNarrowsToWholeBytes)
{
    DibPtr white = WhitePicture(32, 6);
    tagRect32 zone{3, 0, 20, 5};
    const unsigned char grow[1][3] = {{1, 0, 0}};
    Freed out{DibSupressColorsCommon(white.get(), 65, 1, grow, 0, nullptr, &zone)};
    ASSERT_NE(out.dib, nullptr);
    ASSERT_EQ(out.dib->Width(), 18);
    ASSERT_EQ(out.dib->BitsPerPixel(), 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 18; ++x)
            EXPECT_EQ(GetPixel(*out.dib, x, y), x >= 5 && x <= 12 ? 1u : 0u) << x << "," << y;
    // A zone inside one byte narrows to nothing.
    tagRect32 inside{9, 0, 14, 5};
    EXPECT_EQ(DibSupressColorsCommon(white.get(), 65, 1, grow, 0, nullptr, &inside), nullptr);
}

// d, dx, dy as signed bytes choose the operation and the half sizes.
TEST(SuppressShapes, SignsChooseTheOperation)
{
    // A dark dot of one pixel on white: dilation (max) removes it, erosion
    // (min) grows it to 3 x 3, closing removes it, opening keeps it.
    DibPtr grey = GreyDib(9, 9, [](int x, int y) { return x == 4 && y == 4 ? 0 : 200; });
    const struct {
        int method;
        int d, dx, dy;
        uint32_t centre, beside;
    } cases[] = {
        {66, 1, 0, 0, 200, 200}, {66, -1, 0, 0, 0, 0},  {66, 0, 1, 1, 200, 200},
        {65, 0, -1, -1, 200, 200}, {65, 1, 0, 0, 0, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " " << c.d << " " << c.dx << " " << c.dy);
        const unsigned char sizes[1][3] = {{Signed(c.d), Signed(c.dx), Signed(c.dy)}};
        Freed out{DibSupressColorsCommon(grey.get(), c.method, 1, sizes, 0, nullptr, nullptr)};
        ASSERT_NE(out.dib, nullptr);
        EXPECT_EQ(GetPixel(*out.dib, 4, 4), c.centre);
        EXPECT_EQ(GetPixel(*out.dib, 5, 5), c.beside);
        EXPECT_EQ(GetPixel(*out.dib, 0, 0), 200u);
    }
}

// Two black seeds: every border pixel lies on their bisector.
TEST(SuppressShapes, BordersBetweenSeedsLieOnTheBisector)
{
    DibPtr bw = WhitePicture(41, 31);
    SetPixel(*bw, 10, 15, 0);
    SetPixel(*bw, 30, 15, 0);
    const unsigned char blackSeeds[1][3] = {{1, 0, 0}};
    Freed out{DibSupressColorsCommon(bw.get(), 67, 1, blackSeeds, 0, nullptr, nullptr)};
    ASSERT_NE(out.dib, nullptr);
    ASSERT_EQ(out.dib->BitsPerPixel(), 8);
    int borders = 0;
    for (int y = 0; y < 31; ++y) {
        for (int x = 0; x < 41; ++x) {
            if (GetPixel(*out.dib, x, y) == 255) {
                ++borders;
                EXPECT_LE(std::abs(2 * x + 1 - 40), 1) << x << "," << y; // between columns 19/20 and 20/21
            } else {
                EXPECT_EQ(GetPixel(*out.dib, x, y), 0u);
            }
        }
    }
    EXPECT_GE(borders, 31);
    // White seeds of the same image: one region, no border.
    const unsigned char whiteSeeds[1][3] = {{0, 0, 0}};
    Freed none{DibSupressColorsCommon(bw.get(), 67, 1, whiteSeeds, 0, nullptr, nullptr)};
    ASSERT_NE(none.dib, nullptr);
    EXPECT_EQ(GetPixel(*none.dib, 20, 15), 0u);
}

// 300 dpi (11811 pixels a metre) to 150 dpi halves each side, as OpenCV's
// area resize does; 600 dpi would enlarge and is refused.
TEST(SuppressShapes, ResamplingToAResolution)
{
    DibPtr grey = MakeDib(64, 40, 8, 11811, 11811);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x)
            SetPixel(*grey, x, y, (x * 7 + y * 13) % 256);
    const unsigned char half[2][3] = {{0, 0, 0}, {30, 30, 0}};
    Freed out{DibSupressColorsCommon(grey.get(), 68, 2, half, 0, nullptr, nullptr)};
    ASSERT_NE(out.dib, nullptr);
    EXPECT_EQ(out.dib->Width(), 32);
    EXPECT_EQ(out.dib->Height(), 20);
    EXPECT_EQ(out.dib->XPelsPerMeter(), 5906);
    cv::Mat expected, diff;
    cv::resize(MatOfDib(*grey), expected, cv::Size(32, 20), 0, 0, cv::INTER_AREA);
    cv::absdiff(MatOfDib(*out.dib), expected, diff);
    double worst = 0;
    cv::minMaxLoc(diff, nullptr, &worst);
    EXPECT_LE(worst, 1.0);

    const unsigned char finer[2][3] = {{0, 0, 0}, {120, 120, 0}};
    EXPECT_EQ(DibSupressColorsCommon(grey.get(), 68, 2, finer, 0, nullptr, nullptr), nullptr);
    // Without a resolution, a step of 255 / 85 = 3 on a 1-bit image.
    DibPtr bw = WhitePicture(30, 9);
    const unsigned char steps[2][3] = {{85, 85, 0}, {0, 0, 0}};
    Freed reduced{DibSupressColorsCommon(bw.get(), 68, 2, steps, 0, nullptr, nullptr)};
    ASSERT_EQ(reduced.dib, nullptr) << "no resolution to derive the target from";
    DibPtr bwAt300 = MakeDib(30, 9, 1, 11811, 11811);
    Freed fromBw{DibSupressColorsCommon(bwAt300.get(), 68, 2, steps, 0, nullptr, nullptr)};
    ASSERT_NE(fromBw.dib, nullptr);
    EXPECT_EQ(fromBw.dib->Width(), 10);
    EXPECT_EQ(fromBw.dib->Height(), 3);
    // A colour input is turned grey first by method colours1[1][2] (0 here).
    DibPtr colour = ColourDib(64, 40, [](int x, int y) { return Bytes(x, y, 100); });
    const unsigned char viaGrey[3][3] = {{0, 0, 0}, {30, 30, 0}, {1, 1, 1}}; // the third: the grey axis
    DibInfo* colourDib = colour.get();
    colourDib->biXPelsPerMeter = colourDib->biYPelsPerMeter = 11811;
    Freed fromColour{DibSupressColorsCommon(colourDib, 68, 3, viaGrey, 0, nullptr, nullptr)};
    ASSERT_NE(fromColour.dib, nullptr);
    EXPECT_EQ(fromColour.dib->Width(), 32);
}

} // namespace
