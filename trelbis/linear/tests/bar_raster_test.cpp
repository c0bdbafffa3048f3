// Bar and space widths measured in the image: profiles along slanted scan
// lines, the threshold segmentation and the projection edges, on clean
// Code 128 pages and on profiles made to show each rule.

#include <gtest/gtest.h>

#include <barpages/bar_pages.h>
#include <trelbis/recog.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "image/byte_rows.h"
#include "linear/bar_raster.h"
#include "linear/raster_profile.h"
#include "skew/skew_rotation.h"

namespace {

using barpages::Kind;
using barpages::Page;
using barpages::PageSpec;

Page Code128(int modulePixels, double degrees)
{
    PageSpec spec;
    spec.kind = Kind::Code128;
    spec.payload = "Raster 7";
    spec.moduleMm = modulePixels * 25.4 / 300;
    spec.rotationDegrees = degrees;
    std::string why;
    std::optional<Page> page = Page::Make(spec, &why);
    if (!page)
        throw std::runtime_error(why);
    return std::move(*page);
}

// The zone around a page's symbol, read upright into byte rows.
struct ZoneRows {
    tagPoint16 topLeft{}, bottomRight{};
    int32_t count = 0;
    uint8_t** rows = nullptr;

    ZoneRows(const Page& page, int margin)
    {
        const tagRect16 box = page.truth().box;
        topLeft = {int16_t(box.left - margin), int16_t(box.top - margin)};
        bottomRight = {int16_t(box.right + margin), int16_t(box.bottom + margin)};
        count = bottomRight.y - topLeft.y + 1;
        tagImageAccess access = page.Access();
        if (ExtractRectFromBitBmpToByteBmp(&access, topLeft, bottomRight, bottomRight.x - topLeft.x + 1, count, &rows,
                                           0)
            != 1)
            throw std::runtime_error("zone not read");
    }
    ~ZoneRows() { FreeByteRows(count, &rows); }
    const uint8_t* const* Rows() const { return rows; }
};

// The symbol's box in ideal (deskewed) coordinates.
void IdealBox(const Page& page, tagPoint16& topLeft, tagPoint16& bottomRight)
{
    int minX = INT16_MAX, minY = INT16_MAX, maxX = INT16_MIN, maxY = INT16_MIN;
    for (const barpages::PointD& c : page.truth().corners) {
        tagPoint16 p{int16_t(std::lround(c.x)), int16_t(std::lround(c.y))};
        Point16Rotate(&p, -page.truth().skew);
        minX = std::min<int>(minX, p.x);
        minY = std::min<int>(minY, p.y);
        maxX = std::max<int>(maxX, p.x);
        maxY = std::max<int>(maxY, p.y);
    }
    topLeft = {int16_t(minX), int16_t(minY)};
    bottomRight = {int16_t(maxX - 1), int16_t(maxY - 1)};
}

// Runs of the profile above `level`, then at or below it, from the first
// run above it to the last: bar, space, bar ...
std::vector<int> Runs(const uint16_t* profile, int count, int level)
{
    std::vector<int> runs;
    int first = 0, last = count - 1;
    while (first < count && profile[first] <= level)
        ++first;
    while (last >= 0 && profile[last] <= level)
        --last;
    for (int i = first; i <= last; ++i) {
        const bool bar = profile[i] > level;
        if (runs.empty() || bar != (runs.size() % 2 == 1))
            runs.push_back(1);
        else
            ++runs.back();
    }
    return runs;
}

void ExpectPixelWidths(const std::vector<int>& got, const std::vector<int>& elements, int modulePixels)
{
    ASSERT_EQ(got.size(), elements.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], elements[i] * modulePixels, 1) << "element " << i;
}

TEST(CalcHistSlop, AnUprightZoneGivesAColumnProfileOfTheBars)
{
    for (int ppm = 3; ppm <= 8; ++ppm) {
        SCOPED_TRACE(ppm);
        const Page page = Code128(ppm, 0);
        const ZoneRows zone(page, 4);
        const tagRect16 box = page.truth().box;
        tagPoint16 corners[4];
        RotatedRectCorners({box.left, box.top}, {box.right, box.bottom}, zone.topLeft, zone.bottomRight, 0, corners);
        uint16_t profile[kBarProfileEntries];
        int16_t count = 0;
        ASSERT_EQ(CalcHistSlop(corners, profile, &count, kBarProfileEntries, zone.Rows(), zone.topLeft,
                               zone.bottomRight),
                  0);
        EXPECT_EQ(count, box.right - box.left + 1); // one entry a column
        // Full bars, but for a box row that the symbol's edge barely
        // touches.
        EXPECT_GE(*std::max_element(profile, profile + count), box.bottom - box.top - 1);
        ExpectPixelWidths(Runs(profile, count, 0), page.truth().elements, ppm);
    }
}

TEST(CalcHistSlop, ScanLinesFollowTurnedBars)
{
    for (const double degrees : {2.0, -3.0}) {
        SCOPED_TRACE(degrees);
        const Page page = Code128(5, degrees);
        const ZoneRows zone(page, 6);
        tagPoint16 topLeft, bottomRight, corners[4];
        IdealBox(page, topLeft, bottomRight);
        RotatedRectCorners(topLeft, bottomRight, zone.topLeft, zone.bottomRight, page.truth().skew, corners);
        uint16_t profile[kBarProfileEntries];
        int16_t count = 0;
        ASSERT_EQ(CalcHistSlop(corners, profile, &count, kBarProfileEntries, zone.Rows(), zone.topLeft,
                               zone.bottomRight),
                  0);
        const int top = *std::max_element(profile, profile + count);
        ExpectPixelWidths(Runs(profile, count, top / 2), page.truth().elements, 5);
    }
}

// Rows of 10 x 10 bytes, row y black from column 0 to column y.
struct Staircase {
    uint8_t bytes[10][10] = {};
    const uint8_t* rows[10];
    Staircase()
    {
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x <= y; ++x)
                bytes[y][x] = 1;
            rows[y] = bytes[y];
        }
    }
};

TEST(CalcHistSlop, TurnedByARightAngleAndRefusals)
{
    const Staircase stairs;
    const tagPoint16 zoneTopLeft{100, 200}, zoneBottomRight{109, 209};
    uint16_t profile[kBarProfileEntries];
    int16_t count = 0;

    // Top edge P0 -> P3 running down: one entry a row, counting columns
    // P0.x to P1.x.
    const tagPoint16 vertical[4] = {{102, 201}, {106, 201}, {106, 207}, {102, 207}};
    ASSERT_EQ(CalcHistSlop(vertical, profile, &count, kBarProfileEntries, stairs.rows, zoneTopLeft, zoneBottomRight),
              0);
    EXPECT_EQ(std::vector<uint16_t>(profile, profile + count), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 5}));

    // An upright rectangle: one entry a column.
    const tagPoint16 upright[4] = {{100, 203}, {100, 206}, {104, 206}, {104, 203}};
    ASSERT_EQ(CalcHistSlop(upright, profile, &count, kBarProfileEntries, stairs.rows, zoneTopLeft, zoneBottomRight),
              0);
    EXPECT_EQ(std::vector<uint16_t>(profile, profile + count), (std::vector<uint16_t>{4, 4, 4, 4, 3}));

    // Capacity below |P0.x - P2.x| + |P0.y - P1.y| + 100.
    EXPECT_EQ(CalcHistSlop(upright, profile, &count, 106, stairs.rows, zoneTopLeft, zoneBottomRight), kProfileTooLong);
    EXPECT_EQ(CalcHistSlop(upright, profile, &count, 107, stairs.rows, zoneTopLeft, zoneBottomRight), 0);
    // A column outside the zone.
    const tagPoint16 outside[4] = {{99, 203}, {99, 206}, {104, 206}, {104, 203}};
    EXPECT_EQ(CalcHistSlop(outside, profile, &count, kBarProfileEntries, stairs.rows, zoneTopLeft, zoneBottomRight),
              kProfileOutside);
    // Edges that do not pair: the top one mostly across, the bottom one
    // mostly down; or both across in opposite directions.
    const tagPoint16 crossed[4] = {{100, 200}, {100, 205}, {102, 209}, {108, 201}};
    EXPECT_EQ(CalcHistSlop(crossed, profile, &count, kBarProfileEntries, stairs.rows, zoneTopLeft, zoneBottomRight),
              kProfileOutside);
    const tagPoint16 opposed[4] = {{100, 200}, {108, 205}, {101, 206}, {108, 201}};
    EXPECT_EQ(CalcHistSlop(opposed, profile, &count, kBarProfileEntries, stairs.rows, zoneTopLeft, zoneBottomRight),
              kProfileOutside);
    // A slanted rectangle walked backwards is walked forwards.
    const tagPoint16 backwards[4] = {{108, 201}, {107, 208}, {101, 207}, {102, 200}};
    ASSERT_EQ(CalcHistSlop(backwards, profile, &count, kBarProfileEntries, stairs.rows, zoneTopLeft, zoneBottomRight),
              0);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(profile[0], 6); // from (102, 200) down to (101, 207)
}

TEST(LineStepper, VisitsTheStartFirstAndStopsAfterTheEnd)
{
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> points;
    };
    const Case cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}}, // runs towards the growing x
        {3, 0, 1, 3, {{3, 0}, {2, 1}, {2, 2}, {1, 3}}},
        {4, 4, 4, 4, {{4, 4}}},
    };
    for (const Case& c : cases) {
        BarLineStepper line;
        LineInit(&line, c.x0, c.y0, c.x1, c.y1);
        std::vector<std::pair<int, int>> points;
        do
            points.emplace_back(line.x, line.y);
        while (!LineStep(&line) && points.size() < 100);
        EXPECT_EQ(points, c.points) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST(BarSegmentationByRaster, CleanCode128GivesEveryElementItsWidth)
{
    for (const double degrees : {0.0, 2.0}) {
        for (int ppm = 3; ppm <= 8; ++ppm) {
            SCOPED_TRACE(testing::Message() << ppm << " pixels a module, " << degrees << " degrees");
            const Page page = Code128(ppm, degrees);
            const ZoneRows zone(page, 5);
            tagPoint16 topLeft, bottomRight;
            IdealBox(page, topLeft, bottomRight);
            tagBarField field{};
            field.skew = page.truth().skew;
            int32_t bars = 0, widths[512];
            double doubles[512];
            uint16_t* profile = nullptr;
            int16_t length = 0;
            ASSERT_EQ(BarSegmentationByRaster(zone.topLeft, zone.bottomRight, zone.Rows(), topLeft, bottomRight, &bars,
                                              widths, doubles, 512, &profile, &length, 0, &field, nullptr),
                      1);
            EXPECT_TRUE(profile == BarProfileBuffer(0) || profile == BarProfileBuffer(1)
                        || profile == BarProfileBuffer(2));
            const std::vector<int>& elements = page.truth().elements;
            ASSERT_EQ(2 * bars - 1, int(elements.size()));
            ExpectPixelWidths(std::vector<int>(widths, widths + elements.size()), elements, ppm);
            for (size_t i = 0; i < elements.size(); ++i)
                EXPECT_NEAR(doubles[i], elements[i] * ppm, 1.0) << i;

            // Reuse takes the profile handed back and reads it the same way.
            int32_t again = 0;
            ASSERT_EQ(BarSegmentationByRaster(zone.topLeft, zone.bottomRight, nullptr, topLeft, bottomRight, &again,
                                              widths, doubles, 512, &profile, &length, 1, &field, nullptr),
                      1);
            EXPECT_EQ(again, bars);
        }
    }
}

TEST(NewBarSegmentationByRaster, CleanCode128GivesTheModuleCounts)
{
    for (const double degrees : {0.0, 2.0, -2.0}) {
        for (int ppm = 3; ppm <= 8; ++ppm) {
            SCOPED_TRACE(testing::Message() << ppm << " pixels a module, " << degrees << " degrees");
            const Page page = Code128(ppm, degrees);
            const ZoneRows zone(page, 4);
            tagBarField field{};
            field.skew = page.truth().skew;
            int32_t bars = 0, widths[1024];
            double doubles[1024];
            ASSERT_EQ(NewBarSegmentationByRaster(zone.topLeft, zone.bottomRight, zone.Rows(), &bars, widths, doubles,
                                                 1024, &field, nullptr),
                      1);
            const std::vector<int>& elements = page.truth().elements;
            ASSERT_EQ(2 * bars - 1, int(elements.size()));
            EXPECT_EQ(std::vector<int>(widths, widths + elements.size()), elements);
        }
    }
}

TEST(BarProfiles, TheUnshiftedProfileWinsTiesAndThenTheLast)
{
    struct Case {
        int32_t holes[3];
        int chosen;
    };
    const Case cases[] = {
        {{4, 4, 4}, 0}, {{5, 3, 4}, 0}, {{3, 5, 5}, 2}, {{3, 6, 5}, 1}, {{3, 4, 6}, 2}, {{4, 4, 2}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseProfile(c.holes[0], c.holes[1], c.holes[2]), c.chosen)
            << c.holes[0] << " " << c.holes[1] << " " << c.holes[2];
    // Holes are counted from the sixth entry to the sixth from the end.
    const uint16_t profile[14] = {0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(ProfileHoles(profile, 14), 2);
}

struct Segmented {
    bool ok = false;
    int32_t bars = 0;
    std::vector<int32_t> widths;
    std::vector<double> doubles;
};

Segmented Segment(const std::vector<uint16_t>& profile, int barHeight, bool reuse)
{
    Segmented s;
    s.widths.assign(64, -1);
    s.doubles.assign(64, -1);
    s.ok = SegmentBarProfile(profile.data(), int32_t(profile.size()), barHeight, reuse, &s.bars, s.widths.data(),
                             s.doubles.data(), 64);
    return s;
}

TEST(BarProfiles, SpacesReachingZeroTakeTheirShareOfTheBarsEdges)
{
    // Bar height 10: bars above 7. Between the bars the profile falls to
    // a run of two zeros, with a 5 and a 3 on its sides.
    const Segmented s = Segment({0, 0, 10, 10, 5, 0, 0, 3, 10, 10, 0}, 10, false);
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.bars, 2);
    EXPECT_DOUBLE_EQ(s.doubles[0], 2.5);             // (10 + 10 + 5) / 10
    EXPECT_DOUBLE_EQ(s.doubles[1], 2 + (5 + 7) / 10.); // the zeros and (10 - 5) / 10, (10 - 3) / 10
    EXPECT_DOUBLE_EQ(s.doubles[2], 2.3);             // (3 + 10 + 10) / 10
    EXPECT_EQ(s.widths[0], 3);
    EXPECT_EQ(s.widths[1], 3);
    EXPECT_EQ(s.widths[2], 2);
}

TEST(BarProfiles, AShallowDipMergesFirstAndSplitsOnReuse)
{
    // Bar height 10: the dip to 6 stays above 4.5.
    const std::vector<uint16_t> profile{0, 10, 10, 6, 10, 10, 0, 0, 10, 0};
    const Segmented first = Segment(profile, 10, false);
    ASSERT_TRUE(first.ok);
    ASSERT_EQ(first.bars, 2);
    EXPECT_DOUBLE_EQ(first.doubles[0], 4.6);

    // Reuse reads the profile handed back by the first call.
    uint16_t* handed = BarProfileBuffer(1);
    std::copy(profile.begin(), profile.end(), handed);
    int16_t length = int16_t(profile.size());
    tagBarField field{};
    int32_t bars = 0, widths[16];
    double doubles[16];
    ASSERT_EQ(BarSegmentationByRaster({0, 0}, {9, 9}, nullptr, {0, 0}, {9, 10}, &bars, widths, doubles, 16, &handed,
                                      &length, 1, &field, nullptr),
              1);
    ASSERT_EQ(bars, 3);
    EXPECT_DOUBLE_EQ(doubles[0], 2.0);
    EXPECT_DOUBLE_EQ(doubles[1], 1.0); // the dip itself, no shares
    EXPECT_DOUBLE_EQ(doubles[2], 2.0);

    // A dip below 0.45 x 10, truncated to 4, splits in the first pass; a
    // profile without black fails, and so do widths that do not fit.
    EXPECT_EQ(Segment({10, 10, 3, 10}, 10, false).bars, 2);
    EXPECT_EQ(Segment({10, 10, 4, 10}, 10, false).bars, 1);
    EXPECT_FALSE(Segment({0, 0, 0}, 10, false).ok);
    Segmented tight;
    tight.widths.assign(4, 0);
    tight.doubles.assign(4, 0);
    const uint16_t three[] = {10, 0, 10, 0, 10};
    EXPECT_FALSE(SegmentBarProfile(three, 5, 10, false, &tight.bars, tight.widths.data(), tight.doubles.data(), 4));
}

TEST(ProfileEdges, EdgesMakeBarsAndSpacesAndANegativeWidthStaysInPixels)
{
    // A bar from 4 to 8 and one from 12 to 14, on a flat ground.
    std::vector<int32_t> profile(20, 10);
    for (int i = 4; i < 8; ++i)
        profile[size_t(i)] = 250;
    for (int i = 12; i < 14; ++i)
        profile[size_t(i)] = 250;
    int32_t widths[16];
    double doubles[16];
    ASSERT_EQ(ProfileEdgesToWidths(profile.data(), 20, widths, doubles, 16), 2);
    EXPECT_EQ(std::vector<int32_t>(widths, widths + 3), (std::vector<int32_t>{4, 4, 2}));
    EXPECT_DOUBLE_EQ(doubles[0], 4.0);
    NormaliseWidths(2, widths, doubles);
    EXPECT_EQ(std::vector<int32_t>(widths, widths + 3), (std::vector<int32_t>{2, 2, 1}));

    // A profile starting inside a bar closes it at its first falling edge.
    std::vector<int32_t> opening{250, 250, 250, 10, 10, 250, 250, 10, 10};
    ASSERT_EQ(ProfileEdgesToWidths(opening.data(), 9, widths, doubles, 16), 2);
    EXPECT_EQ(std::vector<int32_t>(widths, widths + 3), (std::vector<int32_t>{3, 2, 2}));

    // Steps of -150, +200, -45, -100: the edge at the +200 lands 21 places
    // to the right (its neighbours nearly cancel it), past the falling edge
    // two places further on, so the second bar comes out negative.
    const std::vector<int32_t> skewed{200, 200, 200, 50, 250, 205, 105, 105, 105, 105};
    ASSERT_EQ(ProfileEdgesToWidths(skewed.data(), 10, widths, doubles, 16), 2);
    EXPECT_LT(doubles[2], 0);
    std::vector<double> pixels(doubles, doubles + 3);
    NormaliseWidths(2, widths, doubles);
    EXPECT_EQ(std::vector<double>(doubles, doubles + 3), pixels);
}

} // namespace
