// The four extended pixel calls: their method tables, window checks and
// outputs after failures; OpenCV's rectangle morphology as the outside check.

#include "colour_fixtures.h"
#include "ostrel/ostrel.h"
#include "support/anchor_images.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

using namespace ostrel_testing;

// Owns the output of one extended call. It starts null, as a call that creates its output expects,
// and the destructor hands the pointer to DibFree even when a failed call left it null. A copy
// would free the same bitmap twice, so the helpers take it by reference.
struct Freed {
    DibInfo* dib = nullptr;
    ~Freed() { DibFree(dib); }
};

// Passes no parameters by name: both name tables are null. The signature equals that of Filter, so
// either fits the function pointer in the case table; default arguments do not apply through that
// pointer, hence the explicit zone there.
int Morph(Freed& out, DibInfo* in, int method, int oper, int dx, int dy, const tagRect32* zone = nullptr)
{
    return DibMorphEx(out.dib, in, method, oper, dx, dy, 0, nullptr, nullptr, zone);
}

// The meaning of p1 to p3 depends on the method: operation, dx and dy for the window methods, but
// horizontal resolution, vertical resolution and percentage for 262.
int Filter(Freed& out, DibInfo* in, int method, int p1, int p2, int p3, const tagRect32* zone = nullptr)
{
    return DibFilterGreyEx(out.dib, in, method, p1, p2, p3, 0, nullptr, nullptr, zone);
}

TEST(ExtendedCalls, WindowChecksAndCreatedOutputsAfterFailures)
{
    DibPtr bw = WhitePicture(16, 8);
    DibPtr grey = GreyDib(16, 8, [](int x, int y) { return x * 9 + y; });
    // Corners are inclusive, so this zone is 10 pixels wide and ends inside a byte at 1 bit per
    // pixel, while the whole picture of 16 fills two bytes.
    tagRect32 tenWide{0, 0, 9, 7};
    const struct {
        const char* name;
        int (*call)(Freed&, DibInfo*, int, int, int, int, const tagRect32*);
        DibInfo* in;
        int method, p1, p2, p3;
        const tagRect32* zone;
        // The expected codes tell the refusals apart: -4 for an even window side, -2 for an
        // unknown recipe or a width not of whole bytes, -1 for other unusable arguments. Unknown
        // method 300 is not a refusal and answers 0.
        int code;
    } cases[] = {
        {"1 bit, 4 x 3", Morph, bw.get(), 258, 0, 4, 3, nullptr, -4},
        {"1 bit, oper 1", Morph, bw.get(), 259, 1, 3, 3, nullptr, -1},
        {"1 bit, negative window", Morph, bw.get(), 260, 0, -1, 3, nullptr, -1},
        {"1 bit, a width not of whole bytes", Morph, bw.get(), 258, 0, 3, 3, &tenWide, -2},
        {"1 bit, an unknown recipe below 256", Morph, bw.get(), 5, 0, 3, 3, nullptr, -2},
        {"1 bit, recipe -1", Morph, bw.get(), -1, 0, 0, 0, nullptr, 0},
        {"1 bit, on grey", Morph, grey.get(), 258, 0, 3, 3, nullptr, -1},
        {"1 bit, unknown method", Morph, bw.get(), 300, 0, 0, 0, nullptr, 0},
        {"1 bit, copy method does nothing", Morph, bw.get(), 256, 0, 0, 0, nullptr, 0},
        {"grey, 3 x 2", Filter, grey.get(), 261, 0, 3, 2, nullptr, -4},
        {"grey, oper 6", Filter, grey.get(), 257, 6, 0, 0, nullptr, -1},
        {"grey, 1-bit input", Filter, bw.get(), 256, 0, 0, 0, nullptr, -1},
        {"grey, no resolution to reach", Filter, grey.get(), 262, 0, 0, 0, nullptr, -1},
        {"grey, below 256", Filter, grey.get(), 12, 0, 0, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Freed out;
        EXPECT_EQ(c.call(out, c.in, c.method, c.p1, c.p2, c.p3, c.zone), c.code);
        // Ties the output to the code: a negative code must leave it null, and 0 must come with a
        // bitmap, even for the unknown methods.
        EXPECT_EQ(out.dib == nullptr, c.code < 0);
    }
    DibPtr bw32 = MakeDib(4, 4, 32);
    Freed out;
    // The depth is what is refused here: the same method accepts a 24-bit picture in the
    // resampling test.
    EXPECT_EQ(Filter(out, bw32.get(), 256, 0, 0, 0), -1);
}

TEST(ExtendedCalls, WindowsAlongOneAxisAndIdentityWindows)
{
    DibPtr bw = WhitePicture(16, 9);
    SetPixel(*bw, 5, 4, 0);
    Freed eroded;
    // Erosion takes the minimum over the window, so the single 0 at (5, 4) spreads over rows 3 to
    // 5. The loop looks one row further on both sides. A dx of 0 counts as one column, so the
    // neighbours at x = 4 and x = 6 stay 1.
    ASSERT_EQ(Morph(eroded, bw.get(), 258, 0, 0, 3), 0);
    for (int y = 2; y <= 6; ++y)
        EXPECT_EQ(GetPixel(*eroded.dib, 5, y), y >= 3 && y <= 5 ? 0u : 1u) << y;
    EXPECT_EQ(GetPixel(*eroded.dib, 4, 4), 1u);
    EXPECT_EQ(GetPixel(*eroded.dib, 6, 4), 1u);
    // Windows of 0 or 1 on both axes change nothing: the zone is copied.
    for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}}) {
        Freed same;
        // On grey, method 261 is a closing, and a closing with a real window would wipe out a lone
        // dark pixel. The dot that is still there shows that no window was applied.
        ASSERT_EQ(Morph(same, bw.get(), 261, 0, dx, dy), 0) << dx << " " << dy;
        EXPECT_TRUE(SamePixels(*same.dib, *bw));
    }
}

TEST(ExtendedCalls, GreyMorphologyAgreesWithOpenCv)
{
    Random random(8);
    DibPtr grey = RandomDib(random, 40, 30, 8, false);
    tagRect32 zone{4, 3, 35, 26};
    // Inclusive corners 4 to 35 and 3 to 26 make 32 x 24 pixels. The clone cuts the tie to the
    // full picture: OpenCV's filters read neighbours beyond a submatrix from its parent, which
    // would change the edges, whereas the zone is to be treated as a picture of its own.
    const cv::Mat source = MatOfDib(*grey)(cv::Rect(4, 3, 32, 24)).clone();
    // cv::Size takes the width first, matching dx = 5 and dy = 3 below. Unequal sides make swapped
    // axes show up.
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 3));
    const struct {
        int method;
        int op;
    } cases[] = {{258, cv::MORPH_ERODE}, {259, cv::MORPH_DILATE}, {260, cv::MORPH_OPEN}, {261, cv::MORPH_CLOSE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        Freed out;
        ASSERT_EQ(Filter(out, grey.get(), c.method, 0, 5, 3, &zone), 0);
        cv::Mat expected;
        cv::morphologyEx(source, expected, c.op, kernel);
        EXPECT_TRUE(SamePixels(expected, *out.dib));
    }
}

TEST(ExtendedCalls, FilterGreyResamplesAndReadsColourAsItsMean)
{
    DibPtr page = MakeDib(200, 60, 8, 11811, 11811);
    Freed half;
    ASSERT_EQ(Filter(half, page.get(), 262, 150, 0, 0), -1) << "no vertical resolution nor percentage";
    // 11811 pixels per metre are 300 dpi, so asking for 150 halves both sides: 200 x 60 becomes
    // 100 x 30. The resolution becomes 5905.5, rounded to 5906. The refused call before it left
    // the output null, so the same holder can be used again.
    ASSERT_EQ(Filter(half, page.get(), 262, 150, 150, 0), 0);
    EXPECT_EQ(half.dib->Width(), 100);
    EXPECT_EQ(half.dib->Height(), 30);
    EXPECT_EQ(half.dib->XPelsPerMeter(), 5906);
    Freed byPercent;
    // The percentage is a reduction factor: 200 * 100 / 400 = 50. A value below 100, like the 50
    // tried further down, would enlarge the picture and is refused, as are 600 dpi from a page of
    // 300.
    ASSERT_EQ(Filter(byPercent, page.get(), 262, 0, 0, 400), 0);
    EXPECT_EQ(byPercent.dib->Width(), 50);
    Freed finer;
    EXPECT_EQ(Filter(finer, page.get(), 262, 600, 600, 0), -1);
    EXPECT_EQ(Filter(finer, page.get(), 262, 0, 0, 50), -1);
    EXPECT_EQ(finer.dib, nullptr);

    // A colour input is worked on as its mean at weights 85 / 256.
    DibPtr colour = ColourDib(12, 6, [](int x, int y) { return Bytes(10 * x, 20 * y, 30); });
    tagRect32 zone{2, 1, 9, 4};
    Freed copy;
    ASSERT_EQ(Filter(copy, colour.get(), 256, 0, 0, 0, &zone), 0);
    ASSERT_EQ(copy.dib->Width(), 8);
    // Output pixel (0, 0) is source pixel (2, 1), with channels 20, 20 and 30: (85 * 70 + 128) /
    // 256 = 23. Adding 128 rounds to nearest. The three weights add up to 255, so by this formula
    // pure white gives 254.
    const int expected = (85 * (10 * 2 + 20 * 1 + 30) + 128) / 256;
    EXPECT_EQ(GetPixel(*copy.dib, 0, 0), static_cast<uint32_t>(expected));
}

TEST(ExtendedCalls, SuppressColorsExWeightsAndOutputs)
{
    DibPtr colour = ColourDib(10, 4, [](int x, int) { return Bytes(100, 50, 10 * x); });
    // The first triple holds weights in 256ths, and the first value of the second is an offset in
    // whole grey levels. Pixel (4, 1) has channels 100, 50 and 40, so the result is 50 + 20 + 2 =
    // 72; the 50 has weight 0.
    const unsigned char weighted[2][3] = {{128, 0, 128}, {2, 0, 0}};
    Freed grey;
    ASSERT_EQ(DibSuppressColorsEx(grey.dib, colour.get(), 257, 2, weighted, 0, nullptr, 0, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(GetPixel(*grey.dib, 4, 1), static_cast<uint32_t>((2 * 256 + 128 * 100 + 128 * 40 + 128) / 256));
    // An 8-bit input, an output smaller than the zone, one colour only: -1.
    Freed none;
    EXPECT_EQ(DibSuppressColorsEx(none.dib, grey.dib, 257, 2, weighted, 0, nullptr, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(DibSuppressColorsEx(none.dib, colour.get(), 257, 1, weighted, 0, nullptr, 0, nullptr, nullptr, nullptr),
              -1);
    EXPECT_EQ(none.dib, nullptr);
    DibPtr small = MakeDib(5, 4, 8);
    SetPixel(*small, 0, 0, 77);
    // A plain pointer, because small keeps ownership. The call takes it by reference and could
    // replace it, so both the pointer and the marker value 77 are checked after the refusal.
    DibInfo* kept = small.get();
    EXPECT_EQ(DibSuppressColorsEx(kept, colour.get(), 257, 2, weighted, 0, nullptr, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(kept, small.get());
    EXPECT_EQ(GetPixel(*small, 0, 0), 77u);
    // Below 256 the output is replaced by the Common method's grey.
    ASSERT_EQ(DibSuppressColorsEx(grey.dib, colour.get(), 0, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr), 0);
    ASSERT_NE(grey.dib, nullptr);
    EXPECT_EQ(grey.dib->Width(), 10);
    // Unlike the refusal above, which left the caller's bitmap in place, a failure below 256 gives
    // up the old output and leaves null.
    EXPECT_EQ(DibSuppressColorsEx(grey.dib, colour.get(), 12, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr), -2);
    EXPECT_EQ(grey.dib, nullptr);
}

TEST(ExtendedCalls, TransformColorsTakesItsParametersByName)
{
    DibPtr colour = ColourDib(10, 4, [](int x, int y) { return Bytes(20 * x, 30 * y, 7); });
    tagRect32 zone{3, 1, 8, 3};
    // Spelled in capitals here and in mixed case below, because parameter names are matched
    // without regard to case.
    const char* const oper[] = {"OPER"};
    const char* const two[] = {"2"};
    Freed sum;
    ASSERT_EQ(DibTransformColorsEx(sum.dib, colour.get(), 257, 0, nullptr, 0, nullptr, 1, oper, two, &zone), 0);
    ASSERT_EQ(sum.dib->Width(), 6);
    DibPtr cut = ColourDib(6, 3, [&](int x, int y) { return ColourAt(*colour, x + 3, y + 1); });
    EXPECT_TRUE(SamePixels(*sum.dib, *cut)) << "a zero output plus the zone is the zone";

    const char* const names[] = {"oper", "Dx", "dy"};
    const struct {
        const char* name;
        int method;
        const char* values[3];
        // Limits how many of the shared names are used, so "dy missing" passes only oper and Dx. A
        // missing dy is an error and not a default of 0. The count must not exceed the values
        // filled in, since the rest of the array is null.
        int count;
        int code;
    } cases[] = {
        {"no parameters", 257, {}, 0, -1},
        {"oper out of range", 257, {"9"}, 1, -1},
        {"even window", 259, {"0", "4", "3"}, 3, -4},
        {"dy missing", 259, {"0", "3"}, 2, -1},
        {"dilation", 259, {"0", "3", "3"}, 3, 0},
        {"method 262", 262, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Freed out;
        EXPECT_EQ(DibTransformColorsEx(out.dib, colour.get(), c.method, 0, nullptr, 0, nullptr, c.count, names,
                                       c.values, nullptr),
                  c.code);
        EXPECT_EQ(out.dib == nullptr, c.code < 0);
    }
    DibPtr grey = GreyDib(4, 4, [](int, int) { return 1; });
    Freed out;
    EXPECT_EQ(DibTransformColorsEx(out.dib, grey.get(), 256, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr), -1);
}

} // namespace
