// The colour-to-grey, colour and statistics exports: zones, argument faults
// and the channel order of their colour arguments; OpenCV as the outside
// check of the weighted grey.

#include "analysis/colour_suppress.h"
#include "colour_fixtures.h"
#include "colour_pages.h"
#include "ostrel/ostrel.h"
#include "support/anchor_images.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

using namespace ostrel_testing;

// Frees the export's result at the end of the scope, also when an ASSERT returns early. It must be
// the only owner, since a copy would free the bitmap again.
struct Freed {
    DibInfo* dib;
    ~Freed() { DibFree(dib); }
};

DibPtr Gradient(int width, int height)
{
    // The bytes are in blue, green, red order, and each channel changes in its own direction, so a
    // wrong offset or a swapped channel alters the grey.
    return ColourDib(width, height, [](int x, int y) { return Bytes(2 * x, 3 * y, (x + y) % 256); });
}

TEST(ColourExports, ZonesOfTheColourToGreyCalls)
{
    DibPtr page = Gradient(100, 100);
    DibPtr grey = GreyDib(100, 100, [](int x, int) { return x; });
    // Cut to the page, `overhang` leaves columns and rows 0 to 9, so 10 x 10. `swapped` has its
    // left edge at 20 and its right edge at 10, and `outside` begins beyond the last column, 99.
    tagRect32 overhang{-5, -5, 9, 9}, swapped{20, 20, 10, 30}, outside{120, 0, 130, 5};
    const unsigned char axis[1][3] = {{128, 200, 128}};
    // All the calls run while this table is built, before the first check. DibRGB2Grey cuts an
    // overhanging zone to the page, while DibRGB2GreyN refuses the same zone.
    const struct {
        const char* name;
        DibInfo* result;
        int width, height; // 0: null
    } cases[] = {
        {"8-bit input", DibRGB2Grey(grey.get(), nullptr, nullptr), 0, 0},
        {"clamped zone", DibRGB2Grey(page.get(), nullptr, &overhang), 10, 10},
        {"zone outside", DibRGB2Grey(page.get(), nullptr, &outside), 0, 0},
        {"swapped corners, clamped rule", DibRGB2Grey(page.get(), nullptr, &swapped), 0, 0},
        {"swapped corners, N", DibRGB2GreyN(page.get(), axis, &swapped), 0, 0},
        {"overhang, N", DibRGB2GreyN(page.get(), axis, &overhang), 0, 0},
        {"whole, N", DibRGB2GreyN(page.get(), axis, nullptr), 100, 100},
        {"X", DibRGB2GreyX(page.get(), nullptr, 16, &swapped), 0, 0},
        {"suppress one, no colour", DibSupressColor(page.get(), nullptr, nullptr), 0, 0},
        {"suppress one", DibSupressColor(page.get(), axis, nullptr), 100, 100},
        {"suppress, nothing kept", DibSupressColors(page.get(), 1, axis, 0, nullptr, nullptr), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes over the result before anything is checked, so a bitmap made where null was
        // expected is freed too.
        Freed freed{c.result};
        if (c.width == 0) {
            EXPECT_EQ(c.result, nullptr);
            continue;
        }
        ASSERT_NE(c.result, nullptr);
        EXPECT_EQ(c.result->BitsPerPixel(), 8);
        EXPECT_EQ(c.result->Width(), c.width);
        EXPECT_EQ(c.result->Height(), c.height);
    }
}

// The export's result is the worker's on the clamped zone.
TEST(ColourExports, ProjectionOfAZoneIsTheWorkersOnIt)
{
    DibPtr page = Gradient(60, 40);
    // The right edge 70 lies beyond the 60 columns and is cut to 59, which leaves 59 - 10 + 1 = 50
    // columns; rows 5 to 19 make 15.
    tagRect32 zone{10, 5, 70, 19};
    Freed grey{DibRGB2Grey(page.get(), nullptr, &zone)};
    ASSERT_NE(grey.dib, nullptr);
    ASSERT_EQ(grey.dib->Width(), 50);
    // The same pixels as a bitmap of their own. Equal results mean that the grey depends only on
    // the zone's pixels, not on the rest of the page.
    DibPtr cut = ColourDib(50, 15, [&](int x, int y) { return ColourAt(*page, x + 10, y + 5); });
    Freed whole{DibRGB2Grey(cut.get(), nullptr, nullptr)};
    EXPECT_TRUE(SamePixels(*grey.dib, *whole.dib));
}

// The colour page with black kept and red suppressed: what method 1 gives is
// what the suppression worker gives (the scan's noise leaves the stamp near
// 221, see the colour page tests), and the print stays dark.
TEST(ColourExports, SuppressionOfTheStampOnTheColourPage)
{
    const DibInfo& page = ColourPage();
    // Blue, green, red: the stamp's red is 177, in the last byte.
    const unsigned char red[1][3] = {{48, 45, 177}}, black[1][3] = {{25, 25, 25}};
    // The export takes the colours to suppress first and those to keep second; the worker below
    // takes them the other way round, `keep` before `drop`.
    Freed out{DibSupressColorsCommon(const_cast<DibInfo*>(&page), 1, 1, red, 1, black, nullptr)};
    ASSERT_NE(out.dib, nullptr);
    DibPtr worker = MakeDib(page.Width(), page.Height(), 8);
    const Colour keep = Bytes(25, 25, 25), drop = Bytes(48, 45, 177);
    ASSERT_TRUE(RgbSuppressColors(GreyView(worker.get()), RgbView(const_cast<DibInfo*>(&page)), 1, &keep, 1, &drop));
    EXPECT_TRUE(SamePixels(*out.dib, *worker));

    std::vector<int> stamp, text;
    const DibInfo& truth = ColourTruth();
    // Starts at 1 and ends one short so that x - 1 and x + 1 exist for the text test.
    for (int y = 1; y + 1 < page.Height(); ++y) {
        for (int x = 1; x + 1 < page.Width(); ++x) {
            const Colour c = ColourAt(page, x, y);
            // A stamp pixel is one whose red exceeds both other channels by more than 80. The
            // stamp's own colour gives 177 - 48 = 129.
            if (c[2] - std::max(c[0], c[1]) > 80)
                stamp.push_back(static_cast<int>(GetPixel(*out.dib, x, y)));
            else if (GetPixel(truth, x, y) == 0 && GetPixel(truth, x - 1, y) == 0 && GetPixel(truth, x + 1, y) == 0)
                text.push_back(static_cast<int>(GetPixel(*out.dib, x, y)));
        }
    }
    // Also makes sure that the vectors are not empty before the order statistics index them.
    ASSERT_GT(stamp.size(), 1000u);
    ASSERT_GT(text.size(), 1000u);
    // nth_element puts just the wanted element in its sorted place, which is all that is read: the
    // median of the stamp and the 90 per cent point of the text. Single outliers from noise
    // therefore do not decide the test.
    std::nth_element(stamp.begin(), stamp.begin() + stamp.size() / 2, stamp.end());
    std::nth_element(text.begin(), text.begin() + text.size() * 9 / 10, text.end());
    RecordProperty("stamp_median", stamp[stamp.size() / 2]);
    RecordProperty("text_90", text[text.size() * 9 / 10]);
    // Half the stamp must come out lighter than 200, while nine tenths of the print stays at 80 or
    // darker.
    EXPECT_GT(stamp[stamp.size() / 2], 200);
    EXPECT_LE(text[text.size() * 9 / 10], 80);
}

TEST(ColourExports, CommonRefusesUnknownMethodsAndBadArguments)
{
    DibPtr page = Gradient(16, 8);
    // The -3 is stored as the byte 253. Method 65 reads the bytes as signed offsets, so the
    // product is 3 * -3 = -9, the refused case.
    const unsigned char mixed[1][3] = {{0, 3, static_cast<unsigned char>(-3)}};
    const struct {
        const char* name;
        DibInfo* in;
        int method, count1;
        const unsigned char (*colours1)[3];
    } cases[] = {
        {"method 12", page.get(), 12, 0, nullptr},     {"method 63", page.get(), 63, 0, nullptr},
        {"method -1", page.get(), -1, 0, nullptr},     {"method 69", page.get(), 69, 0, nullptr},
        {"null input", nullptr, 0, 0, nullptr},        {"65, dx x dy < 0", page.get(), 65, 1, mixed},
        {"64 without offset", page.get(), 64, 1, mixed}, {"67 on colour", page.get(), 67, 1, mixed},
        {"68 with one colour", page.get(), 68, 1, mixed},
    };
    for (const auto& c : cases) {
        // Methods 64 and 68 are refused here for having one colour only: 64 needs a second triple,
        // which carries the offset, as the weighted grey test shows. Method 63 lies directly below
        // the accepted 64.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DibSupressColorsCommon(c.in, c.method, c.count1, c.colours1, 0, nullptr, nullptr), nullptr);
    }
}

// Method 64 with the weights of the usual luma against OpenCV's.
TEST(ColourExports, WeightedGreyAgainstOpenCv)
{
    Random random(5);
    DibPtr page = RandomDib(random, 37, 21, 24, false);
    // Weights in 256ths for blue, green and red: 0.114, 0.587 and 0.299 times 256 are about 29,
    // 150 and 77, which add up to 256. The second triple is the offset, here 0.
    const unsigned char luma[2][3] = {{29, 150, 77}, {0, 0, 0}};
    Freed grey{DibSupressColorsCommon(page.get(), 64, 2, luma, 0, nullptr, nullptr)};
    ASSERT_NE(grey.dib, nullptr);
    cv::Mat expected;
    cv::cvtColor(MatOfDib(*page), expected, cv::COLOR_BGR2GRAY);
    cv::Mat ours = MatOfDib(*grey.dib), diff;
    cv::absdiff(ours, expected, diff);
    double worst = 0;
    cv::minMaxLoc(diff, nullptr, &worst);
    // One level of difference is allowed, because the weights are rounded to 256ths and the two
    // sides may round the sum differently.
    EXPECT_LE(worst, 1.0);
    // The offset byte adds whole levels.
    const unsigned char lifted[2][3] = {{29, 150, 77}, {3, 0, 0}};
    // (29 * 10 + 150 * 20 + 77 * 30) / 256 is just under 22, so adding 3 stays far from 255 and
    // clipping cannot hide the offset.
    DibPtr dark = ColourDib(4, 4, [](int, int) { return Bytes(10, 20, 30); });
    Freed plain{DibSupressColorsCommon(dark.get(), 64, 2, luma, 0, nullptr, nullptr)};
    Freed raised{DibSupressColorsCommon(dark.get(), 64, 2, lifted, 0, nullptr, nullptr)};
    ASSERT_NE(raised.dib, nullptr);
    EXPECT_EQ(GetPixel(*raised.dib, 2, 2), GetPixel(*plain.dib, 2, 2) + 3);
}

TEST(ColourExports, ColourMethodsGiveAGreyOfTheZone)
{
    DibPtr page = ColourDib(40, 30, [](int x, int y) { return Bytes(10 + x, 20 + y, 30 + x + y); });
    // Both corners are included: columns 5 to 24 are 20 and rows 4 to 19 are 16.
    tagRect32 zone{5, 4, 24, 19};
    const unsigned char stretch[1][3] = {{1, 5, 1}};
    for (int method : {0, 2, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(method);
        Freed grey{DibSupressColorsCommon(page.get(), method, 0, nullptr, 1, stretch, &zone)};
        ASSERT_NE(grey.dib, nullptr);
        EXPECT_EQ(grey.dib->Width(), 20);
        EXPECT_EQ(grey.dib->Height(), 16);
    }
    // 8: the largest byte plus the spread of the three.
    Freed chroma{DibSupressColorsCommon(page.get(), 8, 0, nullptr, 0, nullptr, &zone)};
    // The zone's first pixel is (5, 4) on the page, with the bytes 15, 24 and 39. The largest is
    // 39 and the spread 39 - 15 = 24, so the grey is 63.
    EXPECT_EQ(GetPixel(*chroma.dib, 0, 0), 39u + (39u - 15u));
    // 2 finds no dot screen on a gradient and gives method 0's grey.
    Freed plain{DibSupressColorsCommon(page.get(), 0, 0, nullptr, 0, nullptr, &zone)};
    Freed lattice{DibSupressColorsCommon(page.get(), 2, 0, nullptr, 0, nullptr, &zone)};
    EXPECT_TRUE(SamePixels(*plain.dib, *lattice.dib));
}

// The quads of DibSuppress are read as red, green, blue from their first
// byte: the red given in that order turns near white (its cell's weight), the
// blue that palette order would name is kept byte for byte.
TEST(ColourExports, SuppressReadsItsQuadsAsRedGreenBlue)
{
    // The pixels are given as blue, green, red: the first is red, the second blue. The two colours
    // mirror each other, so reading the quads in the wrong order would change the wrong pixel.
    DibPtr dib = ColourRow({Bytes(30, 30, 200), Bytes(200, 30, 30)});
    tagRGBQUAD red{200, 30, 30, 0}, lighter{230, 120, 120, 0}; // bytes 0, 1, 2 = red, green, blue
    ASSERT_TRUE(DibSuppress(dib.get(), nullptr, &red, &lighter, 40, 20));
    const Colour lightened = ColourAt(*dib, 0, 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_GE(lightened[k], 220) << k;
    // Compared exactly, not within a tolerance: a colour away from the suppressed one must not be
    // altered at all.
    EXPECT_EQ(ColourAt(*dib, 1, 0), Bytes(200, 30, 30));
    DibPtr grey = GreyDib(2, 1, [](int, int) { return 9; });
    EXPECT_FALSE(DibSuppress(grey.get(), nullptr, &red, &lighter, 40, 20));
    EXPECT_FALSE(DibSuppress(nullptr, nullptr, &red, &lighter, 40, 20));
}

TEST(ColourExports, MatchColorShiftsLevelsOntoTheReference)
{
    // Both pictures hold 100 evenly spread levels, 0 to 99 here and 100 to 199 in the reference,
    // so matching has to add 100 to each level. One level of rounding is allowed.
    DibPtr dib = ColourDib(100, 3, [](int x, int) { return Bytes(x, x, x); });
    DibPtr reference = ColourDib(100, 3, [](int x, int) { return Bytes(100 + x, 100 + x, 100 + x); });
    ASSERT_TRUE(DibMatchColor(dib.get(), reference.get(), nullptr, nullptr));
    for (int x = 0; x < 100; x += 11)
        EXPECT_NEAR(ColourAt(*dib, x, 1)[1], 100 + x, 1) << x;
    DibPtr grey = GreyDib(4, 4, [](int, int) { return 1; });
    EXPECT_FALSE(DibMatchColor(dib.get(), grey.get(), nullptr, nullptr));
    // The depths agree here, yet the call is refused: both pictures have to be colour.
    EXPECT_FALSE(DibMatchColor(grey.get(), grey.get(), nullptr, nullptr));
}

TEST(ColourExports, SeparateStoresOnlyOnSuccess)
{
    // The two halves have blue and red exchanged, so a result that is 0 across a whole row has
    // marked both colours.
    DibPtr page = ColourDib(32, 16, [](int x, int) { return x < 16 ? Bytes(200, 60, 40) : Bytes(40, 60, 200); });
    tagRGBQUAD colour{0, 0, 0, 0};
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(DibSeparate(page.get(), &colour, &first, &second));
    Freed a{static_cast<DibInfo*>(first)}, b{static_cast<DibInfo*>(second)};
    ASSERT_NE(a.dib, nullptr);
    ASSERT_NE(b.dib, nullptr);
    EXPECT_EQ(a.dib->Width(), 32);
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(GetPixel(*a.dib, x, 5), 0u);
    DibPtr grey = GreyDib(4, 4, [](int, int) { return 1; });
    // The pointer starts at a known bitmap, so a refused call that stored anything, null included,
    // would show. `grey` still owns that bitmap.
    void* untouched = grey.get();
    EXPECT_FALSE(DibSeparate(grey.get(), &colour, &untouched, nullptr));
    EXPECT_FALSE(DibSeparate(nullptr, &colour, &untouched, nullptr));
    EXPECT_EQ(untouched, grey.get());
}

TEST(ColourExports, VarianceAndCovarianceOfZones)
{
    // The values 0, 0, 2, 2 have mean 1 and squared deviations adding up to 4. Dividing by n - 1 =
    // 3 gives 4/3; dividing by n would give 1.
    DibPtr grey = GreyDib(4, 1, [](int x, int) { return x < 2 ? 0 : 2; });
    // The third channel is 0, 3, 6, 9 with mean 4.5; the squares add up to 45 and 45 / 3 = 15. The
    // second is constant, so its variance is 0.
    DibPtr colour = ColourDib(4, 1, [](int x, int) { return Bytes(x < 2 ? 0 : 2, 5, 3 * x); });
    double values[3] = {9, 9, 9};
    ASSERT_TRUE(DibComputeVariance(grey.get(), nullptr, values));
    EXPECT_DOUBLE_EQ(values[0], 4.0 / 3.0);
    ASSERT_TRUE(DibComputeVariance(colour.get(), nullptr, values));
    EXPECT_DOUBLE_EQ(values[0], 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(values[1], 0.0);
    EXPECT_DOUBLE_EQ(values[2], 15.0);
    // The covariance of a picture with itself is its variance, so the third channel must give 15
    // again.
    ASSERT_TRUE(DibComputeCovariance(colour.get(), nullptr, colour.get(), nullptr, values));
    EXPECT_DOUBLE_EQ(values[2], 15.0);

    // Two pixels against the four of the whole row: covariance pairs pixels, so zones of different
    // size are refused.
    tagRect32 two{0, 0, 1, 0};
    // The rows are evaluated in order. The comma expression in the first sets values[0] to 9 just
    // before the call, so the zeros checked at the end must come from the refusals.
    const struct {
        const char* name;
        bool result;
    } refusals[] = {
        {"variance of null", DibComputeVariance(nullptr, nullptr, (values[0] = 9, values))},
        {"covariance, other depth", DibComputeCovariance(grey.get(), nullptr, colour.get(), nullptr, values)},
        {"covariance, zones of other sizes", DibComputeCovariance(grey.get(), &two, grey.get(), nullptr, values)},
        {"covariance, null second", DibComputeCovariance(grey.get(), nullptr, nullptr, nullptr, values)},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(r.result);
    }
    // A refused call clears the results, so a caller that ignores the return value finds zeros,
    // not the numbers of an earlier call.
    EXPECT_EQ(values[0], 0.0);
    EXPECT_EQ(values[2], 0.0);
}

} // namespace
