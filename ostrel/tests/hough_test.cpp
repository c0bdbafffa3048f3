// The Hough accumulator on zones with one straight line, the Hough
// transform image against sums along the lines it stands for, the packed
// and plain merges, and the angle of a sloped line.

#include "analysis/hough_transform.h"
#include "analysis/packed_paths.h"
#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace {

using namespace ostrel_testing;

// A white 64 x 64 zone inside a larger page, with a dark line of one pixel
// from (0, y0) to (63, y0 + drop); `transpose` lays it down the zone,
// `bright` makes the line white on black.
DibPtr ZoneWithLine(int y0, int drop, bool transpose, bool bright = false)
{
    // The page has 16 columns and 6 rows more than the zone, so the zone's size, not the page's,
    // has to decide the result.
    DibPtr page = MakeDib(80, 70, 8);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 80; ++x)
            SetPixel(*page, x, y, bright ? 0 : 255);
    for (int x = 0; x < 64; ++x) {
        // The 64 columns have 63 steps between them, so the full drop is reached at x = 63. With a
        // drop of 5, x = 31 gives 155 / 63 = 2.46, hence 2 rows, and x = 63 gives 5.
        const int y = y0 + static_cast<int>(std::lround(x * drop / 63.0));
        // Exchanging the coordinates turns "dropping 5 rows" into "moving 5 columns right on the
        // way down", so both directions share the same expected shifts.
        SetPixel(*page, transpose ? y : x, transpose ? x : y, bright ? 255 : 0);
    }
    return page;
}

TEST(DibHough, OneLineGivesItsShift)
{
    struct Case {
        const char* name;
        int drop;
        bool downLines;
        int shift;
        bool light = false; // a bright line, summed as it stands
    };
    // The expected shift is the signed drop over the whole zone: positive for down or right,
    // negative for up or left.
    const Case cases[] = {
        {"dropping 5 rows", 5, false, 5},
        {"rising 5 rows", -5, false, -5},
        {"level", 0, false, 0},
        {"dropping 17 rows", 17, false, 17},
        {"down the zone, moving 5 right", 5, true, 5},
        {"down the zone, moving 9 left", -9, true, -9},
        {"bright, dropping 5 rows", 5, false, 5, true},
        {"bright, down the zone, moving 3 left", -3, true, -3, true},
    };
    tagRect32 zone{0, 0, 63, 63};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 6 gives the side of the zone as a power of two, 2^6 = 64. Direction and polarity are
        // fixed here as well, so a case with other settings needs its own preparation. A failure
        // must stop the test, since the calls below rely on it.
        ASSERT_TRUE(DibHoughPrepare(6, c.downLines, c.light));
        DibPtr page = ZoneWithLine(30, c.drop, c.downLines, c.light);
        // The starting values differ from the expected ones, so an output that was not written
        // would show.
        int first = 9, shift = 99, weight = -1;
        EXPECT_TRUE(DibHoughCompute(page.get(), first, shift, weight, &zone));
        // The line starts at offset 30 in the zone and first is still 0 in these cases, so it must
        // not be read as the line's position.
        EXPECT_EQ(first, 0);
        EXPECT_EQ(shift, c.shift);
        EXPECT_GT(weight, 0);
        // Done ends the preparation, so the next case starts with a new one.
        EXPECT_TRUE(DibHoughDone());
    }
}

TEST(DibHough, UniformZoneHasNoContrast)
{
    // A page of one level gives no slope an advantage. The call still succeeds and reports shift 0
    // with weight 0, so a caller has to look at the weight before trusting the shift.
    DibPtr page = MakeDib(16, 16, 8);
    // The side is 2^4 = 16, which fits the whole page that the null zone stands for.
    ASSERT_TRUE(DibHoughPrepare(4, false, false));
    int first = 1, shift = 1, weight = 1;
    EXPECT_TRUE(DibHoughCompute(page.get(), first, shift, weight, nullptr));
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(weight, 0);
    EXPECT_TRUE(DibHoughDone());
}

TEST(DibHough, StateAndZoneChecks)
{
    DibPtr page = ZoneWithLine(30, 5, false);
    int first = 7, shift = 7, weight = 7;
    // The lambda holds references, so it sees the values at the time of each check. A refused call
    // must leave the three outputs at 7.
    const auto untouched = [&] { return first == 7 && shift == 7 && weight == 7; };
    // Sizes of 13 and -1 are refused, and a refused Prepare leaves nothing behind: the Compute and
    // Done below still fail.
    EXPECT_FALSE(DibHoughPrepare(13, false, false));
    EXPECT_FALSE(DibHoughPrepare(-1, false, false));
    tagRect32 square{0, 0, 63, 63};
    EXPECT_FALSE(DibHoughCompute(page.get(), first, shift, weight, &square)); // nothing prepared
    EXPECT_FALSE(DibHoughDone());
    ASSERT_TRUE(DibHoughPrepare(6, false, false));
    // Corners are inclusive. short63 is 64 columns by 63 rows, so it is not square. outside is 64
    // x 64 but reaches column 83 and row 73 of an 80 x 70 page. reversed has its corners
    // exchanged.
    tagRect32 short63{0, 0, 63, 62}, outside{20, 10, 83, 73}, reversed{63, 63, 0, 0};
    for (tagRect32* zone : {&short63, &outside, &reversed}) {
        EXPECT_FALSE(DibHoughCompute(page.get(), first, shift, weight, zone));
        EXPECT_TRUE(untouched());
    }
    // This page has the prepared size of 64 x 64, so its 24-bit depth is what gets it refused.
    DibPtr colour = MakeDib(64, 64, 24);
    EXPECT_FALSE(DibHoughCompute(colour.get(), first, shift, weight, nullptr));
    EXPECT_TRUE(untouched());
    // The refused calls above must not have used up the preparation: a sound page and zone still
    // work with it.
    EXPECT_TRUE(DibHoughCompute(page.get(), first, shift, weight, &square));
    EXPECT_TRUE(DibHoughDone());
    // The table is gone while the layout stays: neither call works again.
    first = shift = weight = 7;
    EXPECT_FALSE(DibHoughCompute(page.get(), first, shift, weight, &square));
    EXPECT_TRUE(untouched());
    EXPECT_FALSE(DibHoughDone());
}

TEST(HoughTransformImage, OutputSizesAndLoads)
{
    struct Case {
        int w, h, flags, outBits;
        int width, height;
    };
    // With flags 0 the output is as wide as the zone is high, and its rows are the zone's width
    // raised to a power of two: 100 x 40 gives 40 wide and 128 high. Flag 4 exchanges the roles:
    // 100 wide, and 40 raised to 64. A zone 64 wide needs no raising.
    const Case cases[] = {
        {100, 40, 0, 8, 40, 128},
        {100, 40, 4, 32, 100, 64},
        {1, 1, 0, 8, 1, 1},
        {64, 3, 2, 32, 3, 64},
    };
    Random random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " flags " << c.flags);
        // The bitmap is larger than the zone by 3 columns and 2 rows. The zone starts at (1, 2),
        // so reading from the bitmap's corner instead of the zone's would be noticed.
        DibPtr in = RandomDib(random, c.w + 3, c.h + 2, 8, false);
        tagRect32 zone{1, 2, c.w, c.h + 1};
        DibInfo* out = nullptr;
        ASSERT_TRUE(DibHoughTransform(out, in.get(), c.flags, c.outBits, &zone));
        EXPECT_EQ(out->Width(), c.width);
        EXPECT_EQ(out->Height(), c.height);
        EXPECT_EQ(out->BitsPerPixel(), c.outBits);
        if (c.w == 1 && c.h == 1) {
            // Input (1, 2) is the zone's top left corner, which lands at (0, 0) of the output.
            EXPECT_EQ(GetPixel(*out, 0, 0), GetPixel(*in, 1, 2)); // L = 1: the loaded pixel
        DibFree(out);
        }
    }
    // A new output takes the input's resolutions, exchanged with flag 4.
    DibPtr measured = MakeDib(4, 4, 8, 100, 200);
    // The measured input has 100 and 200 as its resolutions. Flag 4 swaps the axes of the output,
    // so its resolutions have to follow.
    for (const auto& [flags, x, y] : {std::tuple{0, 100, 200}, {4, 200, 100}}) {
        DibInfo* out = nullptr;
        ASSERT_TRUE(DibHoughTransform(out, measured.get(), flags, 8, nullptr));
        EXPECT_EQ(out->XPelsPerMeter(), x) << flags;
        EXPECT_EQ(out->YPelsPerMeter(), y) << flags;
        DibFree(out);
    }
    // A 1-bit column of three pixels, L = 1: set bits load 255 into 8 bits
    // and 1 into 32.
    DibPtr bits = MakeDib(1, 3, 1);
    SetPixel(*bits, 0, 0, 1);
    SetPixel(*bits, 0, 2, 1);
    for (const auto& [outBits, set] : {std::pair{8, 255u}, {32, 1u}}) {
        DibInfo* out = nullptr;
        ASSERT_TRUE(DibHoughTransform(out, bits.get(), 0, outBits, nullptr));
        // A zone 1 wide and 3 high gives an output 3 wide and 1 high, so rows 0, 1 and 2 of the
        // column appear side by side as columns 0, 1 and 2.
        EXPECT_EQ(GetPixel(*out, 0, 0), set);
        EXPECT_EQ(GetPixel(*out, 1, 0), 0u);
        EXPECT_EQ(GetPixel(*out, 2, 0), set);
        DibFree(out);
    }
}

TEST(HoughTransformImage, RefusedDepthsAndOutputs)
{
    DibInfo* out = nullptr;
    DibPtr colour = MakeDib(8, 8, 24);
    EXPECT_FALSE(DibHoughTransform(out, colour.get(), 0, 32, nullptr));
    EXPECT_EQ(out, nullptr);
    DibPtr words = MakeDib(8, 8, 32), grey8 = MakeDib(8, 8, 8), small = MakeDib(8, 7, 32);
    // The output passed in has the right size and depth, so the 32-bit input is the reason for the
    // refusal.
    out = grey8.get();
    EXPECT_FALSE(DibHoughTransform(out, words.get(), 0, 8, nullptr)); // 32 bits do not average into 8
    // An 8 x 8 input needs 8 rows, and this output has 7. An output passed in must fit, as it is
    // not replaced by a larger one.
    out = small.get();
    EXPECT_FALSE(DibHoughTransform(out, grey8.get(), 0, 32, nullptr));
    // The same pair of depths with an output still to be made: the refusal must come before
    // anything is created, or out would no longer be null.
    out = nullptr;
    EXPECT_FALSE(DibHoughTransform(out, words.get(), 0, 8, nullptr));
    EXPECT_EQ(out, nullptr);
    // The right edge 4 lies left of the left edge 5, and likewise for the rows, so the zone holds
    // no pixel.
    tagRect32 empty{5, 5, 4, 4};
    EXPECT_FALSE(DibHoughTransform(out, grey8.get(), 0, 8, &empty));
}

// Every slope's lines cover the cyclic zone once, so each row of the sums
// adds up to the zone's total; a single straight line lands whole in one
// pixel of the row of its slope.
TEST(HoughTransformImage, RowsOfSumsHoldEveryPixelOnce)
{
    Random random(8);
    for (const int flags : {0, 1, 2, 3, 4, 7}) {
        SCOPED_TRACE(flags);
        DibPtr in = RandomDib(random, 32, 32, 8, flags & 1);
        uint64_t total = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                total += GetPixel(*in, x, y);
        DibInfo* out = nullptr;
        // A 32-bit output holds plain sums. An 8-bit one averages and rounds at each merge, so its
        // rows would not add up to the total.
        ASSERT_TRUE(DibHoughTransform(out, in.get(), flags, 32, nullptr));
        for (int r = 0; r < out->Height(); ++r) {
            uint64_t sum = 0;
            for (int p = 0; p < out->Width(); ++p)
                sum += GetPixel(*out, p, r);
            EXPECT_EQ(sum, total) << "row " << r;
        }
        DibFree(out);
    }
    // A line across 32 columns dropping 32 rows (cyclically): the last slope.
    DibPtr diagonal = MakeDib(32, 32, 8);
    // Each column has one set pixel. The row starts at 4 and wraps to 0 at x = 28, so the line
    // also crosses the cyclic border. From the first column to the last it drops 31 rows, which is
    // the slope of row 31.
    for (int x = 0; x < 32; ++x)
        SetPixel(*diagonal, x, (x + 4) % 32, 1);
    DibInfo* out = nullptr;
    ASSERT_TRUE(DibHoughTransform(out, diagonal.get(), 0, 32, nullptr));
    uint32_t peak = 0;
    int peakRow = -1;
    // The strict comparison keeps the first row that reaches the peak. Getting row 31, the last
    // one, thus also shows that no flatter slope collects the 32 pixels.
    for (int r = 0; r < 32; ++r)
        for (int p = 0; p < 32; ++p)
            if (GetPixel(*out, p, r) > peak) {
                peak = GetPixel(*out, p, r);
                peakRow = r;
            }
    EXPECT_EQ(peak, 32u);
    EXPECT_EQ(peakRow, 31);
    DibFree(out);
}

TEST(HoughTransformImage, PackedAndPlainMergesAgree)
{
    Random random(11);
    // Widths from 1 to 70 give every possible remainder for packed steps of up to 64 elements,
    // including rows shorter than one step.
    for (int width = 1; width <= 70; ++width)
        for (const bool mirrored : {false, true}) {
            // The shift is cyclic and stays below the width.
            const int shift = RandomInt(random, 0, width - 1);
            // The scratch row has 8 elements more than the rows, the same margin as the 12 for a
            // width of 4 in the next test.
            std::vector<uint8_t> u(width), w(width), scratch(width + 8);
            std::vector<uint32_t> u32(width), w32(width), scratch32(width + 8);
            for (int k = 0; k < width; ++k) {
                u[k] = static_cast<uint8_t>(RandomInt(random, 0, 255));
                w[k] = static_cast<uint8_t>(RandomInt(random, 0, 255));
                // The values reach 3 * 2^30, which still fits in 32 bits, but the sum of two may
                // pass 2^32. Both merges must then wrap in the same way.
                u32[k] = static_cast<uint32_t>(RandomInt(random, 0, 1 << 30)) * 3u;
                w32[k] = static_cast<uint32_t>(RandomInt(random, 0, 1 << 30)) * 3u;
            }
            // The merges overwrite both rows, so the packed version needs copies taken before the
            // plain one runs.
            auto pu = u, pw = w;
            auto pu32 = u32, pw32 = w32;
            HoughMergeRowsPlain(u.data(), w.data(), scratch.data(), width, shift, mirrored);
            HoughMergeRowsPacked(pu.data(), pw.data(), scratch.data(), width, shift, mirrored);
            HoughMergeRowsPlain(u32.data(), w32.data(), scratch32.data(), width, shift, mirrored);
            HoughMergeRowsPacked(pu32.data(), pw32.data(), scratch32.data(), width, shift, mirrored);
            EXPECT_EQ(u, pu) << width;
            EXPECT_EQ(w, pw) << width;
            EXPECT_EQ(u32, pu32) << width;
            EXPECT_EQ(w32, pw32) << width;
        }
}

TEST(HoughTransformImage, MergeRoundsUpAndShiftsCyclically)
{
    // u = 1 2 3 4, w = 10 20 30 40, shift 1: u's partners are w[k + 1],
    // w's one further, w[k + 2]; both from the old u.
    std::vector<uint8_t> u{1, 2, 3, 4}, w{10, 20, 30, 40}, scratch(12);
    HoughMergeRowsPlain(u.data(), w.data(), scratch.data(), 4, 1, false);
    EXPECT_EQ(u, (std::vector<uint8_t>{11, 16, 22, 7})); // (1 + 20 + 1) / 2, ..., (4 + 10 + 1) / 2
    // For k = 0 the old u[0] = 1 meets w[2] = 30: (1 + 30 + 1) / 2 = 16. Had u been overwritten
    // first, its new 11 would give 21, so this line also checks that old values are used.
    EXPECT_EQ(w, (std::vector<uint8_t>{16, 21, 7, 12})); // partners 30, 40, 10, 20
    // Mirrored: w's partners w[k - 2], u's w[k - 1].
    std::vector<uint8_t> mu{1, 2, 3, 4}, mw{10, 20, 30, 40};
    HoughMergeRowsPlain(mu.data(), mw.data(), scratch.data(), 4, 1, true);
    EXPECT_EQ(mw, (std::vector<uint8_t>{16, 21, 7, 12})); // partners 30, 40, 10, 20
    // For k = 0 the partner w[-1] wraps to w[3] = 40: (1 + 40 + 1) / 2 = 21.
    EXPECT_EQ(mu, (std::vector<uint8_t>{21, 6, 12, 17})); // partners 40, 10, 20, 30
}

TEST(HoughTransformImage, BitReversalAndLengths)
{
    struct Case {
        uint32_t i;
        int n;
        uint32_t reversed;
    };
    // The low n bits are mirrored: 1 in 3 bits is 001 and becomes 100 = 4, and 6 is 110 and
    // becomes 011 = 3. With no bits the result is 0 whatever the input.
    for (const Case& c : {Case{1, 3, 4}, {6, 3, 3}, {5, 0, 0}, {1, 1, 1}, {0x12345, 30, 0x28b12000}})
        EXPECT_EQ(BitReverse(c.i, c.n), c.reversed) << c.i << " in " << c.n;
    // This is the exponent of the smallest power of two not below the length: 100 and 128 give 7,
    // 129 gives 8. The lengths 0 and 1 both give 0.
    for (const auto& [length, log2] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 2}, {100, 7}, {128, 7}, {129, 8}})
        EXPECT_EQ(CeilLog2(length), log2) << length;
}

TEST(RowProfileMeasure, SixMeasuresAndTheBestRow)
{
    const unsigned char row[] = {0, 4, 9};
    // Type 0 is the smallest value and type 1 the largest. Type 2 is the root of 0 + 16 + 81 = 97
    // over the sum 13 plus 0.01. Type 5 adds the squared steps between neighbours, 4 and 5: 16 +
    // 25 = 41.
    const double expected[] = {0, 9, std::sqrt(97.0) / 13.01, 25 / 13.01, std::sqrt(97.0) / 25.01, 16 + 25};
    for (int type = 0; type < 6; ++type) {
        double m = -1;
        EXPECT_TRUE(RowProfileMeasure(&m, row, 3, type));
        EXPECT_DOUBLE_EQ(m, expected[type]) << type;
    }
    double m = -1;
    // The types run from 0 to 5, so 6 is the first one refused.
    EXPECT_FALSE(RowProfileMeasure(&m, row, 3, 6));

    // Rows 1 and 3 tie on the largest value: the first wins; the smallest
    // values tie between rows 0 and 2 likewise.
    DibPtr view = GreyFromLevels(3, 4, [](int x, int y) { return y % 2 ? 200 + x : 10 + x; });
    int best = -1;
    // Odd rows hold 200 to 202 and even rows 10 to 12. Type 1 looks for the largest maximum, 202,
    // first met in row 1. Type 0 looks for the smallest minimum, 10, first met in row 0.
    EXPECT_TRUE(BestProfileRow(&best, &m, Bmp<unsigned char>(view.get()), 1));
    EXPECT_EQ(best, 1);
    EXPECT_TRUE(BestProfileRow(&best, &m, Bmp<unsigned char>(view.get()), 0));
    EXPECT_EQ(best, 0);
    // Reset to a value that is no row, so that a refused type can be seen to leave it alone.
    best = -1;
    EXPECT_FALSE(BestProfileRow(&best, &m, Bmp<unsigned char>(view.get()), 6));
    EXPECT_EQ(best, -1);
}

TEST(DibHoughGetAngle, SlopeOfABrightLine)
{
    for (const int drop : {0, 8, -12}) {
        SCOPED_TRACE(drop);
        DibPtr page = MakeDib(128, 64, 8);
        for (int x = 0; x < 128; ++x)
            SetPixel(*page, x, 30 + static_cast<int>(std::lround(x * drop / 127.0)), 255);
        double angle = 9, again = 9;
        ASSERT_TRUE(DibHoughGetAngle(angle, page.get(), 0, nullptr));
        // The angle is in radians, positive for a line that drops to the right. The tolerance is a
        // slope of one and a half rows over the 128 columns, as the transform knows slopes in
        // whole rows.
        EXPECT_NEAR(angle, std::atan2(drop, 128.0), 1.5 / 128);
        // The third argument must make no difference to this page, so the two angles are compared
        // for equality and not within a tolerance.
        ASSERT_TRUE(DibHoughGetAngle(again, page.get(), 12345, nullptr));
        EXPECT_EQ(again, angle);
    }
    double angle = 0;
    DibPtr colour = MakeDib(8, 8, 24);
    EXPECT_FALSE(DibHoughGetAngle(angle, colour.get(), 0, nullptr));
    EXPECT_FALSE(DibHoughGetAngle(angle, nullptr, 0, nullptr));
}

} // namespace
