// Speck cleaning: the named shapes, and every pixel against a rule-by-rule
// reference on random images, zones at odd bit offsets and images of one
// row or one byte (white outside, nothing read beyond the image).

#include "analysis/clean_pimples.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ostrel_testing;

std::vector<std::string> Cleaned(const std::vector<std::string>& rows)
{
    // The result goes to a separate bitmap of the same size, so each pixel is judged by its
    // neighbours as they were before cleaning.
    DibPtr in = PictureOfRows(rows);
    DibPtr out = MakeDib(in->Width(), in->Height(), 1);
    EXPECT_TRUE(BwCleanPimples(Bmp<BitPixel>(in.get()), Bmp<BitPixel>(out.get())));
    return RowsOfPicture(*out);
}

TEST(CleanPimples, NamedShapes)
{
    // In the L of three the corner has black to its right and below, ring cells 3 and 5, which are
    // not adjacent, so it stays. The pixel right of it sees cells 6 and 7 and the one below it
    // cells 1 and 2, adjacent pairs, so both turn white.
    struct Case {
        const char* name;
        std::vector<std::string> in, out;
    } cases[] = {
        {"black speck", {"..........", "....#.....", ".........."}, {"..........", "..........", ".........."}},
        {"white speck", {"##########", "####.#####", "##########"}, {"##########", "##########", "##########"}},
        {"line shortens at both ends",
         {"..........", "..######..", ".........."},
         {"..........", "...####...", ".........."}},
        {"bump on a straight edge",
         {"..........", "....#.....", "##########", "##########"},
         {"..........", "..........", "##########", "##########"}},
        {"L of three keeps its corner (two black neighbours not adjacent on the ring)",
         {"..........", "...##.....", "...#......", ".........."},
         {"..........", "...#......", "..........", ".........."}},
        {"adjacent pairs on the ring turn white, a pair across the left and up does not",
         {"..........", "....#.....", "...##.....", ".........."},
         {"..........", "..........", "....#.....", ".........."}},
        {"last pixel kept", {".........#", "..........", ".........."}, {".........#", "..........", ".........."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cleaned(c.in), c.out);
    }
}

// The rules pixel by pixel from their statement.
bool ReferenceWhite(const DibInfo& dib, const tagRect32& z, int x, int y)
{
    const int w = z.right - z.left + 1, h = z.bottom - z.top + 1;
    // Outside the zone counts as white on the left, above and below. The px < w test only keeps
    // GetPixel inside the zone: px never reaches w, because the last column returns before the
    // ring is built.
    const auto white = [&](int px, int py) {
        return px < 0 || py < 0 || py >= h || (px < w && GetPixel(dib, z.left + px, z.top + py) != 0);
    };
    // The last column is copied as it is, whatever its neighbours are.
    if (x == w - 1)
        return white(x, y);
    // The ring runs clockwise from the upper left, so even entries are corners and odd ones are
    // direct neighbours. The rules below depend on this order.
    const int ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    bool whites[8];
    int n = 0;
    for (int k = 0; k < 8; ++k)
        n += whites[k] = white(x + ring[k][0], y + ring[k][1]);
    // A white pixel turns black only when at most one of its eight neighbours is white.
    if (white(x, y))
        return n >= 2;
    // At most one black neighbour: a lone speck or the end of a line.
    if (n >= 7)
        return true;
    // Two black neighbours must be next to each other on the ring; the % 8 joins entry 7 to entry
    // 0.
    if (n == 6)
        for (int k = 0; k < 8; ++k)
            if (!whites[k] && !whites[(k + 1) % 8])
                return true;
    // Three black neighbours must fill one whole side, as under a bump on a straight edge. Three
    // around a corner, such as entries 3, 4 and 5, do not count.
    if (n == 5)
        for (const int k : {0, 2, 4, 6}) // a side: three ring cells from a corner
            if (!whites[k] && !whites[(k + 1) % 8] && !whites[(k + 2) % 8])
                return true;
    return false;
}

TEST(CleanPimples, EveryPixelAsTheRulesSay)
{
    Random random(116);
    for (int trial = 0; trial < 40; ++trial) {
        // The first four trials fit in one byte of pixels, and every fourth trial has a single
        // row.
        const int width = trial < 4 ? RandomInt(random, 1, 8) : RandomInt(random, 9, 60);
        const int height = trial % 4 == 0 ? 1 : RandomInt(random, 2, 10);
        const int left = RandomInt(random, 0, 7);
        // The bitmap is larger than the zone by a row above and below, `left` columns before it
        // and 3 after it. They hold random pixels too, so reading them instead of white would show
        // as a difference.
        DibPtr in = MakeDib(left + width + 3, -(height + 2), 1);
        const int black = trial % 2 ? 40 : 500; // per 1000; sparse pages have white bytes
        for (int y = 0; y < height + 2; ++y)
            for (int x = 0; x < left + width + 3; ++x)
                SetPixel(*in, x, y, RandomInt(random, 0, 999) >= black);
        const tagRect32 zone{left, 1, left + width - 1, height};
        Bmp<BitPixel> source(in.get());
        source.SetZone(&zone);
        DibPtr out = MakeDib(width, height, 1);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << width << " x " << height << " at " << left);
        ASSERT_TRUE(BwCleanPimples(source, Bmp<BitPixel>(out.get())));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(GetPixel(*out, x, y) != 0, ReferenceWhite(*in, zone, x, y)) << x << ", " << y;
    }
}

TEST(CleanPimples, InPlaceOnlyNotches)
{
    // The bump goes; the speck and the line ends, which the full cleaning
    // would take, stay.
    DibPtr dib = PictureOfRows({"..........", "....#...#.", "..........", ".####.....", "..........", "..#.......",
                          "##########", "##########"});
    // Only the pixel at column 2 of row 5 has three black ones along its lower side, so it is the
    // one pixel that changes.
    BwCleanNotchesInPlace(Bmp<BitPixel>(dib.get()));
    const std::vector<std::string> expected = {"..........", "....#...#.", "..........", ".####.....",
                                               "..........", "..........", "##########", "##########"};
    EXPECT_EQ(RowsOfPicture(*dib), expected);
}

} // namespace
