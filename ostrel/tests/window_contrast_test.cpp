// Window contrast against a brute-force reference: each window's pixels
// enumerated through MirrorIndex, summed and decided by the integer rule in
// 128 bits; on every tier of packed paths.

#include "core/window_contrast.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"
#include "twins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace ostrel_testing;
using Int128 = __int128;

TEST(MirrorIndex, ReflectsAboutBothEdges)
{
    const struct {
        int64_t i;
        int n, want;
    } cases[] = {
        {-1, 5, 0}, {-2, 5, 1}, {-5, 5, 4}, {-6, 5, 4}, {5, 5, 4}, {6, 5, 3}, {9, 5, 0}, {10, 5, 0},
        {-11, 5, 0}, {3, 5, 3}, {0, 1, 0}, {-1, 1, 0}, {7, 1, 0}, {2, 2, 1}, {3, 2, 0},
        // Far out, by the period 14: 2^40 + 3 = 5 (mod 14), -2^40 - 1 = 11.
        {(int64_t{1} << 40) + 3, 7, 5}, {-(int64_t{1} << 40) - 1, 7, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MirrorIndex(c.i, c.n), c.want) << c.i << " in " << c.n;
}

// Target bytes by the rule, every window summed pixel by pixel: each window
// row and column counted by how often it lands on each image row and column.
DibPtr Reference(const DibInfo& source, int a, int b, double g1, double g2, const DibInfo& like)
{
    const int width = source.Width(), height = source.Height();
    DibPtr out = CloneDib(like);
    const int64_t n = int64_t{a} * b;
    const double g = static_cast<float>(g1);
    const double floorValue = g * g * static_cast<double>(n) * static_cast<double>(n) + 0.5;
    const Int128 floor = static_cast<Int128>(std::min(floorValue, 0x1p120));
    const Int128 t = static_cast<int32_t>(256.0 * static_cast<float>(g2) + 0.5);
    for (int y = 0; y < height; ++y) {
        std::vector<int64_t> rowCount(height);
        for (int64_t i = y - b / 2; i < y - b / 2 + b; ++i)
            ++rowCount[MirrorIndex(i, height)];
        for (int x = 0; x < width; ++x) {
            std::vector<int64_t> columnCount(width);
            for (int64_t i = int64_t{x} - a / 2 + 1; i <= int64_t{x} - a / 2 + a; ++i)
                ++columnCount[MirrorIndex(i, width)];
            Int128 s = 0, q = 0;
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c) {
                    const Int128 v = GetPixel(source, c, r), times = Int128{rowCount[r]} * columnCount[c];
                    s += times * v;
                    q += times * v * v;
                }
            const Int128 v = GetPixel(source, x, y);
            const Int128 d = std::max<Int128>(s - n * v, 0);
            const Int128 var = std::max<Int128>(n * q - s * s, floor);
            SetPixel(*out, x, y, d * d * t < 256 * var ? 255 : 0);
        }
    }
    return out;
}

bool Contrast(DibInfo& target, DibInfo& source, int a, int b, double g1, double g2)
{
    return GreyWindowContrast(Bmp<unsigned char>(&target), Bmp<unsigned char>(&source), a, b, g1, g2);
}

TEST(GreyWindowContrast, EqualsTheReferenceOnRandomImages)
{
    Random random(5002);
    const double g1s[] = {0, 0.5, 1, 2.25, 7.3, 40};
    const double g2s[] = {0.1, 0.5, 1, 1.37, 3, 0.01};
    for (int round = 0; round < 28; ++round) {
        // Widths around the packed block of 8 and the 2-pixel image; windows
        // 1..61, so many reach past the mirrored period.
        const int width = round < 3 ? 2 : RandomInt(random, 1, 27), height = RandomInt(random, 1, 17);
        const int a = round == 0 ? 3 : RandomInt(random, 1, 61), b = round == 0 ? 3 : RandomInt(random, 1, 61);
        const double g1 = g1s[round % 6], g2 = g2s[round / 6 % 6];
        SCOPED_TRACE(testing::Message() << width << " x " << height << ", window " << a << " x " << b << ", g1 "
                                        << g1 << ", g2 " << g2);
        // Smooth random images with dark specks, so that both answers occur.
        DibPtr source = RandomDib(random, width, height, 8, round % 2 == 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetPixel(*source, x, y, random() % 7 == 0 ? RandomInt(random, 0, 90) : RandomInt(random, 150, 255));
        DibPtr target = RandomDib(random, width + RandomInt(random, 0, 3), height + 1, 8, round % 3 == 0);
        DibPtr expected = Reference(*source, a, b, g1, g2, *target);
        ExpectTwins(*target, *expected, true, [&](DibInfo& t) { return Contrast(t, *source, a, b, g1, g2); });
    }
}

TEST(GreyWindowContrast, SinglePixelWindowAndZeroGain)
{
    // One row; a 1 x 1 window is the pixel to the right (the last pixel
    // itself), so the variance is 0 and only the floor decides.
    const std::vector<int> row = {10, 14, 17, 30, 30, 29};
    struct Case {
        const char* name;
        int a, b;
        double g1, g2;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"no floor", 1, 1, 0, 1, {0, 0, 0, 0, 0, 0}},
        // F = 1 and t = 16: 0 only 4 or more levels below the right neighbour.
        {"floor 1, gain 1/16", 1, 1, 1, 0.0625, {0, 255, 0, 255, 255, 255}},
        {"floor 1, gain 1", 1, 1, 1, 1, {0, 0, 0, 255, 255, 255}},
        // t = 0: 255 wherever the variance is not 0.
        {"zero gain", 3, 1, 0, 0, {255, 255, 255, 255, 255, 255}},
        {"zero gain, flat window", 1, 1, 0, 0, {0, 0, 0, 0, 0, 0}},
    };
    DibPtr source = MakeDib(6, 1, 8);
    for (int x = 0; x < 6; ++x)
        SetPixel(*source, x, 0, static_cast<uint32_t>(row[x]));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibPtr target = MakeDib(6, 1, 8), expected = MakeDib(6, 1, 8);
        for (int x = 0; x < 6; ++x)
            SetPixel(*expected, x, 0, static_cast<uint32_t>(c.want[x]));
        ExpectTwins(*target, *expected, true, [&](DibInfo& t) { return Contrast(t, *source, c.a, c.b, c.g1, c.g2); });
    }
}

TEST(GreyWindowContrast, HugeWindowsAreExactOrRefused)
{
    // A window of about 10^12 pixels: whole mirrored periods summed, the
    // rule in 128 bits.
    Random random(5003);
    DibPtr source = RandomDib(random, 3, 2, 8, false);
    DibPtr target = MakeDib(3, 2, 8);
    const int a = 1'000'003, b = 999'983;
    DibPtr expected = Reference(*source, a, b, 0.75, 3.5, *target);
    ExpectTwins(*target, *expected, true, [&](DibInfo& t) { return Contrast(t, *source, a, b, 0.75, 3.5); });
    // A floor too high for 64 bits on a small window.
    DibPtr floorExpected = Reference(*source, 5, 4, 1e9, 1, *target);
    ExpectTwins(*target, *floorExpected, true, [&](DibInfo& t) { return Contrast(t, *source, 5, 4, 1e9, 1); });

    // Refused, the target untouched: no window, 2^40 pixels or more, or a
    // smaller target.
    DibPtr small = MakeDib(2, 2, 8);
    const struct {
        int a, b;
        DibInfo* target;
    } refused[] = {{0, 3, target.get()},          {3, 0, target.get()},         {-1, 3, target.get()},
                   {1 << 20, 1 << 20, target.get()}, {INT32_MAX, INT32_MAX, target.get()}, {3, 3, small.get()}};
    for (const auto& r : refused) {
        SCOPED_TRACE(testing::Message() << r.a << " x " << r.b);
        ExpectTwins(*r.target, *r.target, false, [&](DibInfo& t) { return Contrast(t, *source, r.a, r.b, 1, 1); });
    }
}

} // namespace
