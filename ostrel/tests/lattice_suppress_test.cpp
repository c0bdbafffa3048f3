// Lattice suppression on synthetic lattices: refusals that keep the copy,
// and a pure lattice of the block's period cancelled to its brightest level.

#include "analysis/lattice_blocks.h"
#include "analysis/lattice_suppress.h"
#include "colour_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel_testing;

// Dots of level 60 in a cell of period x period on paper of 200, with a
// gentle ramp inside the dot so every block is textured.
int LatticeLevel(int x, int y, int period)
{
    const int u = x % period, v = y % period;
    return u < period / 2 && v < period / 2 ? 60 + 2 * u + v : 200;
}

DibPtr Lattice(int blocksWide, int blocksHigh, int period, int extra = 0)
{
    return GreyDib(blocksWide * period + extra, blocksHigh * period + extra,
                   [&](int x, int y) { return LatticeLevel(x, y, period); });
}

bool Suppress(const DibInfo& target, const DibInfo& source, int a, int b, int c, int d, double v)
{
    return GreyLatticeSuppress(GreyView(const_cast<DibInfo*>(&target)), GreyView(const_cast<DibInfo*>(&source)), a,
                               b, c, d, v);
}

TEST(GreyLatticeSuppress, RefusedParametersLeaveTheTarget)
{
    const DibPtr source = Lattice(12, 12, 8);
    struct Case {
        const char* what;
        int a, b, c;
        double v;
    };
    const Case cases[] = {
        {"a = 0", 0, 8, 2, 0.7},       {"b < 0", 8, -1, 2, 0.7},     {"c < 0", 8, 8, -1, 0.7},
        {"c = min(a, b)", 8, 6, 6, 0.7}, {"v < 0", 8, 8, 2, -0.1},
    };
    for (const Case& c : cases) {
        const DibPtr target = GreyDib(96, 96, [](int, int) { return 5; });
        EXPECT_FALSE(Suppress(*target, *source, c.a, c.b, c.c, 8, c.v)) << c.what;
        EXPECT_EQ(GreyLevels(*target), std::vector<int>(96 * 96, 5)) << c.what;
    }
    const DibPtr smaller = MakeDib(95, -96, 8);
    EXPECT_FALSE(Suppress(*smaller, *source, 8, 8, 2, 8, 0.7)) << "sizes differ";
}

// The target holds the copy of the source when no seed or drift is found.
TEST(GreyLatticeSuppress, FailuresKeepTheCopy)
{
    struct Case {
        const char* what;
        DibPtr source;
    };
    Case cases[] = {
        {"four block rows", Lattice(12, 4, 8)},
        {"uniform", GreyDib(96, 96, [](int, int) { return 128; })},
        {"eleven block columns: no pair of drift samples", Lattice(11, 12, 8)},
    };
    for (Case& c : cases) {
        const DibPtr target = MakeDib(c.source->Width(), -c.source->Height(), 8);
        EXPECT_FALSE(Suppress(*target, *c.source, 8, 8, 2, 8, 0.7)) << c.what;
        EXPECT_EQ(GreyLevels(*target), GreyLevels(*c.source)) << c.what;
    }
}

// A lattice of the block's period on 12 x 12 blocks: deviations 0, the
// seed subtracted at zero phase everywhere, so every whole block becomes
// the seed's brightest level; the strip past the last whole block keeps
// the source.
TEST(GreyLatticeSuppress, PureLatticeOfTheBlockPeriod)
{
    const DibPtr source = Lattice(12, 12, 8, 5);
    const DibPtr target = MakeDib(101, -101, 8);
    ASSERT_TRUE(Suppress(*target, *source, 8, 8, 2, 8, 0.7));
    for (int y = 0; y < 101; ++y)
        for (int x = 0; x < 101; ++x) {
            const uint32_t want = x < 96 && y < 96 ? 200 : GetPixel(*source, x, y);
            ASSERT_EQ(GetPixel(*target, x, y), want) << x << ", " << y;
        }
}

TEST(LatticeGrid, ResidualsAndFlatBlocks)
{
    const DibPtr source = GreyDib(32, 16, [](int x, int y) { return x < 16 ? LatticeLevel(x, y, 8) : 100; });
    LatticeGrid grid(GreyView(source.get()), 8, 8);
    ASSERT_EQ(grid.Rows(), 2);
    ASSERT_EQ(grid.Columns(), 4);
    grid.MarkFlatBlocks();
    EXPECT_FALSE(grid.Has(0, 1, kLatticeFlat));
    EXPECT_TRUE(grid.Has(0, 2, kLatticeFlat));
    EXPECT_EQ(grid.At(0, 2).variance, 0);
    EXPECT_EQ(grid.ShiftResidual(0, 1, {-8, 0}), 0) << "one period away";
    EXPECT_GT(grid.ShiftResidual(0, 1, {-7, 0}), 0);
    EXPECT_EQ(grid.ShiftResidual(0, 0, {-1, 0}), INT64_MAX) << "leaves the image";
    // Over every level the ranged residual is the plain one; over the dots
    // alone it is scaled from their count to the block's.
    EXPECT_EQ(grid.ShiftResidualInRange(0, 1, {-7, 0}, 0, 255), grid.ShiftResidual(0, 1, {-7, 0}));
    EXPECT_EQ(grid.ShiftResidualInRange(0, 1, {-8, 0}, 60, 69), std::optional<int64_t>(0));
    EXPECT_EQ(grid.ShiftResidualInRange(0, 1, {0, 0}, 201, 255), std::nullopt) << "no pixel in range";
    const LatticeFit fit = grid.BestShift(1, 1, {-7, 0}, 2, 0);
    EXPECT_EQ(fit.shift.dx, -8);
    EXPECT_EQ(fit.residual, 0);
}

} // namespace
