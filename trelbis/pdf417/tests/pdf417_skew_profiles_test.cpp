// The skew search over turned row profiles.

#include "pdf417/pdf417_grid_profile.h"
#include "pdf417/pdf417_records.h"
#include "pdf417/pdf417_skew_profiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Image {
    std::vector<uint8_t> bytes;
    GreyView view;
    Image(int width, int height) : bytes(size_t(width) * size_t(height), 255)
    {
        view = GreyView{bytes.data(), width, height, width, 8};
    }
    uint8_t& At(int x, int y) { return bytes[size_t(y) * size_t(view.width) + size_t(x)]; }
};

// Rows of 4 dark and 4 light pixels whose edges climb by `skew` / 1024 a pixel.
Image Stripes(int skew)
{
    Image image(240, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x) {
            const double along = y - x * skew / 1024.0;
            image.At(x, y) = std::fmod(std::floor(along / 4) + 1000, 2) == 0 ? 0 : 255;
        }
    return image;
}

TEST(Pdf417SkewProfiles, RowsLineUpAtTheirSkew)
{
    for (int truth : {0, 9, -12}) {
        SCOPED_TRACE(truth);
        Image image = Stripes(truth);
        int32_t skew = 0;
        ASSERT_TRUE(RefineSkew(&skew, image.view, kMeasureRowEnergy, 15));
        EXPECT_NEAR(skew, truth, 1);
    }
}

TEST(Pdf417SkewProfiles, TiesKeepZeroOrTheFirstTrial)
{
    Image blank(60, 40);
    int32_t skew = 3;
    ASSERT_TRUE(RefineSkew(&skew, blank.view, kMeasureRowEnergy, 15));
    EXPECT_EQ(skew, 0);
    skew = 40;
    ASSERT_TRUE(RefineSkew(&skew, blank.view, kMeasureRowEnergy | kMeasureColumnContrast, 15));
    EXPECT_EQ(skew, 25);
    blank.view.bitsPerPixel = 1;
    EXPECT_FALSE(RefineSkew(&skew, blank.view, kMeasureRowEnergy, 15));
    EXPECT_EQ(skew, 25);
}

TEST(Pdf417SkewProfiles, DifferencesSplitBetweenNeighbours)
{
    // One vertical edge at x = 5: the column profile takes it at column 5
    // alone when upright, and shares it once turned.
    Image image(12, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 5; x < 12; ++x)
            image.At(x, y) = 0;
    SkewProfiles p;
    p.columnSums.assign(12, 0.0);
    FillSkewProfiles(&p, image.view, 0);
    EXPECT_DOUBLE_EQ(p.columnSums[5], -255.0 * 4); // rows 1 to 4
    EXPECT_DOUBLE_EQ(p.columnSums[4] + p.columnSums[6], 0);
    SkewProfiles turned;
    turned.columnSums.assign(12, 0.0);
    FillSkewProfiles(&turned, image.view, 100);
    double total = 0;
    for (double v : turned.columnSums)
        total += v;
    EXPECT_NEAR(total, -255.0 * 4, 1e-9);
    EXPECT_LT(turned.columnSums[5], 0);
    EXPECT_LT(turned.columnSums[6], 0);
}

TEST(Pdf417SkewProfiles, SkewsFilledTogetherMatchEachFilledAlone)
{
    // Greys off the stripes, so that every profile sums rounded shares.
    Image image = Stripes(7);
    uint32_t state = 12345;
    for (uint8_t& b : image.bytes) {
        state = state * 1103515245 + 12345;
        b = uint8_t(std::clamp(int(b) + int(state >> 27) - 16, 0, 255));
    }
    auto profiles = [&] {
        SkewProfiles p;
        p.columnSums.assign(240, 0.0);
        p.columnSquares.assign(240, 0.0);
        p.rowSums.assign(120, 0.0);
        p.rowSquares.assign(120, 0.0);
        return p;
    };
    const std::vector<int32_t> skews{-40, 0, 7, 13, 300};
    std::vector<SkewProfiles> together(skews.size(), profiles());
    FillSkewProfiles(together.data(), skews.data(), int32_t(skews.size()), image.view);
    for (size_t k = 0; k < skews.size(); ++k) {
        SCOPED_TRACE(skews[k]);
        SkewProfiles alone = profiles();
        FillSkewProfiles(&alone, image.view, skews[k]);
        EXPECT_EQ(together[k].columnSums, alone.columnSums);
        EXPECT_EQ(together[k].columnSquares, alone.columnSquares);
        EXPECT_EQ(together[k].rowSums, alone.rowSums);
        EXPECT_EQ(together[k].rowSquares, alone.rowSquares);
    }
}

// The profiles by their definition: every difference of the image's inner
// pixels, in pixel order, shared between the two entries its turned
// coordinate falls between.
SkewProfiles PlainProfiles(const Image& image, int32_t skew, bool sums)
{
    const int32_t w = image.view.width, h = image.view.height;
    SkewProfiles p;
    p.columnSums.assign(sums ? size_t(w) : 0, 0.0);
    p.columnSquares.assign(size_t(w), 0.0);
    p.rowSums.assign(sums ? size_t(h) : 0, 0.0);
    p.rowSquares.assign(size_t(h), 0.0);
    const auto share = [](std::vector<double>& v, double coordinate, double value) {
        const int32_t i = int32_t(coordinate);
        if (v.empty() || !(i > 0 && i < int32_t(v.size()) - 2))
            return;
        const double f = coordinate - i;
        v[size_t(i)] += value * (1 - f);
        v[size_t(i) + 1] += value * f;
    };
    const double r = std::sqrt(double(skew) * skew + 1048576.0);
    for (int32_t y = 1; y + 1 < h; ++y)
        for (int32_t x = 1; x + 1 < w; ++x) {
            const uint8_t* line = image.view.pixels + size_t(y) * size_t(w);
            const double dx = double(line[x]) - line[x - 1], dy = double(line[x]) - line[x - w];
            const double column = skew * double(y) / r + 1024.0 / r * x;
            const double row = 1024.0 * y / r + -skew / r * x;
            share(p.columnSums, column, dx);
            share(p.columnSquares, column, dx * dx);
            share(p.rowSums, row, dy);
            share(p.rowSquares, row, dy * dy);
        }
    return p;
}

// Noisy stripes: most differences are neither zero nor whole shares; the
// blank band makes runs of zero differences.
Image NoisyStripes()
{
    Image image = Stripes(9);
    uint32_t state = 777;
    for (int y = 0; y < image.view.height; ++y)
        for (int x = 0; x < image.view.width; ++x) {
            state = state * 1103515245 + 12345;
            const int noisy = std::clamp(int(image.At(x, y)) + int(state >> 28) - 8, 0, 255);
            image.At(x, y) = y >= 50 && y < 70 ? 255 : uint8_t(noisy);
        }
    return image;
}

TEST(Pdf417SkewProfiles, FilledProfilesAreTheSumsOfTheirDefinition)
{
    // Skews from upright to
    // steeper than a pixel a pixel, both ways, filled alone and together
    // with profiles of squares only, must come out to the last bit.
    const Image image = NoisyStripes();
    const std::vector<int32_t> skews{-2000, -300, -15, -1, 0, 1, 13, 160, 1024, 5000};
    // Both widths of vector lanes (the narrow one alone where AVX2 is missing).
    struct Restore {
        bool wide = UseWideSkewLanes(true);
        ~Restore() { UseWideSkewLanes(wide); }
    } restore;
    for (const bool wide : {true, false})
        for (const bool sums : {true, false}) {
            UseWideSkewLanes(wide);
            std::vector<SkewProfiles> together(skews.size());
            for (size_t k = 0; k < skews.size(); ++k) {
                SkewProfiles& p = together[k];
                p.columnSums.assign(sums ? 240 : 0, 0.0);
                p.columnSquares.assign(240, 0.0);
                p.rowSums.assign(sums ? 120 : 0, 0.0);
                p.rowSquares.assign(k % 3 == 0 ? 0 : 120, 0.0);
            }
            FillSkewProfiles(together.data(), skews.data(), int32_t(skews.size()), image.view);
            for (size_t k = 0; k < skews.size(); ++k) {
                SCOPED_TRACE(::testing::Message() << "skew " << skews[k] << (sums ? " with sums" : " squares only")
                                                  << (wide ? ", wide lanes" : ", narrow lanes"));
                SkewProfiles plain = PlainProfiles(image, skews[k], sums);
                if (k % 3 == 0)
                    plain.rowSquares.clear();
                EXPECT_EQ(together[k].columnSums, plain.columnSums);
                EXPECT_EQ(together[k].columnSquares, plain.columnSquares);
                EXPECT_EQ(together[k].rowSums, plain.rowSums);
                EXPECT_EQ(together[k].rowSquares, plain.rowSquares);
            }
        }
}

TEST(Pdf417SkewProfiles, ProfilesAfterTheSearchMatchTheirDefinition)
{
    // The fill at the skew found reuses the search's differences: those of
    // rows kept without zeros must not serve a profile of sums, nor may
    // differences of the one direction stand in for the other's.
    const Image image = NoisyStripes();
    const int measureSets[] = {kMeasureRowEnergy, kMeasureRowContrast, kMeasureColumnEnergy,
                               kMeasureColumnContrast | kMeasureRowEnergy};
    for (const int measures : measureSets)
        for (const bool sums : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "measures " << measures << (sums ? " with sums" : " squares only"));
            SkewSearch search(image.view);
            int32_t skew = 0;
            ASSERT_TRUE(search.Refine(&skew, measures, 15));
            SkewProfiles p;
            p.columnSums.assign(sums ? 240 : 0, 0.0);
            p.columnSquares.assign(240, 0.0);
            p.rowSums.assign(sums ? 120 : 0, 0.0);
            p.rowSquares.assign(120, 0.0);
            search.Fill(&p, &skew, 1);
            const SkewProfiles plain = PlainProfiles(image, skew, sums);
            EXPECT_EQ(p.columnSums, plain.columnSums);
            EXPECT_EQ(p.columnSquares, plain.columnSquares);
            EXPECT_EQ(p.rowSums, plain.rowSums);
            EXPECT_EQ(p.rowSquares, plain.rowSquares);
        }
}

TEST(Pdf417SkewProfiles, SamplingTakesTheCentreOfEachModule)
{
    // Modules 10 pixels wide and rows 10 high; the last module column runs
    // past the image's 31 pixels, so only its first pixel lies on the page,
    // outside the module's centre.
    Image image(31, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 31; ++x)
            image.At(x, y) = x < 10 ? 0 : 200;
    // Module 1 of the lower row is 100 grey inside, black on its edges,
    // which the sampling leaves out.
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            image.At(x, y) = x == 10 || x == 19 || y == 10 || y == 19 ? 0 : 100;
    const int32_t modules[] = {0, 10, 20, 30, 40}, rows[] = {0, 10, 20};
    auto greys = std::make_unique<ModuleMap>();
    ASSERT_TRUE(SampleModules(greys.get(), image.view, modules, 5, rows, 3, 0));
    EXPECT_EQ(greys->columns, 4);
    EXPECT_EQ(greys->rows, 2);
    // Map row 0 is the lower pixel row.
    const int lower[] = {0, 100, 200, 255};
    const int upper[] = {0, 200, 200, 255};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(greys->cells[0][i], lower[i]) << i;
        EXPECT_EQ(greys->cells[1][i], upper[i]) << i;
    }
    EXPECT_FALSE(SampleModules(greys.get(), image.view, modules, 1, rows, 3, 0));
    EXPECT_FALSE(SampleModules(greys.get(), image.view, modules, 5, rows, 1, 0));
}

TEST(Pdf417SkewProfiles, TurnedCoordinatesRoundAsTheirQuotients)
{
    // Numerators a few units in the last place either side of a half's
    // multiple of r, where the product with 1 / r can round apart from the
    // quotient; some must, or the table does not reach the fault.
    int apart = 0;
    for (const int32_t skew : {1, 7, -15, 300, 5000})
        for (const double half : {0.5, 1.5, 37.5, 1000.5, -2.5, -640.5}) {
            const double r = std::sqrt(double(skew) * skew + 1048576.0), inverse = 1 / r;
            double numerator = half * r;
            for (int step = 0; step < 40; ++step)
                numerator = std::nextafter(numerator, 0.0);
            for (int step = 0; step < 80; ++step, numerator = std::nextafter(numerator, half * 1e9)) {
                const int64_t quotient = std::llround(numerator / r);
                apart += std::llround(numerator * inverse) != quotient;
                ASSERT_EQ(RoundTurned(numerator, r, inverse), quotient)
                    << "skew " << skew << ", numerator " << numerator;
            }
        }
    EXPECT_GT(apart, 0);
}

// Every module's mean by the definition: each pixel's turned coordinates
// divided out and rounded, the grid searched for the cell whose central
// 70 % holds them.
std::vector<std::vector<int>> PlainSamples(const GreyView& image, const std::vector<int32_t>& modules,
                                           const std::vector<int32_t>& rows, int32_t skew)
{
    const size_t columns = modules.size() - 1, mapRows = rows.size() - 1;
    std::vector<std::vector<int64_t>> sums(mapRows, std::vector<int64_t>(columns)), counts = sums;
    const auto central = [](const std::vector<int32_t>& lines, double rounded) {
        const double coordinate = GridCoordinate(lines.data(), int32_t(lines.size()), rounded);
        const int32_t cell = int32_t(coordinate);
        const double f = coordinate - cell;
        return coordinate >= 0 && cell < int32_t(lines.size()) - 1 && f >= 0.15 && f <= 0.85 ? cell : -1;
    };
    const double r = std::sqrt(double(skew) * skew + 1048576.0);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const int32_t i = central(modules, std::round((1024.0 * x + double(skew) * y) / r));
            const int32_t j = central(rows, std::round((1024.0 * y - double(skew) * x) / r));
            if (i < 0 || j < 0)
                continue;
            sums[mapRows - 1 - size_t(j)][size_t(i)] += image.At(x, y);
            ++counts[mapRows - 1 - size_t(j)][size_t(i)];
        }
    std::vector<std::vector<int>> means(mapRows, std::vector<int>(columns, 255));
    for (size_t j = 0; j < mapRows; ++j)
        for (size_t i = 0; i < columns; ++i)
            if (counts[j][i])
                means[j][i] = int(std::llround(double(sums[j][i]) / double(counts[j][i])));
    return means;
}

TEST(Pdf417SkewProfiles, SamplingOfTurnedGridsMatchesItsDefinition)
{
    // Uneven module and row lines over noisy stripes, upright and turned
    // both ways; the grid runs past the image on the right and the top.
    const Image image = NoisyStripes();
    std::vector<int32_t> modules, rows;
    for (int32_t x = 3; x < 260; x += 6 + x % 3)
        modules.push_back(x);
    for (int32_t y = 2; y < 130; y += 8 + y % 5)
        rows.push_back(y);
    for (const int32_t skew : {0, -40, 13, 300}) {
        SCOPED_TRACE(skew);
        auto greys = std::make_unique<ModuleMap>();
        ASSERT_TRUE(SampleModules(greys.get(), image.view, modules.data(), int32_t(modules.size()), rows.data(),
                                  int32_t(rows.size()), skew));
        const auto plain = PlainSamples(image.view, modules, rows, skew);
        ASSERT_EQ(greys->rows, int32_t(plain.size()));
        ASSERT_EQ(greys->columns, int32_t(plain[0].size()));
        for (size_t j = 0; j < plain.size(); ++j)
            for (size_t i = 0; i < plain[j].size(); ++i)
                EXPECT_EQ(greys->cells[j][i], plain[j][i]) << "row " << j << ", column " << i;
    }
}

} // namespace
