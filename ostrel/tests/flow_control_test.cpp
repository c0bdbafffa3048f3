// The extended-call frame: its edge cases as one table, the reading of
// parameter values, and its two conversions (equal-weight grey, two-class
// Otsu, the latter against OpenCV's level).

#include "core/flow_control.h"
#include "ostrel/ostrel.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <functional>

namespace {

using namespace ostrel_testing;

// A row is judged at two moments: `code` is compared while the frame still exists, and whatever
// `steps` stored in `after` runs once the frame's destructor has finished.
struct FrameCase {
    const char* name;
    int code; // of the frame when the steps are done
    // Runs its steps on the frame; checks what the frame's destruction must
    // leave in `after` (run once the frame is gone).
    std::function<void(CDibFlowControl& frame, std::function<void()>& after)> steps;
};

TEST(CDibFlowControl, EdgeCases)
{
    // The two resolutions differ so that swapped axes would show in the row that checks the
    // created target.
    const DibPtr grey = MakeDib(10, 8, 8, 3780, 2835);
    const DibPtr small = MakeDib(6, 8, 8);
    const DibPtr colour = MakeDib(10, 8, 24);
    const DibPtr wide = MakeDib(32, 8, 32);
    const char* const names[] = {"oper", "Level"};
    const char* const values[] = {"7x", "-1"};

    const FrameCase cases[] = {
        {"count 0, null arrays: parameters fine, then a lookup fails", -1,
         [&](CDibFlowControl& frame, auto&) {
             // The code is still 0 after this call, so the -1 this row expects can only come from
             // the failed lookup below.
             frame.SetParameters(0, nullptr, nullptr);
             EXPECT_EQ(frame.GetResult(), 0);
             EXPECT_EQ(frame.GetParameter("OPER"), -1);
         }},
        {"a name in any case", 0,
         [&](CDibFlowControl& frame, auto&) {
             frame.SetParameters(2, names, values);
             for (const char* asked : {"oper", "OPER", "oPeR"})
                 EXPECT_EQ(frame.GetParameter(asked), 7) << asked;
             EXPECT_EQ(frame.GetParameter("level"), -1); // a value of -1, told apart by the code
         }},
        {"a null name asked", -1, [&](CDibFlowControl& frame, auto&) { frame.GetParameter(nullptr); }},
        {"a negative count", -1, [&](CDibFlowControl& frame, auto&) { frame.SetParameters(-1, names, values); }},
        {"a target of another depth is left as it was", -1,
         [&](CDibFlowControl& frame, std::function<void()>& after) {
             // Static because the pointer has to outlive this lambda: `after` reads it once
             // `steps` has returned and the frame is gone.
             static DibInfo* target;
             target = small.get();
             Bmp<unsigned char>* in = nullptr;
             Bmp<BitPixel>* out = nullptr;
             frame.AddSource(in, grey.get(), nullptr);
             frame.AddTarget(out, target, nullptr);
             // No view is handed out, since an 8-bit image cannot serve as a one-bit target.
             EXPECT_EQ(out, nullptr);
             after = [&] { EXPECT_EQ(target, small.get()); };
         }},
        {"sources whose cut zones differ in size", -1,
         [&](CDibFlowControl& frame, auto&) {
             Bmp<unsigned char>*a = nullptr, *b = nullptr;
             frame.AddSource(a, grey.get(), nullptr);
             frame.AddSource(b, small.get(), nullptr);
             EXPECT_EQ(b, nullptr);
         }},
        {"sources with zones of one size in different places", 0,
         [&](CDibFlowControl& frame, auto&) {
             Bmp<unsigned char>*a = nullptr, *b = nullptr;
             // Both edges of a zone are inclusive: 0..3 is four columns, and 6..20 on an image 10
             // wide is cut to 6..9, also four. Sizes are compared after the cut, so the two
             // sources match.
             const tagRect32 left{0, 0, 3, 7}, right{6, 0, 20, 7}; // the second cut to 6..9
             frame.AddSource(a, grey.get(), &left);
             frame.AddSource(b, grey.get(), &right);
             // A failed ASSERT returns from this lambda only; the loop below still checks the
             // frame's code.
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->Width(), 4);
         }},
        {"left > right is empty", -1,
         [&](CDibFlowControl& frame, auto&) {
             Bmp<unsigned char>* a = nullptr;
             // With inclusive edges the width is 4 - 5 + 1 = 0, the nearest reversed pair to a
             // valid one-column zone.
             const tagRect32 reversed{5, 0, 4, 7};
             frame.AddSource(a, grey.get(), &reversed);
         }},
        {"a depth with no conversion", -1,
         [&](CDibFlowControl& frame, auto&) {
             Bmp<unsigned char>* a = nullptr;
             frame.AddSource(a, wide.get(), nullptr);
         }},
        {"a view pointer that is not null", -1,
         [&](CDibFlowControl& frame, auto&) {
             Bmp<unsigned char> mine;
             Bmp<unsigned char>* a = &mine;
             frame.AddSource(a, grey.get(), nullptr);
             EXPECT_EQ(a, &mine);
         }},
        {"a failing worker: the created target is freed", -2,
         [&](CDibFlowControl& frame, std::function<void()>& after) {
             static DibInfo* target;
             // Null asks the frame to create the target, unlike the earlier row that passes an
             // existing image.
             target = nullptr;
             Bmp<unsigned char>* in = nullptr;
             Bmp<BitPixel>* out = nullptr;
             frame.AddSource(in, colour.get(), nullptr);
             frame.AddTarget(out, target, nullptr);
             ASSERT_NE(target, nullptr);
             // Reporting failure sets the code to -2. The frame then frees the target it created
             // and nulls the caller's pointer on destruction, so the pointer must still exist at
             // that time.
             frame.Check(false);
             after = [] { EXPECT_EQ(target, nullptr); };
         }},
        {"success: the created target stays, sized by the zone", 0,
         [&](CDibFlowControl& frame, std::function<void()>& after) {
             static DibInfo* target;
             target = nullptr;
             Bmp<unsigned char>* in = nullptr;
             Bmp<BitPixel>* out = nullptr;
             // Columns 2..30 are cut to 2..9, which gives 8, and rows 1..5 give 5. The target
             // takes this size, not the 10 by 8 of the whole source, while the resolution is
             // copied from the source.
             const tagRect32 zone{2, 1, 30, 5};
             frame.AddSource(in, grey.get(), &zone);
             frame.AddTarget(out, target, nullptr);
             after = [] {
                 ASSERT_NE(target, nullptr);
                 EXPECT_EQ(target->Width(), 8);
                 EXPECT_EQ(target->Height(), 5);
                 EXPECT_EQ(target->BitsPerPixel(), 1);
                 EXPECT_EQ(target->XPelsPerMeter(), 3780);
                 EXPECT_EQ(target->YPelsPerMeter(), 2835);
                 // After a success the created image belongs to the caller, so the test has to
                 // free it.
                 DibFree(target);
             };
         }},
        {"a target before any source", -5,
         [&](CDibFlowControl& frame, auto&) {
             Bmp<BitPixel>* out = nullptr;
             DibInfo* target = nullptr;
             frame.AddTarget(out, target, nullptr);
             EXPECT_EQ(target, nullptr);
             // The code sticks: later steps do nothing.
             Bmp<unsigned char>* in = nullptr;
             frame.AddSource(in, grey.get(), nullptr);
             EXPECT_EQ(in, nullptr);
             // Neither a successful check nor a new result replaces the first error; both calls
             // return the stored -5.
             EXPECT_EQ(frame.Check(true), -5);
             EXPECT_EQ(frame.SetResult(3), -5);
         }},
        {"a temporary before any source", -5,
         [&](CDibFlowControl& frame, auto&) {
             Bmp<unsigned char>* temp = nullptr;
             DibInfo* dib = nullptr;
             frame.AddTemp(temp, dib, nullptr);
         }},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A do-nothing default, because calling an empty std::function throws and most rows set no
        // `after`.
        std::function<void()> after = [] {};
        {
            // The inner scope ends the frame's life before `after` runs; without it the checks on
            // freed or kept targets would come too early.
            CDibFlowControl frame;
            c.steps(frame, after);
            EXPECT_EQ(frame.GetResult(), c.code);
        }
        after();
    }
}

TEST(CDibFlowControl, ValuesAreReadAsAtoiReadsThemWithinTheIntRange)
{
    // A sign must be followed directly by a digit, so "- 5" reads as 0, and values beyond the int
    // range stop at its nearest end.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"7x", 7},           {"abc", 0},          {"", 0},           {"  +12", 12},
        {"\t\n-40z", -40},   {"- 5", 0},          {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"99999999999999999999", INT_MAX},        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        CDibFlowControl frame;
        const char* name = "p";
        frame.SetParameters(1, &name, &c.text);
        EXPECT_EQ(frame.GetParameter("P"), c.value) << '"' << c.text << '"';
        // Text without a number reads as 0 and is no error, so the code stays 0 for "abc" and ""
        // too.
        EXPECT_EQ(frame.GetResult(), 0);
    }
}

TEST(CDibFlowControl, NamesAreUpperCasedInAsciiOnly)
{
    // Windows-1251 small and capital a: a locale's toupper may pair them,
    // the engine's names never do.
    const char* const names[] = {"\xE0x"};
    const char* const values[] = {"4"};
    CDibFlowControl frame;
    frame.SetParameters(1, names, values);
    // Only the x changes case here; the byte 0xE0 has to match exactly, which is why 0xC0 in the
    // next lookup finds nothing.
    EXPECT_EQ(frame.GetParameter("\xE0X"), 4);
    EXPECT_EQ(frame.GetParameter("\xC0X"), -1);
}

TEST(CDibFlowControl, ColourSourcesTurnGreyAtEqualWeights)
{
    Random random(51);
    const DibPtr colour = RandomDib(random, 23, 9, 24, false);
    // Cut to the 23 by 9 image, columns 3..22 give 20 and rows 2..7 give 6.
    const tagRect32 zone{3, 2, 40, 7};
    CDibFlowControl frame;
    Bmp<unsigned char>* grey = nullptr;
    frame.AddSource(grey, colour.get(), &zone);
    ASSERT_EQ(frame.GetResult(), 0);
    ASSERT_EQ(grey->Width(), 20);
    ASSERT_EQ(grey->Height(), 6);
    for (int y = 0; y < grey->Height(); ++y) {
        for (int x = 0; x < grey->Width(); ++x) {
            // The view starts at the zone's corner, so its pixel (0, 0) is (3, 2) in the source.
            const uint32_t bgr = GetPixel(*colour, x + 3, y + 2);
            const int sum = static_cast<int>((bgr & 0xFF) + (bgr >> 8 & 0xFF) + (bgr >> 16 & 0xFF));
            // Multiplying by 85 and dividing by 256 stands in for a division by 3, and 128 rounds.
            // White sums to 765: 65025 + 128 = 65153, shifted to 254, so pure white does not reach
            // 255.
            ASSERT_EQ(grey->ConstRow(y)[x], (85 * sum + 128) >> 8) << x << ", " << y;
        }
    }
}

TEST(CDibFlowControl, GreySourcesTurnBlackAndWhiteByTwoClassOtsu)
{
    // Two noisy populations within 2..253, where the level search and
    // OpenCV's agree.
    Random random(52);
    const DibPtr grey = MakeDib(64, 40, 8);
    std::normal_distribution<double> dark(70, 18), light(180, 25);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
            // Blocks of 8 by 8 pixels alternate along diagonals, one in three dark, so the two
            // populations differ in size.
            const double v = (x / 8 + y / 8) % 3 == 0 ? dark(random) : light(random);
            SetPixel(*grey, x, y, static_cast<uint32_t>(std::clamp(v, 2.0, 253.0)));
        }
    cv::Mat ignored;
    // With the Otsu flag OpenCV ignores the 0 passed as threshold and returns the level it found.
    // Only that number is used: its binary image turns a pixel equal to the level black, whereas
    // the frame makes it white, hence the >= below.
    const int level = static_cast<int>(cv::threshold(MatOfDib(*grey), ignored, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU));

    CDibFlowControl frame;
    Bmp<BitPixel>* bw = nullptr;
    // Asking for a one-bit view of an 8-bit image is what triggers the thresholding.
    frame.AddSource(bw, grey.get(), nullptr);
    ASSERT_EQ(frame.GetResult(), 0);
    int black = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool white = BitTest(bw->ConstRow(y), x);
            black += !white;
            ASSERT_EQ(white, static_cast<int>(GetPixel(*grey, x, y)) >= level) << x << ", " << y;
        }
    // Rules out a trivial match in which the level lies below every pixel and the whole image is
    // white.
    EXPECT_GT(black, 0);
}

} // namespace
