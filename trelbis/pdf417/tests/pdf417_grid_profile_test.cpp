// Periods and grids over profiles with known peaks.

#include "pdf417/pdf417_grid_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A profile of ones with peaks of `height` at first, first + period, ...
// (rounded), each with shoulders of half its height.
std::vector<double> Peaks(int length, double first, double period, double height = 10)
{
    std::vector<double> v(size_t(length), 1.0);
    for (double p = first; p < length - 1; p += period) {
        const int at = int(std::lround(p));
        v[size_t(at)] = height;
        v[size_t(at - 1)] = std::max(v[size_t(at - 1)], height / 2);
        v[size_t(at + 1)] = std::max(v[size_t(at + 1)], height / 2);
    }
    return v;
}

TEST(Pdf417GridProfile, Smoothing)
{
    const std::vector<double> v = {3, 0, 0, 6, 0};
    std::vector<double> out(v.size());
    ASSERT_TRUE(SmoothProfile(out.data(), v.data(), 5, 1, 0));
    // The box of three is cut at the ends and still divided by three.
    EXPECT_EQ(out, (std::vector<double>{1, 1, 2, 2, 2}));
    ASSERT_TRUE(SmoothProfile(out.data(), v.data(), 5, 1, 1));
    // Weights 1, 2, 1 over 4.
    EXPECT_EQ(out, (std::vector<double>{1.5, 0.75, 1.5, 3, 1.5}));
    ASSERT_TRUE(SmoothProfile(out.data(), v.data(), 5, 0, 1));
    EXPECT_EQ(out, v);
    EXPECT_FALSE(SmoothProfile(out.data(), v.data(), 5, 1, 2));
}

TEST(Pdf417GridProfile, PeriodOfStrongPeaks)
{
    struct Case {
        double period;
        int smallest, largest;
    };
    for (const Case& c : {Case{34, 26, 119}, Case{68, 26, 119}, Case{8.5, 4, 13}, Case{6.25, 4, 13}}) {
        SCOPED_TRACE(c.period);
        // Weak peaks between the strong ones are passed over.
        std::vector<double> v = Peaks(int(12 * c.largest), 7, c.period);
        for (size_t i = 3; i + 3 < v.size(); i += size_t(c.period * 2 + 1))
            v[i] = std::max(v[i], 2.0);
        double period = 0;
        ASSERT_TRUE(EstimatePeriod(&period, v.data(), int32_t(v.size()), c.smallest, c.largest));
        EXPECT_NEAR(period, c.period, 1.0);
    }
    double period = -1;
    const std::vector<double> flat(400, 1.0);
    ASSERT_TRUE(EstimatePeriod(&period, flat.data(), 400, 26, 119));
    EXPECT_EQ(period, (26 + 119) / 2.0) << "no peak: the middle of the range";
    EXPECT_FALSE(EstimatePeriod(&period, flat.data(), 3 * 119 - 1, 26, 119));
    EXPECT_FALSE(EstimatePeriod(&period, flat.data(), 400, 1, 119));
    EXPECT_FALSE(EstimatePeriod(&period, flat.data(), 400, 20, 10));
    EXPECT_FALSE(EstimatePeriod(&period, flat.data(), 1000, 20, 257));
}

TEST(Pdf417GridProfile, GridOnThePeaks)
{
    // Peaks every 17.4 pixels from 9: a grid of period 17 drifts off them
    // unless each line snaps and carries the peak's fraction on.
    const std::vector<double> v = Peaks(300, 9, 17.4);
    std::vector<int32_t> positions;
    const double score = FitGrid(&positions, v.data(), int32_t(v.size()), 17.4, 0);
    ASSERT_GT(score, 0);
    std::vector<int32_t> expected;
    for (double p = 9; p < 300 - 2; p += 17.4)
        expected.push_back(int32_t(std::lround(p)));
    EXPECT_EQ(positions, expected);
    EXPECT_DOUBLE_EQ(score, 10);

    EXPECT_EQ(FitGrid(&positions, v.data(), 50, 17, 0), -1) << "fewer than three periods";
    EXPECT_TRUE(positions.empty());
    EXPECT_EQ(FitGrid(&positions, v.data(), 300, 1.5, 0), -1);
}

TEST(Pdf417GridProfile, GridOfPeriodTwoKeepsLinesOnePixelApart)
{
    // Flat peaks two pixels wide with one low pixel between them, at period
    // 2: from a peak's first pixel the next line lands on the low pixel and
    // snaps back onto the peak's second pixel, so two lines fall in every
    // three pixels, more than length / 2.
    std::vector<double> v(60);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = i % 3 == 0 ? 0 : 1;
    std::vector<int32_t> positions;
    EXPECT_DOUBLE_EQ(FitGrid(&positions, v.data(), int32_t(v.size()), 2, 0), 1);
    std::vector<int32_t> expected;
    for (int32_t p = 1; p < 57; ++p)
        if (p % 3 != 0)
            expected.push_back(p);
    EXPECT_EQ(positions, expected);
}

TEST(Pdf417GridProfile, GridCoordinate)
{
    const int32_t grid[] = {10, 20, 40};
    struct Case {
        double x, expected;
    };
    for (const Case& c : {Case{9.9, -1}, Case{40.5, -1}, Case{10, 0.05}, Case{14.5, 0.5}, Case{20, 1.025},
                          Case{39, 1.975}, Case{40, 2.025}}) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(GridCoordinate(grid, 3, c.x), c.expected, 1e-9);
    }
    EXPECT_EQ(GridCoordinate(grid, 1, 10), -1);
}

} // namespace

namespace {

// Module lines 4 apart from 5, with one extra pixel after line 5 and one
// after line 17.
std::vector<int32_t> ModuleLines()
{
    std::vector<int32_t> p;
    for (int k = 0; k < 35; ++k)
        p.push_back(5 + 4 * k + (k >= 6) + (k >= 18));
    return p;
}

TEST(Pdf417GridProfile, ModuleLinesMoveTowardsPeaksWhereRoomIs)
{
    std::vector<double> v(160, 1.0);
    v[26] = 10; // right of line 5, whose right gap is wider
    v[75] = 10; // right of line 17, a codeword start
    v[86] = 10; // left of line 20: equal gaps, the neighbours follow as far as line 18
    v[4] = 10;  // left of the first line
    std::vector<int32_t> lines = ModuleLines();
    ASSERT_TRUE(RefineModuleGrid(lines.data(), int32_t(lines.size()), v.data(), 160, 0));
    std::vector<int32_t> expected = ModuleLines();
    expected[5] = 26;
    expected[18] = 78;
    expected[19] = 82;
    expected[20] = 86;
    EXPECT_EQ(lines, expected);

    // Equal gaps all the way to a codeword start: nothing moves.
    std::vector<double> w(160, 1.0);
    w[12] = 10; // left of line 2, gaps 4 back to line 0
    lines = ModuleLines();
    ASSERT_TRUE(RefineModuleGrid(lines.data(), int32_t(lines.size()), w.data(), 160, 0));
    EXPECT_EQ(lines, ModuleLines());
}

TEST(Pdf417GridProfile, DamagedGridsAreRefused)
{
    const std::vector<double> v(40, 1.0);
    for (std::vector<int32_t> lines : {std::vector<int32_t>{5}, std::vector<int32_t>{0, 10, 20},
                                       std::vector<int32_t>{5, 10, 39}, std::vector<int32_t>{5, 10, 10, 20}}) {
        EXPECT_FALSE(RefineModuleGrid(lines.data(), int32_t(lines.size()), v.data(), 40, 0));
        EXPECT_FALSE(RefineRowGrid(lines.data(), int32_t(lines.size()), v.data(), 40, 1));
    }
}

TEST(Pdf417GridProfile, RowLinesStayInsideAndApart)
{
    std::vector<double> v(30, 1.0);
    for (int peak : {2, 11, 15, 17, 29})
        v[size_t(peak)] = 10;
    // 3 goes down to 2 and 10 up to 11; 14 takes 15, so 16, between equal
    // peaks, would go down onto it and stays; 28 would leave 1 .. 28.
    std::vector<int32_t> lines = {3, 10, 14, 16, 28};
    ASSERT_TRUE(RefineRowGrid(lines.data(), int32_t(lines.size()), v.data(), 30, 0));
    EXPECT_EQ(lines, (std::vector<int32_t>{2, 11, 15, 16, 28}));
}

} // namespace
