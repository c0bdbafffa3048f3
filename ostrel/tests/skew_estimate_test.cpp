// The skew estimator on small fixtures whose dark edge points and pairs can
// be counted by hand, its peak rules on histograms, the page's profile on
// drawn lines, and its debug output through a recording debug tree.

#include "analysis/skew_estimate.h"
#include "analysis/skew_profile.h"
#include "ostrel/ostrel.h"
#include "skarbo/recording_handler.h"
#include "support/dib_pixels.h"
#include "dark_runs.h"
#include "geometry_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using namespace ostrel_testing;

std::vector<std::string> AngleLines(const RecordingSkarbo& recording)
{
    std::vector<std::string> lines;
    for (const std::string& line : recording.log)
        if (line.rfind("Angle = ", 0) == 0)
            lines.push_back(line);
    return lines;
}

TEST(SkewEstimate, PairsOfHandCountedPointsGiveTheirSlopes)
{
    struct Case {
        const char* name;
        std::vector<DarkRun> runs;
        std::vector<std::string> reported;
        int skew;
        bool measured = true;
    };
    const Case cases[] = {
        // Points 10..12 on row 20 against 51..53 on row 21: dx 39..43 give
        // 1024 / dx = 26, 25, 24, 24, 23, each copy nine pairs.
        {"one row down over about 41 columns",
         StackedRuns({{10, 12, 20}, {51, 53, 21}}, kCopies),
         {"Angle = 23, Weight = 16", "Angle = 24, Weight = 80", "Angle = 25, Weight = 32", "Angle = 26, Weight = 16"},
         24},
        // -24 + 0.5 truncates toward zero even at factors 1.
        {"the same rising",
         StackedRuns({{10, 12, 21}, {51, 53, 20}}, kCopies),
         {"Angle = -26, Weight = 16", "Angle = -25, Weight = 32", "Angle = -24, Weight = 80",
          "Angle = -23, Weight = 16"},
         -23},
        {"a level line", StackedRuns({{10, 12, 20}, {51, 53, 20}}, kCopies), {"Angle = 0, Weight = 144"}, 0},
        // Nine pairs of two marks are too few to tell their slope from its
        // neighbours (any two specks would do as much): the slopes are
        // logged, nothing is measured.
        {"one copy alone",
         {{10, 12, 20}, {51, 53, 21}},
         {"Angle = 23, Weight = 1", "Angle = 24, Weight = 5", "Angle = 25, Weight = 2", "Angle = 26, Weight = 1"},
         0,
         false},
        // Points 16..18 on row 20 pair with 57, 58 on the same row (6 level
        // pairs, slope 0), with 42, 43 and 48, 49 one row down (12 pairs
        // over slopes 31..42, none more than 2 to a bin) and with 41..43
        // eight rows up (lone bins, the highest 3 at -327). Bin 0 wins the
        // peak rules as a lone spike, but the pairs' broad peak lies near
        // 24, and the points rising eight rows give the profile a second
        // direction: the page cannot tell, nothing is measured.
        {"a 0 that level pairs do not bear out",
         {{16, 18, 20}, {57, 58, 20}, {42, 43, 21}, {48, 49, 21}, {41, 43, 12}},
         {"Angle = -356, Weight = 1", "Angle = -341, Weight = 2", "Angle = -327, Weight = 3",
          "Angle = -315, Weight = 2", "Angle = -303, Weight = 1", "Angle = 0, Weight = 6", "Angle = 31, Weight = 1",
          "Angle = 32, Weight = 2", "Angle = 33, Weight = 2", "Angle = 34, Weight = 1", "Angle = 37, Weight = 1",
          "Angle = 39, Weight = 2", "Angle = 40, Weight = 2", "Angle = 42, Weight = 1"},
         0,
         false},
        // Nothing paired measures nothing. 10 rows over 21..25 columns is a
        // slope beyond 400: not counted.
        {"too steep", {{17, 19, 10}, {40, 42, 20}}, {}, 0, false},
        // More than 10 rows apart: no pair.
        {"too far down", {{10, 12, 10}, {51, 53, 21}}, {}, 0, false},
        // The partner band of band 0 is band 2 (x 40..59), not band 3.
        {"three bands apart", {{10, 12, 20}, {61, 63, 21}}, {}, 0, false},
    };
    DibRegSkarbo(nullptr); // no node left on by an earlier test: the bins alone are logged
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSkarbo recording;
        DibPtr page = PageWithRuns(100, kStackedHeight, c.runs);
        int skew = 99;
        EXPECT_EQ(DibSmartGetAngle(skew, page.get(), 1, 1, nullptr), c.measured);
        EXPECT_EQ(skew, c.skew);
        EXPECT_EQ(AngleLines(recording), c.reported);
    }
}

// No point, no measure: false and 0.
TEST(SkewEstimate, PagesWithoutMedianOrInnerAreaTakeNoPoint)
{
    DibRegSkarbo(nullptr);
    RecordingSkarbo recording;
    DibRegSkarbo(recording.AddNode("engine", nullptr));
    struct Case {
        const char* name;
        DibPtr page;
    };
    Case cases[] = {
        {"10 x 10: no inner area", PageWithRuns(10, 10, {{2, 6, 4}})},
        // The inner area of 14 x 14 is 4 x 4, less than half the page.
        {"14 x 14: no median", PageWithRuns(14, 14, {{5, 8, 6}})},
        {"mostly black: median 0", PageWithRuns(100, 40,
                                                {{0, 99, 0},
                                                 {0, 99, 2},
                                                 {0, 99, 4},
                                                 {0, 99, 6},
                                                 {0, 99, 8},
                                                 {0, 99, 10},
                                                 {0, 99, 12},
                                                 {0, 99, 14},
                                                 {0, 99, 16},
                                                 {0, 99, 18},
                                                 {0, 99, 20},
                                                 {10, 12, 25}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recording.lines.clear();
        int skew = 99;
        EXPECT_FALSE(DibSmartGetAngle(skew, c.page.get(), 1, 1, nullptr));
        EXPECT_EQ(skew, 0);
        EXPECT_TRUE(recording.lines.empty());
    }
    DibRegSkarbo(nullptr);
}

TEST(SkewEstimate, PeakRulesPassOverAnIsolatedSpike)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int32_t>> bins; // slope, count
        int32_t weight;
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"spike 100 beside a hill of 30", {{-200, 100}, {50, 20}, {51, 30}, {52, 25}, {53, 30}, {54, 10}}, 30},
        {"hill below 5 % of the spike", {{-200, 100}, {50, 3}, {51, 4}, {52, 3}}, 100},
        {"a broad best peak", {{10, 40}, {11, 100}, {12, 60}, {-100, 30}}, 100},
        {"two equal highest bins", {{-30, 50}, {-29, 20}, {70, 50}, {71, 20}}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<int32_t, kSlopeBins> bins{};
        for (const auto& [slope, count] : c.bins)
            bins[static_cast<size_t>(slope + kSlopeLimit)] = count;
        EXPECT_EQ(ChooseSkewWeight(bins.data()), c.weight);
    }
}

// A white 400 x 360 page with dark runs of 6 pixels every 12 along 8
// lines 25 rows apart, line i falling slopes[i % size] / 1024 (at most 150
// either way), each line moved up or down by a fixed sequence every
// `pieces` runs (0: never); with no slopes, runs strewn by the sequence.
DibPtr PageOfLines(const std::vector<int>& slopes, int pieces = 0)
{
    std::vector<DarkRun> runs;
    unsigned seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>(seed >> 16) % range;
    };
    for (int i = 0; i < 8; ++i) {
        int shift = 0;
        for (int x = 8, n = 0; x + 6 < 392; x += 12, ++n) {
            if (pieces > 0 && n % pieces == 0)
                shift = next(21) - 10;
            const int y = slopes.empty()
                              ? 8 + next(340)
                              : 70 + 25 * i + shift + (x * slopes[static_cast<size_t>(i) % slopes.size()] + 512) / 1024;
            runs.push_back({x, x + 5, y});
        }
    }
    return PageWithRuns(400, 360, runs);
}

// The profile stands for a direction only when the points follow one.
TEST(SkewProfile, ClearOnlyWhereThePointsFollowOneDirection)
{
    struct Case {
        const char* name;
        std::vector<int> slopes;
        int pieces;
        bool clear;
        int slope = 0;
    };
    const Case cases[] = {
        {"level lines", {0}, 0, true, 0},
        {"lines falling 40", {40}, 0, true, 40},
        {"lines rising 150", {-150}, 0, true, -150},
        // Pieces of three runs: a slope a degree or two off still piles
        // each piece's points up, so the peak is too broad to tell.
        {"pieces of lines falling 40", {40}, 3, false},
        {"lines at 0 and 120 by turns", {0, 120}, 0, false},
        {"runs strewn about", {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DibPtr page = PageOfLines(c.slopes, c.pieces);
        const Bmp<unsigned char> view(page.get());
        const int median = SkewPageMedian(view);
        Stack<SkewPoint> points;
        for (int y = 5; y < view.Height() - 5; ++y)
            for (int x = 5; x < view.Width() - 5; ++x)
                if (IsDarkEdgePoint(view, x, y, median)) {
                    const SkewPoint point{x / 20, x, y};
                    points.Push(&point);
                }
        ASSERT_GT(points.Count(), 400);
        const SkewProfilePeak peak = ReadSkewProfile(points, view, median);
        EXPECT_EQ(peak.clear, c.clear) << peak.slope << " +- " << peak.halfWidth;
        if (c.clear) {
            EXPECT_NEAR(peak.slope, c.slope, 3);
        }
    }
    // No point, no direction.
    const DibPtr blank = PageOfLines({0});
    EXPECT_FALSE(ReadSkewProfile(Stack<SkewPoint>(), Bmp<unsigned char>(blank.get()), 255).clear);
}

TEST(SkewEstimate, ReducedSkewIsScaledBackAndRoundedTowardZero)
{
    struct Case {
        int reduced, kx, ky, full;
    };
    const Case cases[] = {{-3, 4, 2, -1}, {24, 1, 1, 24}, {5, 2, 1, 3},
                          {-5, 1, 2, -9}, {0, 3, 7, 0},   {399, 1, 8, 3192}};
    for (const Case& c : cases)
        EXPECT_EQ(ScaleReducedSkew(c.reduced, c.kx, c.ky), c.full) << c.reduced << " at " << c.kx << " x " << c.ky;
}

TEST(SkewEstimate, DebugNodeGetsPointsHistogramAndTheBest)
{
    DibPtr page = PageWithRuns(100, kStackedHeight, StackedRuns({{10, 12, 20}, {51, 53, 21}}, kCopies));
    int skew = 0;
    {
        // Without a registered node nothing is drawn; the bins are still logged.
        DibRegSkarbo(nullptr);
        RecordingSkarbo recording;
        EXPECT_TRUE(DibSmartGetAngle(skew, page.get(), 1, 1, nullptr));
        EXPECT_TRUE(recording.lines.empty());
        EXPECT_EQ(AngleLines(recording).size(), 4u);
        EXPECT_EQ(std::count(recording.log.begin(), recording.log.end(), " - the best"), 0);
        EXPECT_EQ(recording.waits, 0);
    }
    RecordingSkarbo recording;
    DibRegSkarbo(recording.AddNode("engine", nullptr));
    recording.userPoint = POINT{500, 300};
    EXPECT_TRUE(DibSmartGetAngle(skew, page.get(), 1, 1, nullptr));
    EXPECT_EQ(skew, 24);
    std::vector<RecordingSkarbo::Line> points, histogram, user;
    for (const RecordingSkarbo::Line& line : recording.lines) {
        EXPECT_EQ(line.node, skarboCompSkew);
        (line.colour == 0x640064 ? points : line.colour == 0x646400 ? user : histogram).push_back(line);
    }
    ASSERT_EQ(points.size(), 6u * kCopies);
    EXPECT_EQ(points.front().from.x, 10);
    EXPECT_EQ(points.front().from.y, 20);
    EXPECT_EQ(points.back().to.x, 53);
    EXPECT_EQ(points.back().to.y, StackedRuns({{51, 53, 21}}, kCopies).back().y);
    ASSERT_EQ(histogram.size(), 4u);           // slopes 23..26
    EXPECT_EQ(histogram[1].colour, 0xFF0000u); // the best, slope 24
    EXPECT_EQ(histogram[1].to.y, 275 + 24);
    // slope 23: r = 0.2, red trunc(102) and green trunc(153)
    EXPECT_EQ(histogram[0].colour, 102u | 153u << 8);
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user[0].from.x, 500 - 1024);
    EXPECT_EQ(user[0].from.y, 300 - 24);
    EXPECT_EQ(user[0].to.y, 300 + 24);
    const auto best = std::find(recording.log.begin(), recording.log.end(), " - the best");
    ASSERT_NE(best, recording.log.end());
    EXPECT_EQ(*(best - 1), "Angle = 24, Weight = 80");
    EXPECT_EQ(std::count(recording.log.begin(), recording.log.end(), "\n"), 4);
    EXPECT_EQ(recording.waits, 1);
    DibRegSkarbo(nullptr);
}

// The points drawn are exactly those the edge test takes, pixel by pixel,
// on a piece of the scanned page.
TEST(SkewEstimate, PointsOfAScannedPageAreThoseOfTheEdgeTest)
{
    const DibPtr page = TurnedGreyPage(1.5, 400, 300);
    DibInfo* piece = page.get();
    const Bmp<unsigned char> view(piece);
    const int median = SkewPageMedian(view);
    ASSERT_GT(median, 0);
    std::vector<std::pair<int, int>> expected, drawn;
    for (int y = 5; y < view.Height() - 5; ++y)
        for (int x = 5; x < view.Width() - 5; ++x)
            if (IsDarkEdgePoint(view, x, y, median))
                expected.emplace_back(x, y);
    RecordingSkarbo recording;
    DibRegSkarbo(recording.AddNode("engine", nullptr));
    int skew = 0;
    EXPECT_TRUE(DibSmartGetAngle(skew, piece, 1, 1, nullptr));
    DibRegSkarbo(nullptr);
    for (const RecordingSkarbo::Line& line : recording.lines)
        if (line.colour == 0x640064)
            drawn.emplace_back(line.from.x, line.from.y);
    EXPECT_GT(expected.size(), 500u);
    EXPECT_EQ(drawn, expected);
}

TEST(DibSmartGetAngle, ArgumentsOutsideItsRange)
{
    int skew = 7;
    EXPECT_FALSE(DibSmartGetAngle(skew, nullptr, 4, 4, nullptr)); // an empty page: nothing measured
    EXPECT_EQ(skew, 0);
    DibPtr page = PageWithRuns(100, 40, {});
    for (const auto& [kx, ky] : {std::pair{0, 1}, {1, 0}, {-2, 4}}) {
        skew = 7;
        EXPECT_FALSE(DibSmartGetAngle(skew, page.get(), kx, ky, nullptr)) << kx << " x " << ky;
        EXPECT_EQ(skew, 7);
    }
    for (const int bits : {24, 32}) {
        DibPtr deep = MakeDib(100, 40, bits);
        EXPECT_FALSE(DibSmartGetAngle(skew, deep.get(), 1, 1, nullptr)) << bits;
    }
}

} // namespace
