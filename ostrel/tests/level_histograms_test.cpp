// Level histograms, matching and stretch on small fixtures, the channel
// histograms against OpenCV's counts.

#include "analysis/level_histograms.h"
#include "analysis/level_stretch.h"
#include "analysis/level_tables.h"
#include "colour_fixtures.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <numeric>

namespace {

using namespace ostrel_testing;

TEST(LevelHistograms, NormalisedCounts)
{
    // One row of pixels with the bins it must fill. Bins left out of the list are expected to be
    // 0.
    struct Case {
        const char* what;
        std::vector<int> levels;
        std::vector<std::pair<int, int32_t>> bins; // non-empty bins of 256
    };
    // Counts are scaled so that the whole image weighs 2^22 = 4194304, whatever its size. A third
    // of that is 1398101 after truncation, so the three bins add up to 4194303 and not to the full
    // weight.
    const Case cases[] = {
        {"three levels", {10, 20, 30}, {{10, 1398101}, {20, 1398101}, {30, 1398101}}},
        {"one level thrice", {7, 7, 7}, {{7, 4194304}}},
        {"one pixel", {255}, {{255, 4194304}}},
    };
    for (const Case& c : cases) {
        const DibPtr grey = GreyDib(static_cast<int>(c.levels.size()), 1, [&](int x, int) { return c.levels[x]; });
        // Deliberately left uninitialised: the comparison of all 256 bins holds only if the
        // function clears the empty ones itself.
        int32_t hist[256];
        ASSERT_TRUE(GreyHistogram(256, hist, GreyView(grey.get()))) << c.what;
        int32_t want[256] = {};
        for (auto [bin, count] : c.bins)
            want[bin] = count;
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(hist[i], want[i]) << c.what << ", bin " << i;
    }
}

TEST(LevelHistograms, BinsAndLevelsOfColour)
{
    // Mean (b0 + b1 + b2 + 1) / 3: (0, 0, 2) -> 1; with 2 bins, 127 | 128.
    const DibPtr rgb = ColourRow({Bytes(0, 0, 2), Bytes(127, 127, 127), Bytes(128, 128, 129), Bytes(0, 1, 1)});
    // The four means are 1, 127, 128 and 1, since the + 1 rounds (0, 1, 1) up to 1. Three pixels
    // land in bin 0 and one in bin 1, each weighing 4194304 / 4 = 1048576.
    int32_t hist[2];
    ASSERT_TRUE(RgbLevelHistogram(2, hist, RgbView(rgb.get())));
    EXPECT_EQ(hist[0], 3 * 1048576);
    EXPECT_EQ(hist[1], 1048576);
    // Bin counts just outside 2..256 are refused, and the refusal has to come before any write:
    // the array has four entries, far fewer than 257.
    for (int n : {0, 1, 257}) {
        int32_t untouched[4] = {-1, -1, -1, -1};
        EXPECT_FALSE(RgbLevelHistogram(n, untouched, RgbView(rgb.get()))) << n;
        EXPECT_EQ(untouched[0], -1);
    }
}

// OpenCV counts each channel; ours are those counts normalised.
TEST(LevelHistograms, ChannelHistogramsMatchOpenCv)
{
    Random random(55);
    const DibPtr rgb = RandomDib(random, 97, 61, 24, true);
    cv::Mat image(61, 97, CV_8UC3);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x) {
            const Colour c = ColourAt(*rgb, x, y);
            image.at<cv::Vec3b>(y, x) = {c[0], c[1], c[2]};
        }
    // 3 does not divide 256, so the bins are uneven: levels 0..85, 86..170 and 171..255. This pins
    // the rounding of level * n / 256, which 256 and 64 bins cannot show.
    for (int n : {256, 64, 3}) {
        int32_t channel[3][256];
        // The outputs are taken in the order red, green, blue while byte 0 of a pixel is blue.
        // Passing the arrays in reverse makes channel[k] line up with channel k of the OpenCV
        // image.
        ASSERT_TRUE(RgbChannelHistograms(n, channel[2], channel[1], channel[0], RgbView(rgb.get())));
        // The weight of one pixel in 2^30ths, rounded to nearest: 181467 for 5917 pixels. A bin of
        // 23 pixels then gives (23 * 181467 + 128) >> 8 = 16304. Rounding the factor first and the
        // product second must be kept in this order for the bins to match exactly.
        const int64_t factor = ((int64_t{1} << 30) + 97 * 61 / 2) / (97 * 61);
        for (int k = 0; k < 3; ++k) {
            cv::Mat counts;
            const int channels[] = {k};
            const int size[] = {n};
            // The upper bound is exclusive in calcHist, so 256 is needed to count level 255.
            const float range[] = {0, 256};
            const float* ranges[] = {range};
            cv::calcHist(&image, 1, channels, cv::Mat(), counts, 1, size, ranges);
            for (int i = 0; i < n; ++i) {
                // calcHist stores its counts as floats; whole numbers this small are exact in
                // them, so the cast loses nothing.
                const auto count = static_cast<int64_t>(counts.at<float>(i));
                EXPECT_EQ(channel[k][i], (count * factor + 128) >> 8) << "n " << n << ", channel " << k << ", bin " << i;
            }
        }
    }
}

TEST(LevelHistograms, CumulationAndMatchingOfAZoneToItself)
{
    // Levels 40, 40, 100, 200 in 256 bins.
    const DibPtr grey = GreyDib(4, 1, [](int x, int) { return x < 2 ? 40 : x == 2 ? 100 : 200; });
    int32_t hist[256];
    ASSERT_TRUE(GreyHistogram(256, hist, GreyView(grey.get())));
    // Input and output are the same array, so cumulating in place has to work. The sums become
    // 2097152 from level 40, 3145728 from 100 and 4194304 from 200.
    ASSERT_TRUE(CumulateHistogram(256, hist, hist));
    EXPECT_EQ(hist[39], 0);
    EXPECT_EQ(hist[40], 2097152);
    EXPECT_EQ(hist[255], 4194304);
    EXPECT_FALSE(CumulateHistogram(-1, hist, hist));

    uint8_t table[256];
    // With the same sums on both sides, a level maps to the lowest level having its sum. Level 150
    // shares 3145728 with 100..199 and so gives 100; levels 0..39 share the sum 0 and give 0.
    ASSERT_TRUE(MatchHistogramTable(256, table, hist, hist));
    for (int level : {40, 100, 200})
        EXPECT_EQ(table[level], level) << "present";
    EXPECT_EQ(table[150], 100) << "absent: the nearest present below";
    EXPECT_EQ(table[255], 200);
    EXPECT_EQ(table[0], 0) << "below the first present";
    EXPECT_EQ(table[39], 0);
    EXPECT_FALSE(MatchHistogramTable(257, table, hist, hist));
}

TEST(LevelTables, ChannelTablesAndSizes)
{
    // The bytes are blue, green, red. In the first pixel blue 0 and green 100 fall in bin 0 and
    // red 255 in bin 1, which picks 5, 3 and 2 from the tables below.
    const DibPtr rgb = ColourRow({Bytes(0, 100, 255), Bytes(128, 64, 127)});
    // Two bins: levels 0..127 and 128..255.
    const uint8_t red[2] = {1, 2}, green[2] = {3, 4}, blue[2] = {5, 6};
    const DibPtr out = MakeDib(2, -1, 24);
    ASSERT_TRUE(RgbApplyChannelTables(RgbView(out.get()), RgbView(rgb.get()), 2, red, green, blue));
    EXPECT_EQ(ColourAt(*out, 0, 0), Bytes(5, 3, 2));
    EXPECT_EQ(ColourAt(*out, 1, 0), Bytes(6, 3, 1));

    // Refusals for a target of another width and for a single bin. Both entries of the table are
    // non-zero, so a pixel still at 0 shows that nothing was written.
    const DibPtr narrow = MakeDib(1, -1, 24);
    EXPECT_FALSE(RgbApplyTable(RgbView(narrow.get()), RgbView(rgb.get()), 2, red));
    EXPECT_FALSE(RgbApplyTable(RgbView(out.get()), RgbView(rgb.get()), 1, red));
    EXPECT_EQ(GetPixel(*narrow, 0, 0), 0u);
}

// Two bins a channel: 0..127 and 128..255.
TEST(LevelTables, ThreeDimensionalHistogramAndTables)
{
    const DibPtr rgb = ColourRow({Bytes(0, 0, 255), Bytes(10, 20, 200), Bytes(200, 0, 0), Bytes(255, 255, 255)});
    // The functions take a pointer per red bin to pointers per green bin to a row of blue bins, so
    // the flat array needs two layers of pointers. The cells start uninitialised, and the check
    // for 0 below relies on the function clearing them.
    int32_t cells[2][2][2];
    int32_t* planes[2][2] = {{cells[0][0], cells[0][1]}, {cells[1][0], cells[1][1]}};
    int32_t** hist[2] = {planes[0], planes[1]};
    ASSERT_TRUE(RgbColourHistogram3D(2, hist, RgbView(rgb.get())));
    // [red bin][green bin][blue bin]
    EXPECT_EQ(cells[1][0][0], 2097152);
    EXPECT_EQ(cells[0][0][1], 1048576);
    EXPECT_EQ(cells[1][1][1], 1048576);
    EXPECT_EQ(cells[0][0][0], 0);

    // Each entry is 10 + 4 * red bin + 2 * green bin + blue bin, so a swapped axis would show. The
    // first two pixels are both in cell [1][0][0] and give 14.
    uint8_t levels[2][2][2] = {{{10, 11}, {12, 13}}, {{14, 15}, {16, 17}}};
    const uint8_t* levelRows[2][2] = {{levels[0][0], levels[0][1]}, {levels[1][0], levels[1][1]}};
    const uint8_t* const* levelTable[2] = {levelRows[0], levelRows[1]};
    const DibPtr grey = MakeDib(4, -1, 8);
    ASSERT_TRUE(RgbToGreyByTable3D(GreyView(grey.get()), RgbView(rgb.get()), 2, levelTable));
    EXPECT_EQ(GreyLevels(*grey), (std::vector<int>{14, 14, 11, 17}));

    const Colour colours[2][2][2] = {{{Bytes(1, 1, 1), Bytes(2, 2, 2)}, {Bytes(3, 3, 3), Bytes(4, 4, 4)}},
                                     {{Bytes(5, 5, 5), Bytes(6, 6, 6)}, {Bytes(7, 7, 7), Bytes(8, 8, 8)}}};
    const Colour* colourRows[2][2] = {{colours[0][0], colours[0][1]}, {colours[1][0], colours[1][1]}};
    const Colour* const* colourTable[2] = {colourRows[0], colourRows[1]};
    // Source and target are the same image here: each pixel must be looked up from its old bytes
    // before they are overwritten.
    ASSERT_TRUE(RgbApplyColourTable3D(RgbView(rgb.get()), RgbView(rgb.get()), 2, colourTable));
    EXPECT_EQ(ColourAt(*rgb, 2, 0), Bytes(2, 2, 2));
    EXPECT_EQ(ColourAt(*rgb, 3, 0), Bytes(8, 8, 8));
    EXPECT_FALSE(RgbToGreyByTable3D(GreyView(grey.get()), RgbView(rgb.get()), 257, levelTable));
}

// Every level once: bins of 16384, lo 25 and hi 229 with a = b = 0.1.
DibPtr EveryLevelOnce(int width, int height)
{
    // The pattern repeats every 16 pixels both ways, so any aligned 16 x 16 tile also holds each
    // level once. A tenth of 4194304 is about 419430: levels 0..24 hold 409600 and 0..25 hold
    // 425984, which puts lo at 25.
    return GreyDib(width, height, [](int x, int y) { return 16 * (y % 16) + x % 16; });
}

void ExpectStretch2529(const DibInfo& out, const DibInfo& in, const char* what)
{
    for (int y = 0; y < in.Height(); ++y)
        for (int x = 0; x < in.Width(); ++x) {
            const int level = static_cast<int>(GetPixel(in, x, y));
            // The division truncates: level 128 gives 103 * 255 / 204 = 128, and level 26 gives 1.
            // The ends of the band map to exactly 0 and 255.
            const int want = level < 25 ? 0 : level > 229 ? 255 : (level - 25) * 255 / 204;
            ASSERT_EQ(static_cast<int>(GetPixel(out, x, y)), want) << what << ", level " << level;
        }
}

TEST(LevelStretch, BandOfEveryLevelOnce)
{
    const DibPtr in = EveryLevelOnce(16, 16);
    const DibPtr out = MakeDib(16, -16, 8);
    ASSERT_TRUE(GreyStretchLevels(GreyView(out.get()), GreyView(in.get()), 0.1, 0.1));
    ExpectStretch2529(*out, *in, "whole view");
    EXPECT_EQ(GetPixel(*out, 0, 8), 128u) << "128 stays";

    // The colour form stretches every channel by the band of the means.
    const DibPtr rgb = ColourDib(16, 16, [&](int x, int y) {
        const int l = static_cast<int>(GetPixel(*in, x, y));
        return Bytes(l, l, l);
    });
    // Stretched in place. The three channels are equal, so the mean of a pixel is its level and
    // the band is again 25..229.
    ASSERT_TRUE(RgbStretchLevels(RgbView(rgb.get()), RgbView(rgb.get()), 0.1, 0.1));
    EXPECT_EQ(ColourAt(*rgb, 0, 8), Bytes(128, 128, 128));
    EXPECT_EQ(ColourAt(*rgb, 5, 14), Bytes(255, 255, 255)); // 229
    EXPECT_EQ(ColourAt(*rgb, 9, 1), Bytes(0, 0, 0));        // 25
}

TEST(LevelStretch, IdentityAndRefusedFractions)
{
    struct Case {
        const char* what;
        int level;
        double a, b;
        bool result;
    };
    // One level fills the whole image, so there is no band to stretch and an accepted call must
    // copy the source. Fractions adding up to exactly 1 are still accepted.
    const Case cases[] = {
        {"one level, band below lo", 90, 0.2, 0.2, true},
        {"level 0", 0, 0.2, 0.2, true},
        {"a + b = 1", 90, 0.5, 0.5, true},
        {"a + b = 1.01", 90, 0.5, 0.51, false},
        {"negative a", 90, -0.1, 0.1, false},
    };
    for (const Case& c : cases) {
        const DibPtr in = GreyDib(5, 3, [&](int, int) { return c.level; });
        // Prefilled with 7, a level no case uses, so that a copy, even of level 0, can be told
        // from an untouched target.
        const DibPtr out = GreyDib(5, 3, [](int, int) { return 7; });
        EXPECT_EQ(GreyStretchLevels(GreyView(out.get()), GreyView(in.get()), c.a, c.b), c.result) << c.what;
        EXPECT_EQ(GetPixel(*out, 4, 2), c.result ? uint32_t(c.level) : 7u) << c.what;
    }
}

TEST(LevelStretch, TiledMedians)
{
    // 256 x 256 with tiles of 128: five of nine tiles are empty, medians 0.
    // Tiles of 1 are all skipped. Both keep the identity.
    Random random(7);
    const DibPtr in = RandomDib(random, 256, 256, 8, false);
    // The grid has one tile more per side than fit whole: 256 / 128 + 1 = 3, hence nine tiles with
    // only four filled.
    for (int t : {128, 1}) {
        const DibPtr out = MakeDib(256, 256, 8);
        ASSERT_TRUE(GreyStretchLevelsTiled(GreyView(out.get()), GreyView(in.get()), t, 0.1, 0.1)) << t;
        EXPECT_EQ(GreyLevels(*out), GreyLevels(*in)) << t;
    }
    // 48 x 48 in tiles of 16: nine full tiles of every level once and seven
    // empty ones; the middle of the sixteen is a full tile's band.
    const DibPtr levels = EveryLevelOnce(48, 48);
    const DibPtr out = MakeDib(48, -48, 8);
    // Here the grid is 48 / 16 + 1 = 4 tiles per side. Sorted, the lower bounds are seven 0s and
    // nine 25s, so the middle is 25; the upper bounds give 229 likewise.
    ASSERT_TRUE(GreyStretchLevelsTiled(GreyView(out.get()), GreyView(levels.get()), 16, 0.1, 0.1));
    ExpectStretch2529(*out, *levels, "tiled");
    EXPECT_FALSE(GreyStretchLevelsTiled(GreyView(out.get()), GreyView(levels.get()), 0, 0.1, 0.1));
}

// The colour matching as the bitmap core runs it: summed channel
// histograms, cumulated, matched and applied to all three channels.
TEST(LevelStretch, MatchColourZoneToItsBrighterTwin)
{
    // The twin adds 60 to every channel and peaks at 160, so nothing clips and the order of levels
    // is kept. That is what lets one shared table reproduce it exactly.
    const DibPtr dark = ColourDib(8, 8, [](int x, int y) { return Bytes(8 * x, 8 * y, 100); });
    const DibPtr bright = ColourDib(8, 8, [](int x, int y) { return Bytes(8 * x + 60, 8 * y + 60, 160); });
    // Returns nothing because ASSERT_TRUE needs a void function. The order of the channels does
    // not matter here, as they are summed.
    auto cumulative = [](const DibInfo& dib, int32_t* sum) {
        int32_t channel[3][256];
        ASSERT_TRUE(RgbChannelHistograms(256, channel[0], channel[1], channel[2], RgbView(const_cast<DibInfo*>(&dib))));
        for (int i = 0; i < 256; ++i)
            sum[i] = channel[0][i] + channel[1][i] + channel[2][i];
        ASSERT_TRUE(CumulateHistogram(256, sum, sum));
    };
    int32_t reference[256], changed[256];
    cumulative(*bright, reference);
    cumulative(*dark, changed);
    uint8_t table[256];
    // The table is indexed by levels of the changed zone and yields levels of the reference. Level
    // 0 of the dark image and level 60 of the bright one both reach the sum 1048576, so 0 maps to
    // 60.
    ASSERT_TRUE(MatchHistogramTable(256, table, reference, changed));
    ASSERT_TRUE(RgbApplyTable(RgbView(dark.get()), RgbView(dark.get()), 256, table));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(ColourAt(*dark, x, y), ColourAt(*bright, x, y)) << x << ", " << y;
}

} // namespace
