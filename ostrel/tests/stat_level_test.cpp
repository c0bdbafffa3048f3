// Statistics level: the histograms against direct pair counts, the
// one-value and one-column zones, dark run counting, the level on ink and
// paper, and the cleaning of bright ridges.

#include "core/stat_level.h"
#include "core/threshold.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace ostrel_testing;

DibPtr GreyOf(int width, int height, const std::vector<int>& values)
{
    DibPtr dib = MakeDib(width, height, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*dib, x, y, static_cast<uint32_t>(values[(y * width + x) % values.size()]));
    return dib;
}

TEST(GreyEdgeHistograms, EqualDirectPairCounts)
{
    Random random(5008);
    for (const auto& [width, height] : {std::pair{13, 9}, std::pair{1, 11}, std::pair{7, 1}, std::pair{20, 20}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        DibPtr grey = RandomDib(random, width, height, 8, width % 2 == 0);
        for (int y = 0; y < height; ++y) // few levels, so pairs tie too
            for (int x = 0; x < width; ++x)
                SetPixel(*grey, x, y, GetPixel(*grey, x, y) & 0xE0);
        int H[256], Eh[256], Ev[256];
        GreyEdgeHistograms(H, Eh, Ev, Bmp<unsigned char>(grey.get()));
        for (int t = 0; t < 256; ++t) {
            int h = 0, eh = 0, ev = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const int c = static_cast<int>(GetPixel(*grey, x, y));
                    h += c <= t;
                    if (x > 0) {
                        const int l = static_cast<int>(GetPixel(*grey, x - 1, y));
                        eh += std::min(c, l) <= t && t < std::max(c, l);
                    }
                    if (y > 0) {
                        const int u = static_cast<int>(GetPixel(*grey, x, y - 1));
                        ev += std::min(c, u) <= t && t < std::max(c, u);
                    }
                }
            ASSERT_EQ(H[t], h) << "level " << t;
            ASSERT_EQ(Eh[t], eh) << "level " << t;
            ASSERT_EQ(Ev[t], ev) << "level " << t;
            if (width == 1) {
                ASSERT_EQ(Eh[t], 0);
            }
        }
    }
    int H[256], Eh[256], Ev[256];
    std::memset(H, 1, sizeof H);
    GreyEdgeHistograms(H, Eh, Ev, Bmp<unsigned char>());
    EXPECT_EQ(H[255], 0);
    EXPECT_EQ(Eh[0], 0);
}

TEST(GreyStatLevel, OneValueZoneHasNoLevel)
{
    // 30 x 20 pixels of one value: no valley above the dark noise, level
    // -1, whose low byte 255 blackens everything below 255.
    for (const int value : {90, 254, 255}) {
        SCOPED_TRACE(value);
        DibPtr grey = GreyOf(30, 20, {value});
        const Bmp<unsigned char> view(grey.get());
        int low = 7, high = 7;
        EXPECT_FALSE(GreyStatLevels(&low, &high, view, 4, 500.0 / 600, 1.0, 1.5));
        EXPECT_EQ(low, -1);
        EXPECT_EQ(high, -1);
        const int level = GreyStatLevel(view, 100, 2, 4);
        ASSERT_EQ(level, -1);
        DibPtr bw = MakeDib(30, 20, 1);
        ASSERT_TRUE(GreyThresholdToBw(Bmp<BitPixel>(bw.get()), view, static_cast<uint8_t>(level & 0xFF), false));
        EXPECT_EQ(GetPixel(*bw, 13, 7), value < 255 ? 0u : 1u);
    }
}

TEST(GreyStatLevel, InkStrokesOnPaper)
{
    // Strokes 3 pixels wide at 30..49 on paper at 200..229: the level lies
    // between them and thresholding there gives the strokes back.
    Random random(5009);
    const int width = 90, height = 60;
    const auto ink = [](int x, int y) { return (x % 15 < 3 && y > 5 && y < 50) || (y % 20 >= 8 && y % 20 < 11 && x > 10); };
    DibPtr grey = MakeDib(width, height, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*grey, x, y, static_cast<uint32_t>(ink(x, y) ? RandomInt(random, 30, 49) : RandomInt(random, 200, 229)));
    const Bmp<unsigned char> view(grey.get());
    int low = -1, high = -1;
    ASSERT_TRUE(GreyStatLevels(&low, &high, view, 4, 500.0 / width / height, 0.9, 1.5));
    EXPECT_LE(low, high);
    const int level = GreyStatLevel(view, 90, 2, 4);
    EXPECT_GT(level, 49);
    EXPECT_LE(level, 200);
}

TEST(GreyDarkRunModes, RunsBetweenBrightPixels)
{
    // One row at levels 100 and 101 (dark 0, bright 200), expected width 3:
    // runs of 2..6 are counted, the mode is sought among 2..5. An open run
    // at the start and at the end counts never; 1 and 7 fall outside.
    const char* pattern = "DDBDBDDBDDDDDDBDDDDDDDBDDDDDBDDDDDDBDDD";
    const int width = static_cast<int>(std::strlen(pattern));
    DibPtr grey = MakeDib(width, 2, 8);
    for (int x = 0; x < width; ++x) {
        SetPixel(*grey, x, 0, pattern[x] == 'B' ? 200 : 0);
        SetPixel(*grey, x, 1, 150); // bright for 100 and 101: no runs at all
    }
    const auto runs = std::make_unique<int[][256]>(256);
    int modes[256];
    ASSERT_TRUE(GreyDarkRunModes(runs.get(), modes, Bmp<unsigned char>(grey.get()), 100, 100, 2, 6));
    for (const int level : {100, 101}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(runs[level][0], 4);
        const std::vector<int> byLength(runs[level] + 1, runs[level] + 9);
        EXPECT_EQ(byLength, (std::vector<int>{0, 1, 0, 0, 1, 2, 0, 0})); // lengths 1..8
    }
    EXPECT_EQ(runs[99][0], 0);
    EXPECT_EQ(runs[102][0], 0);
    EXPECT_EQ(modes[100], 2); // 2 and 5 once each, the first wins; 6 is no candidate
    EXPECT_EQ(modes[101], 0); // beyond high: counted, no mode

    // The choice: high unless its mode is shorter than low's or longer
    // than expected. With dark 0 and bright 200 every level 1..200 sees the
    // same runs, so high is kept.
    EXPECT_EQ(GreyStatChooseLevel(Bmp<unsigned char>(grey.get()), 60, 100, 3), 100);
    EXPECT_EQ(GreyStatChooseLevel(Bmp<unsigned char>(grey.get()), -1, -1, 3), -1);

    EXPECT_FALSE(GreyDarkRunModes(runs.get(), modes, Bmp<unsigned char>(), 0, 255, 2, 6));
}

TEST(GreyStatChooseLevel, LowWhenRunsAtHighAreRareOrTooWide)
{
    // Dark 50, middle 150, bright 200. At level 100 the dark pairs are runs
    // of 2; at 160 the middle pixels join them into longer runs.
    struct Case {
        const char* pattern;
        int expected, want;
    };
    const Case cases[] = {
        {"BDDMDDBDDMDDBDDMDDB", 3, 100}, // runs of 5 at 160: wider than 3
        {"BDDMDDBDDMDDBDDMDDB", 5, 160}, // 5 is not wider than 5
        {"BDDMMDDBDDMMDDBDDMMDDB", 3, 100}, // runs of 6 fall outside 2..5: no mode at 160
        {"BDDMMDDBDDMMDDBDDMMDDB", 6, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << ", expected width " << c.expected);
        const int width = static_cast<int>(std::strlen(c.pattern));
        DibPtr grey = MakeDib(width, 1, 8);
        for (int x = 0; x < width; ++x)
            SetPixel(*grey, x, 0, c.pattern[x] == 'B' ? 200 : c.pattern[x] == 'M' ? 150 : 50);
        EXPECT_EQ(GreyStatChooseLevel(Bmp<unsigned char>(grey.get()), 100, 160, c.expected), c.want);
    }
}

TEST(BwClearBrightRidges, ThinBrightColumnsTurnWhiteEdgesStay)
{
    // Columns alternate 200 and 100 over 12 rows; at column 4 row 6 is dull.
    // Columns 2 and 4.. are ridges, 0 and 6 are never tested (distance 1).
    const int width = 7, height = 12;
    DibPtr grey = MakeDib(width, height, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*grey, x, y, x % 2 == 0 ? 200 : 100);
    SetPixel(*grey, 4, 6, 100);
    DibPtr bw = MakeDib(width, height, 1); // all black
    ASSERT_TRUE(BwClearBrightRidges(Bmp<BitPixel>(bw.get()), Bmp<unsigned char>(grey.get()), 1, 5, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Column 4: only row 0 lies more than 5 rows from the dull pixel.
            const bool white = x == 2 || (x == 4 && y == 0);
            EXPECT_EQ(GetPixel(*bw, x, y), white ? 1u : 0u) << x << ", " << y;
        }
    // A dull pixel already white does not hold its column: all of 4 clears.
    DibPtr again = MakeDib(width, height, 1);
    SetPixel(*again, 4, 6, 1);
    ASSERT_TRUE(BwClearBrightRidges(Bmp<BitPixel>(again.get()), Bmp<unsigned char>(grey.get()), 1, 5, 0));
    for (int y = 0; y < height; ++y)
        EXPECT_EQ(GetPixel(*again, 4, y), 1u) << y;
    // A margin of 100 asks more than the ridges have.
    DibPtr margin = MakeDib(width, height, 1);
    ASSERT_TRUE(BwClearBrightRidges(Bmp<BitPixel>(margin.get()), Bmp<unsigned char>(grey.get()), 1, 5, 100));
    EXPECT_EQ(GetPixel(*margin, 2, 3), 0u);

    DibPtr other = MakeDib(width, height + 1, 1);
    EXPECT_FALSE(BwClearBrightRidges(Bmp<BitPixel>(other.get()), Bmp<unsigned char>(grey.get()), 1, 5, 0));
    EXPECT_EQ(GetPixel(*other, 2, 3), 0u);
    EXPECT_FALSE(BwClearBrightRidges(Bmp<BitPixel>(bw.get()), Bmp<unsigned char>(grey.get()), -1, 5, 0));
}

} // namespace
