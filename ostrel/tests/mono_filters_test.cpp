// The one-bit filters: size-based and height-based component removal on
// small pictures, the maximum filter and the cross-shaped AND against
// plain references, window density, the margin routines, and the
// precondition reports through the platform's assertion.

#include "analysis/mono_bmp_util.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <baslo/baslo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace ostrel_testing;

// Collects the assertion reports made while it lives.
class Reports {
public:
    Reports() { basloSetReportHandler(Record, &texts_); }
    ~Reports() { basloSetReportHandler(nullptr, nullptr); }
    const std::vector<std::string>& texts() const { return texts_; }

private:
    static int Record(const BasloReport* report, void* context)
    {
        if (report->kind == BASLO_REPORT_ASSERT && std::string(report->file) == "MBmpUtil")
            static_cast<std::vector<std::string>*>(context)->push_back(report->text);
        return 0;
    }
    std::vector<std::string> texts_;
};

TEST(MonoComponents, RemovalBySize)
{
    const std::vector<std::string> picture = {
        "...........##.........", ".##........##...#.....", ".##.............#.....", "......#.........#..#..",
        ".......#........#.###.", "................#..#..", "....###...............", "....#.................",
    };
    // Squares of four and an L of four go, so do the two pixels that only
    // touch at a corner; the line of five and the plus of five stay.
    const std::vector<std::string> expected = {
        "......................", "................#.....", "................#.....", "................#..#..",
        "................#.###.", "................#..#..", "......................", "......................",
    };
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        DibPtr dib = PictureOfRows(picture, topDown);
        ASSERT_TRUE(MonoRemoveSmallComponents(Bmp<BitPixel>(dib.get()), 4, 0));
        EXPECT_EQ(RowsOfPicture(*dib), expected);
    }
}

TEST(MonoComponents, SizeCheckFailsWithNothingChanged)
{
    Random random(4);
    DibPtr dib = RandomDib(random, 40, 9, 1, false);
    const DibPtr before = CloneDib(*dib);
    Reports reports;
    EXPECT_FALSE(MonoRemoveSmallComponents(Bmp<BitPixel>(dib.get()), 0, 0));
    EXPECT_TRUE(SamePixels(*dib, *before));
    EXPECT_EQ(reports.texts(), std::vector<std::string>{"BW&&(Wd>=0)&&(Ht>=0)&&(MaxN>=MinN)"});
}

// A white page with black rectangles (x0, y0, width, height); a negative
// height stores the top row first.
DibPtr Page(int width, int height, std::initializer_list<std::array<int, 4>> blacks)
{
    DibPtr dib = WhitePicture(width, height);
    for (const auto& [x0, y0, w, h] : blacks)
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                SetPixel(*dib, x, y, 0);
    return dib;
}

TEST(MonoComponents, PreservedHeight)
{
    // A bar 40 rows high, a 3 x 3 dot 20 pixels right of it, and another
    // dot 100 pixels from anything.
    for (const int height : {200, -200}) {
        DibPtr dib = Page(320, height, {{60, 60, 4, 40}, {84, 80, 3, 3}, {200, 140, 3, 3}});
        Reports reports;
        ASSERT_TRUE(MonoRemoveSmallComponents(Bmp<BitPixel>(dib.get()), 10, 30));
        const DibPtr expected = Page(320, height, {{60, 60, 4, 40}, {84, 80, 3, 3}});
        EXPECT_TRUE(SamePixels(*dib, *expected)) << height;
        EXPECT_TRUE(reports.texts().empty());
    }
}

TEST(MonoComponents, MaxFilterEqualsThePlainSquareMaximum)
{
    Random random(30);
    for (const int r : {0, 1, 2, 5}) {
        const int wd = 23, ht = 17;
        std::vector<uint8_t> values(wd * ht);
        for (auto& v : values)
            v = static_cast<uint8_t>(RandomInt(random, 0, 255));
        std::vector<uint8_t> filtered = values;
        std::vector<uint8_t*> rows(ht);
        for (int y = 0; y < ht; ++y)
            rows[y] = filtered.data() + y * wd;
        ByteMapMaxFilter(rows.data(), wd, ht, r);
        // Rows first: values within r of a row's ends keep the row's own
        // values; the column pass then works on the row-filtered map.
        std::vector<uint8_t> byRows = values;
        for (int y = 0; y < ht; ++y)
            for (int x = r; x < wd - r; ++x)
                byRows[y * wd + x] = *std::max_element(values.begin() + y * wd + x - r, values.begin() + y * wd + x + r + 1);
        for (int y = 0; y < ht; ++y)
            for (int x = 0; x < wd; ++x) {
                uint8_t expected = byRows[y * wd + x];
                if (y >= r && y < ht - r)
                    for (int k = y - r; k <= y + r; ++k)
                        expected = std::max(expected, byRows[k * wd + x]);
                ASSERT_EQ(filtered[y * wd + x], expected) << "r " << r << " at " << x << ", " << y;
            }
    }
}

TEST(MonoFilters, AndCrossTouchesOnlyInnerBytes)
{
    Random random(116);
    for (const int width : {16, 32, 45}) {
        DibPtr dib = RandomDib(random, width, 7, 1, true);
        const DibPtr before = CloneDib(*dib);
        ASSERT_TRUE(MonoAndCrossRepeat(Bmp<BitPixel>(dib.get()), 1));
        const int lastInner = 8 * (width / 8 - 1); // first pixel of the last whole byte
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < width; ++x) {
                const auto white = [&](int px, int py) { return GetPixel(*before, px, py) != 0; };
                bool expected = white(x, y);
                if (y >= 1 && y <= 5 && x >= 8 && x < lastInner)
                    expected = expected && white(x - 1, y) && white(x + 1, y) && white(x, y - 1) && white(x, y + 1);
                ASSERT_EQ(GetPixel(*dib, x, y) != 0, expected) << width << " wide, at " << x << ", " << y;
            }
    }
    // One row, and no passes: nothing changes.
    DibPtr row = RandomDib(random, 64, 1, 1, false);
    const DibPtr rowBefore = CloneDib(*row);
    EXPECT_TRUE(MonoAndCrossRepeat(Bmp<BitPixel>(row.get()), 3));
    EXPECT_FALSE(MonoAndCrossRepeat(Bmp<BitPixel>(row.get()), 0));
    EXPECT_TRUE(SamePixels(*row, *rowBefore));
}

TEST(MonoFilters, WindowDensity)
{
    // Left half a checkerboard (thin, fragmented), right half solid black.
    DibPtr in = MakeDib(64, 32, 1);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            SetPixel(*in, x, y, (x + y) % 2);
    DibPtr out = CloneDib(*in);
    ASSERT_TRUE(MonoWindowDensity(Bmp<BitPixel>(out.get()), Bmp<BitPixel>(in.get()), 8, 8, 0.5));
    EXPECT_EQ(GetPixel(*out, 3, 3), 1u) << "checkerboard cell whitened";
    EXPECT_EQ(GetPixel(*out, 20, 12), 1u);
    EXPECT_EQ(GetPixel(*out, 50, 12), 0u) << "solid cell kept";
    // Ratio 0: never; and a page without black is never whitened either.
    DibPtr kept = CloneDib(*in);
    ASSERT_TRUE(MonoWindowDensity(Bmp<BitPixel>(kept.get()), Bmp<BitPixel>(in.get()), 8, 8, 0.0));
    EXPECT_TRUE(SamePixels(*kept, *in));
    DibPtr white = Page(64, 32, {});
    DibPtr target = MakeDib(64, 32, 1); // all black: only a whitening would show
    ASSERT_TRUE(MonoWindowDensity(Bmp<BitPixel>(target.get()), Bmp<BitPixel>(white.get()), 8, 8, 100.0));
    EXPECT_EQ(GetPixel(*target, 10, 10), 0u);
    EXPECT_FALSE(MonoWindowDensity(Bmp<BitPixel>(target.get()), Bmp<BitPixel>(white.get()), 0, 8, 1.0));
    EXPECT_FALSE(MonoWindowDensity(Bmp<BitPixel>(target.get()), Bmp<BitPixel>(white.get()), 8, 0, 1.0));
    DibPtr smaller = MakeDib(64, 31, 1);
    EXPECT_FALSE(MonoWindowDensity(Bmp<BitPixel>(smaller.get()), Bmp<BitPixel>(white.get()), 8, 8, 1.0));
}

TEST(MonoFilters, DarkMarginsWhitened)
{
    // Two dark byte columns at the left, three at the right, dark rows at
    // the top; the page between is light.
    DibPtr band = Page(96, 40, {{0, 0, 16, 40}, {72, 0, 24, 40}});
    DibPtr out = MakeDib(96, 40, 1);
    MonoWhitenSideMargins(Bmp<BitPixel>(out.get()), Bmp<BitPixel>(band.get()), 1, 2, 6, 5);
    EXPECT_TRUE(SamePixels(*out, *Page(96, 40, {})));

    DibPtr tall = Page(40, 96, {{0, 0, 40, 6}});
    MonoWhitenEndMargins(Bmp<BitPixel>(tall.get()), Bmp<BitPixel>(tall.get()), 2, 2, 6, 10);
    EXPECT_TRUE(SamePixels(*tall, *Page(40, 96, {})));

    Reports reports;
    DibPtr narrow = Page(8, 4, {{0, 0, 8, 4}});
    MonoWhitenSideMargins(Bmp<BitPixel>(narrow.get()), Bmp<BitPixel>(narrow.get()), 1, 2, 6, 5);
    EXPECT_EQ(reports.texts(), std::vector<std::string>{"PRECHECK"});
    EXPECT_EQ(GetPixel(*narrow, 0, 0), 0u);
}

} // namespace
