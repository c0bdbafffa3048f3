// The doubled grid against a plain reference: colours drawn cell by cell
// from their definition and four raster sweeps, on random zones at odd bit
// offsets and on fixtures with wide white areas, through the packed rows
// and through their plain twins; then the small cases, ridges, skeleton
// and the pixel cells taken back out.

#include "analysis/crack_grid.h"
#include "analysis/grey_ridges.h"
#include "analysis/packed_paths.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace ostrel_testing;

struct Grid {
    int w = 0, h = 0; // cells
    std::vector<int> v;
    int& at(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
};

// Drawn colour of cell (X, Y) of the zone's grid, 1 = white; pixels outside
// the zone white.
int DrawnWhite(const DibInfo& dib, const tagRect32& zone, int X, int Y)
{
    const int w = zone.right - zone.left + 1, h = zone.bottom - zone.top + 1;
    const auto white = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h || GetPixel(dib, zone.left + x, zone.top + y) != 0;
    };
    const int x = X / 2, y = Y / 2;
    if (X % 2 && Y % 2)
        return white(x, y);
    if (Y % 2) // vertical crack between (x - 1, y) and (x, y)
        return white(x - 1, y) || white(x, y);
    if (X % 2) // horizontal crack between (x, y - 1) and (x, y)
        return white(x, y - 1) || white(x, y);
    const bool a = white(x - 1, y - 1), b = white(x, y - 1), c = white(x - 1, y), d = white(x, y);
    const int n = a + b + c + d;
    return n > 2 || (n == 2 && !((a && d) || (b && c)));
}

Grid ReferenceGrid(const DibInfo& dib, const tagRect32& zone)
{
    Grid g;
    g.w = 2 * (zone.right - zone.left + 1) + 1;
    g.h = 2 * (zone.bottom - zone.top + 1) + 1;
    g.v.resize(static_cast<size_t>(g.w) * g.h);
    std::vector<int> colour(g.v.size());
    for (int Y = 0; Y < g.h; ++Y)
        for (int X = 0; X < g.w; ++X) {
            colour[static_cast<size_t>(Y) * g.w + X] = DrawnWhite(dib, zone, X, Y);
            g.at(X, Y) = colour[static_cast<size_t>(Y) * g.w + X] ? 255 : 0;
        }
    const int order[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& [sy, sx] : order) {
        for (int k = 0; k < g.h; ++k) {
            const int Y = sy > 0 ? k : g.h - 1 - k;
            for (int i = 0; i < g.w; ++i) {
                const int X = sx > 0 ? i : g.w - 1 - i;
                const int p = colour[static_cast<size_t>(Y) * g.w + X];
                const bool hasQ = i > 0, hasR = k > 0;
                const int qx = X - sx, ry = Y - sy;
                const int q = hasQ ? g.at(qx, Y) : 255, r = hasR ? g.at(X, ry) : 255;
                const int qc = hasQ ? colour[static_cast<size_t>(Y) * g.w + qx] : 1;
                const int rc = hasR ? colour[static_cast<size_t>(ry) * g.w + X] : 1;
                int& cell = g.at(X, Y);
                if (qc != p || rc != p)
                    cell = p ? 128 : 127;
                else if (p)
                    cell = std::min(cell, std::min(std::min(q, r) + 1, 255));
                else
                    cell = std::max(cell, std::max(std::max(q, r) - 1, 0));
            }
        }
    }
    return g;
}

// The library's grid of a zone; empty when it refused.
Grid LibraryGrid(DibInfo& dib, const tagRect32& zone)
{
    Grid g;
    g.w = 2 * (zone.right - zone.left + 1) + 1;
    g.h = 2 * (zone.bottom - zone.top + 1) + 1;
    DibPtr grid = MakeDib(g.w, g.h, 8);
    Bmp<BitPixel> view(&dib);
    view.SetZone(&zone);
    if (!BwToCrackGrid(view, Bmp<unsigned char>(grid.get())))
        return {};
    for (int Y = 0; Y < g.h; ++Y)
        for (int X = 0; X < g.w; ++X)
            g.v.push_back(static_cast<int>(GetPixel(*grid, X, Y)));
    return g;
}

// The grid's packed rows and their plain twins, each checked on its own.
constexpr PackedTier kTiers[] = {PackedTier::kAvx2, PackedTier::kPlain};

void ExpectSameAsReference(DibInfo& dib, const tagRect32& zone)
{
    const Grid expected = ReferenceGrid(dib, zone);
    for (const PackedTier tier : kTiers) {
        SCOPED_TRACE(tier == PackedTier::kPlain ? "plain rows" : "packed rows");
        const LimitPackedPaths limit(tier);
        const Grid got = LibraryGrid(dib, zone);
        ASSERT_EQ(got.v.size(), expected.v.size());
        for (size_t i = 0; i < got.v.size(); ++i)
            ASSERT_EQ(got.v[i], expected.v[i]) << "cell (" << i % expected.w << ", " << i / expected.w << ")";
    }
}

// Black with probability `black` in 1000.
DibPtr Speckled(Random& random, int width, int height, int black)
{
    DibPtr dib = MakeDib(width, height, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*dib, x, y, RandomInt(random, 0, 999) >= black);
    return dib;
}

TEST(CrackGrid, EqualsPlainSweepsOnRandomZones)
{
    Random random(115);
    for (int trial = 0; trial < 60; ++trial) {
        const int left = 2 * RandomInt(random, 0, 4) + 1; // odd bit offsets
        const int width = RandomInt(random, 8, 70);
        const int height = RandomInt(random, 1, 12);
        const int density = trial % 3 == 0 ? 500 : (trial % 3 == 1 ? 30 : 3); // sparse: bytes to skip
        DibPtr dib = Speckled(random, left + width + 5, height + 2, density);
        const tagRect32 zone{left, 1, left + width - 1, height};
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << width << " x " << height << " at " << left);
        ExpectSameAsReference(*dib, zone);
    }
}

// Distances must flow through long white stretches in every direction:
// lines and dots with wide white areas beside, above and below them.
TEST(CrackGrid, EqualsPlainSweepsAcrossWideWhiteAreas)
{
    struct Case {
        const char* name;
        int x0, y0, x1, y1; // black rectangle, inclusive
    } cases[] = {
        {"line along the top", 0, 0, 69, 0},
        {"line along the bottom", 0, 19, 69, 19},
        {"dot at the left", 2, 10, 2, 10},
        {"dot at the right", 67, 9, 67, 9},
        {"column in the middle", 35, 0, 35, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibPtr dib = MakeDib(72, -20, 1);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 72; ++x)
                SetPixel(*dib, x, y, !(x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1));
        ExpectSameAsReference(*dib, tagRect32{0, 0, 69, 19});
        ExpectSameAsReference(*dib, tagRect32{1, 0, 70, 19});
    }
}

// A page-like zone pinned by a hash of its whole grid: dense speckle, a
// white area and a black block each wide enough for their depths to
// saturate (white specks near the top of the one, white holes near the top
// of the other), so that both saturations and the skipping of cells far
// from every boundary take part. The pixels come straight from mt19937's words,
// which the standard fixes, so the hash changes only when the grid does.
TEST(CrackGrid, WholeGridOfASeededPageIsPinned)
{
    constexpr int kWidth = 400, kHeight = 260;
    std::mt19937 random(54);
    DibPtr dib = MakeDib(kWidth, -kHeight, 1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t draw = random() % 1000;
            const bool top = y < 50;
            int black = 500; // per 1000, speckle at the left
            if (x >= 60 && x < 220)
                black = top ? 3 : 0;
            else if (x >= 220)
                black = top ? 995 : 1000;
            SetPixel(*dib, x, y, draw >= static_cast<uint32_t>(black));
        }
    const tagRect32 zone{3, 1, kWidth - 2, kHeight - 3}; // odd bit offset, ragged last byte
    for (const PackedTier tier : kTiers) {
        const LimitPackedPaths limit(tier);
        const Grid grid = LibraryGrid(*dib, zone);
        ASSERT_FALSE(grid.v.empty());
        // Both depths saturate somewhere, or the fixture misses what it is for.
        EXPECT_NE(std::find(grid.v.begin(), grid.v.end(), 0), grid.v.end());
        EXPECT_NE(std::find(grid.v.begin(), grid.v.end(), 255), grid.v.end());
        uint64_t hash = 1469598103934665603ull; // FNV-1a over the cells in raster order
        for (const int v : grid.v)
            hash = (hash ^ static_cast<uint64_t>(v)) * 1099511628211ull;
        EXPECT_EQ(hash, 325718418824695425ull) << (tier == PackedTier::kPlain ? "plain rows" : "packed rows");
    }
}

TEST(CrackGrid, ZoneWithinOneByteAndNarrowZones)
{
    Random random(8);
    DibPtr dib = Speckled(random, 16, 6, 400);
    ExpectSameAsReference(*dib, tagRect32{3, 0, 7, 5}); // offset 3 + width 5 = 8: one byte a row
    ExpectSameAsReference(*dib, tagRect32{0, 2, 7, 2});
    // Offset + width below 8: refused, the grid untouched.
    DibPtr grid = MakeDib(15, 13, 8);
    SetPixel(*grid, 4, 4, 77);
    Bmp<BitPixel> narrow(dib.get());
    const tagRect32 zone{0, 0, 6, 5};
    narrow.SetZone(&zone);
    EXPECT_FALSE(BwToCrackGrid(narrow, Bmp<unsigned char>(grid.get())));
    EXPECT_EQ(GetPixel(*grid, 4, 4), 77u);
    // A grid of the wrong size.
    DibPtr wrong = MakeDib(33, 12, 8);
    EXPECT_FALSE(BwToCrackGrid(Bmp<BitPixel>(dib.get()), Bmp<unsigned char>(wrong.get())));
}

TEST(CrackGrid, SmallCases)
{
    DibPtr white = MakeDib(10, 1, 1);
    for (int x = 0; x < 10; ++x)
        SetPixel(*white, x, 0, 1);
    const Grid blank = LibraryGrid(*white, {0, 0, 9, 0});
    ASSERT_EQ(blank.v.size(), 21u * 3u);
    EXPECT_TRUE(std::all_of(blank.v.begin(), blank.v.end(), [](int v) { return v == 255; }));

    DibPtr dot = MakeDib(16, 16, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            SetPixel(*dot, x, y, !(x == 7 && y == 9));
    Grid g = LibraryGrid(*dot, {0, 0, 15, 15});
    ASSERT_FALSE(g.v.empty());
    EXPECT_EQ(g.at(15, 19), 127);
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        EXPECT_EQ(g.at(15 + dx, 19 + dy), 128) << dx << ", " << dy;
    for (const auto& [dx, dy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}})
        EXPECT_EQ(g.at(15 + dx, 19 + dy), 129) << dx << ", " << dy;
}

TEST(CrackGrid, BlackJoinsAtCornersWhiteDoesNot)
{
    // Black (2, 2) and (3, 3) in white: the corner between them is black.
    DibPtr blacks = MakeDib(8, 6, 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            SetPixel(*blacks, x, y, !((x == 2 && y == 2) || (x == 3 && y == 3)));
    Grid g = LibraryGrid(*blacks, {0, 0, 7, 5});
    ASSERT_FALSE(g.v.empty());
    EXPECT_LT(g.at(6, 6), 128);
    EXPECT_EQ(g.at(5, 5), 127);
    EXPECT_EQ(g.at(7, 7), 127);
    // White (2, 2) and (3, 3) in black: the corner between them is black.
    DibPtr whites = MakeDib(8, 6, 1);
    SetPixel(*whites, 2, 2, 1);
    SetPixel(*whites, 3, 3, 1);
    g = LibraryGrid(*whites, {0, 0, 7, 5});
    ASSERT_FALSE(g.v.empty());
    EXPECT_EQ(g.at(6, 6), 127);
    EXPECT_EQ(g.at(5, 5), 129); // each white pixel ringed by its own white cracks
    EXPECT_EQ(g.at(7, 7), 129);
}

TEST(CrackGrid, PixelCellsTakenBack)
{
    for (const int width : {10, 37}) // within one packed step, and two steps with a tail
        for (const PackedTier tier : kTiers) {
            SCOPED_TRACE(testing::Message() << width << (tier == PackedTier::kPlain ? " plain" : " packed"));
            const LimitPackedPaths limit(tier);
            DibPtr grid = GreyFromLevels(2 * width + 1, 5, [](int x, int y) { return (10 * y + x) % 256; });
            DibPtr out = MakeDib(width, 2, 8);
            ASSERT_TRUE(CrackGridToPixels(Bmp<unsigned char>(grid.get()), Bmp<unsigned char>(out.get())));
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < width; ++x)
                    EXPECT_EQ(GetPixel(*out, x, y), static_cast<uint32_t>((10 * (2 * y + 1) + 2 * x + 1) % 256));
        }
    DibPtr grid = GreyFromLevels(21, 3, [](int x, int y) { return 10 * y + x; });
    DibPtr wrong = MakeDib(10, 2, 8);
    EXPECT_FALSE(CrackGridToPixels(Bmp<unsigned char>(grid.get()), Bmp<unsigned char>(wrong.get())));
}

// A centre value with its neighbours up, down, left, right in a 3 x 3 map
// whose corners are `corner`.
DibPtr Cross(int c, int up, int down, int left, int right, int corner = 0)
{
    DibPtr dib = MakeDib(3, 3, 8);
    const int levels[9] = {corner, up, corner, left, c, right, corner, down, corner};
    for (int i = 0; i < 9; ++i)
        SetPixel(*dib, i % 3, i / 3, static_cast<uint32_t>(levels[i]));
    return dib;
}

TEST(GreyRidges, MarksAndSkeletonAtTheCentre)
{
    struct Case {
        const char* name;
        int c, up, down, left, right;
        uint32_t mark;
        uint32_t skeletonBit;
    } cases[] = {
        {"below both vertical", 50, 60, 60, 40, 40, 0, 0},
        {"below both horizontal", 50, 40, 40, 51, 52, 0, 0},
        {"equal one, below the other", 50, 50, 60, 40, 40, 128, 1},
        {"above one on each axis", 50, 40, 60, 40, 60, 255, 1},
        {"a value of 128 is never skeleton", 128, 200, 200, 200, 200, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibPtr in = Cross(c.c, c.up, c.down, c.left, c.right);
        DibPtr marks = MakeDib(3, 3, 8);
        DibPtr skeleton = MakeDib(3, 3, 1);
        ASSERT_TRUE(GreyRidgeMarks(Bmp<unsigned char>(in.get()), Bmp<unsigned char>(marks.get())));
        ASSERT_TRUE(DistanceSkeleton(Bmp<unsigned char>(in.get()), Bmp<BitPixel>(skeleton.get())));
        EXPECT_EQ(GetPixel(*marks, 1, 1), c.mark);
        EXPECT_EQ(GetPixel(*skeleton, 1, 1), c.skeletonBit);
    }
    // Diagonals count for the skeleton: lowest along the falling diagonal.
    DibPtr diagonal = Cross(50, 40, 60, 40, 60);
    SetPixel(*diagonal, 0, 0, 60);
    SetPixel(*diagonal, 2, 2, 60);
    DibPtr skeleton = MakeDib(3, 3, 1);
    ASSERT_TRUE(DistanceSkeleton(Bmp<unsigned char>(diagonal.get()), Bmp<BitPixel>(skeleton.get())));
    EXPECT_EQ(GetPixel(*skeleton, 1, 1), 0u);
    // The outside reads as 0: an edge pixel is never below it.
    EXPECT_EQ(GetPixel(*skeleton, 1, 0), 1u);
    DibPtr small = MakeDib(2, 3, 8);
    EXPECT_FALSE(GreyRidgeMarks(Bmp<unsigned char>(diagonal.get()), Bmp<unsigned char>(small.get())));
    DibPtr smallBits = MakeDib(3, 2, 1);
    EXPECT_FALSE(DistanceSkeleton(Bmp<unsigned char>(diagonal.get()), Bmp<BitPixel>(smallBits.get())));
}

} // namespace
