// Local deviation rule, dense mask and global fit against direct
// references; the rule on a whole A4 page against OpenCV's integral images.

#include "core/local_deviation.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <functional>

namespace {

using namespace ostrel_testing;

DibPtr Bits(int width, int height, const std::function<bool(int, int)>& white)
{
    DibPtr dib = MakeDib(width, height, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*dib, x, y, white(x, y) ? 1 : 0);
    return dib;
}

// The decision of one pixel from its window's sum and sum of squares.
bool DarkAgainst(double sum, double squares, double n, double v, double k)
{
    const double m = sum / n;
    if (v > m)
        return false;
    const double var = squares / n - m * m;
    return var > 0 && k * k * var <= (m - v) * (m - v);
}

// The local rule with every window summed pixel by pixel.
DibPtr LocalReference(const DibInfo& grey, int a, double k)
{
    const int width = grey.Width(), height = grey.Height();
    return Bits(width, height, [&](int x, int y) {
        double sum = 0, squares = 0, n = 0;
        for (int r = std::max(y - a, 0); r <= std::min(y + a, height - 1); ++r)
            for (int c = std::max(x - a, 0); c <= std::min(x + a, width - 1); ++c) {
                const double v = GetPixel(grey, c, r);
                sum += v;
                squares += v * v;
                n += 1;
            }
        return !DarkAgainst(sum, squares, n, GetPixel(grey, x, y), k);
    });
}

bool Local(DibInfo& bw, DibInfo& grey, int a, double k)
{
    return GreyLocalDeviationToBw(Bmp<BitPixel>(&bw), Bmp<unsigned char>(&grey), a, k);
}

::testing::AssertionResult SamePixels(const DibInfo& got, const DibInfo& want)
{
    for (int y = 0; y < want.Height(); ++y)
        for (int x = 0; x < want.Width(); ++x)
            if (GetPixel(got, x, y) != GetPixel(want, x, y))
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " is " << GetPixel(got, x, y);
    return ::testing::AssertionSuccess();
}

TEST(GreyLocalDeviationToBw, EqualsDirectWindowsOnRandomImages)
{
    Random random(5004);
    const struct {
        int width, height, a;
        double k;
    } cases[] = {{23, 17, 3, 0.5}, {23, 17, 0, 0.2}, {9, 30, 2, 0}, {31, 8, 40, 1.3}, {1, 12, 2, -0.8},
                 {40, 3, 5, 2.0}, {17, 17, 1, 0.9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", a " << c.a << ", k " << c.k);
        DibPtr grey = RandomDib(random, c.width, c.height, 8, c.a % 2 == 0);
        for (int y = 0; y < c.height; ++y) // flat patches among the noise
            for (int x = 0; x < c.width / 3; ++x)
                SetPixel(*grey, x, y, 180);
        DibPtr bw = RandomDib(random, c.width, c.height, 1, false);
        ASSERT_TRUE(Local(*bw, *grey, c.a, c.k));
        EXPECT_TRUE(SamePixels(*bw, *LocalReference(*grey, c.a, c.k)));
    }
}

TEST(GreyLocalDeviationToBw, CornerWindowFlatZoneAndRefusals)
{
    // At the corner a = 3 reaches rows and columns 0..3: a 4 x 4 window of
    // fifteen 60s and the 50 itself, dark by 9.4 against a deviation of 2.4;
    // a 7 x 7 count or a window over the 250s around would leave it white.
    DibPtr grey = MakeDib(10, 10, 8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            SetPixel(*grey, x, y, x < 4 && y < 4 ? 60 : 250);
    SetPixel(*grey, 0, 0, 50);
    DibPtr bw = MakeDib(10, 10, 1);
    ASSERT_TRUE(Local(*bw, *grey, 3, 3.0));
    EXPECT_EQ(GetPixel(*bw, 0, 0), 0u);

    // A flat zone stays white.
    DibPtr flat = MakeDib(12, 5, 8);
    for (int y = 0; y < 5; ++y)
        std::memset(PixelByte(*flat, 0, y), 77, 12);
    DibPtr flatBw = MakeDib(12, 5, 1);
    ASSERT_TRUE(Local(*flatBw, *flat, 2, 0.0));
    EXPECT_TRUE(SamePixels(*flatBw, *Bits(12, 5, [](int, int) { return true; })));

    // Refused, untouched: a negative half-size, other sizes.
    DibPtr other = MakeDib(11, 5, 1);
    for (DibInfo* target : {flatBw.get(), other.get()})
        std::memset(PixelByte(*target, 0, 0), 0x3C, 1);
    EXPECT_FALSE(Local(*flatBw, *flat, -1, 1.0));
    EXPECT_FALSE(Local(*other, *flat, 2, 1.0));
    EXPECT_EQ(*PixelByte(*flatBw, 0, 0), 0x3C);
    EXPECT_EQ(*PixelByte(*other, 0, 0), 0x3C);
}

TEST(GreyLocalDeviationToBw, WholeA4PageAbove32BitSums)
{
    // Near-white paper with 1 % ink: the page's total passes 2^31, the
    // limit of 32-bit sums of values.
    const int width = 2480, height = 3508, a = 7;
    const double k = 0.4;
    uint64_t state = 5005; // a plain congruential generator: 8.7 million draws
    DibPtr grey = MakeDib(width, height, 8);
    cv::Mat mat(height, width, CV_8UC1);
    uint64_t total = 0;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = mat.ptr<uint8_t>(y);
        for (int x = 0; x < width; ++x) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            const auto r = static_cast<uint32_t>(state >> 33);
            row[x] = static_cast<uint8_t>(r % 100 == 0 ? 20 + r % 60 : 248 + (r >> 8) % 8);
            total += row[x];
        }
        std::memcpy(PixelByte(*grey, 0, y), row, width);
    }
    ASSERT_GT(total, uint64_t{INT32_MAX});
    DibPtr bw = MakeDib(width, height, 1);
    ASSERT_TRUE(Local(*bw, *grey, a, k));

    cv::Mat sums, squares; // exact in doubles: at most 2^41
    cv::integral(mat, sums, squares, CV_64F, CV_64F);
    int64_t differing = 0, black = 0;
    for (int y = 0; y < height; ++y) {
        const int r0 = std::max(y - a, 0), r1 = std::min(y + a + 1, height);
        const double *sumTop = sums.ptr<double>(r0), *sumBottom = sums.ptr<double>(r1);
        const double *squareTop = squares.ptr<double>(r0), *squareBottom = squares.ptr<double>(r1);
        const uint8_t* bits = PixelByte(*bw, 0, y);
        const uint8_t* row = mat.ptr<uint8_t>(y);
        for (int x = 0; x < width; ++x) {
            const int c0 = x < a ? 0 : x - a, c1 = x + a + 1 > width ? width : x + a + 1;
            const double n = double(r1 - r0) * (c1 - c0);
            const double sum = sumBottom[c1] - sumTop[c1] - sumBottom[c0] + sumTop[c0];
            const double square = squareBottom[c1] - squareTop[c1] - squareBottom[c0] + squareTop[c0];
            const bool dark = DarkAgainst(sum, square, n, row[x], k);
            const bool white = (bits[x >> 3] >> (7 - (x & 7)) & 1) != 0;
            differing += white == dark;
            black += !white;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(black, int64_t{width} * height / 200);
}

// The four passes of the dense mask, every window counted pixel by pixel.
DibPtr MaskReference(const DibInfo& source, int a, int b, int c, bool& anyBlack)
{
    const int width = source.Width(), height = source.Height();
    // Whites of `image` in rows r0..r1 - 1 and columns c0..c1 - 1, cut.
    const auto whites = [&](const DibInfo& image, int r0, int r1, int c0, int c1, int& pixels) {
        int count = 0;
        pixels = 0;
        for (int y = std::max(r0, 0); y < std::min(r1, height); ++y)
            for (int x = std::max(c0, 0); x < std::min(c1, width); ++x) {
                ++pixels;
                count += GetPixel(image, x, y) != 0;
            }
        return count;
    };
    int pixels = 0;
    DibPtr pass1 = Bits(width, height, [&](int x, int y) {
        return whites(source, y - a / 2, y + a - a / 2, x - b / 2, x + b - b / 2, pixels) > 0;
    });
    const auto dilate = [&](const DibInfo& from) {
        return Bits(width, height, [&](int x, int y) {
            const int w = whites(from, y - c, y + c, x - c, x + c, pixels);
            return w == pixels;
        });
    };
    DibPtr pass2 = dilate(*pass1);
    DibPtr pass3 = Bits(width, height, [&](int x, int y) {
        const int r0 = static_cast<int>(std::max(y - 1.5 * c, 0.0)), r1 = static_cast<int>(std::min(y + 1.5 * c, double(height)));
        const int c0 = static_cast<int>(std::max(x - 1.5 * c, 0.0)), c1 = static_cast<int>(std::min(x + 1.5 * c, double(width)));
        return whites(*pass2, r0, r1, c0, c1, pixels) > 0;
    });
    DibPtr pass4 = dilate(*pass3);
    anyBlack = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            anyBlack |= GetPixel(*pass4, x, y) == 0;
    return pass4;
}

TEST(BwDenseMask, EqualsDirectPassesOnRandomImages)
{
    Random random(5006);
    const struct {
        int width, height, c, inkPercent;
    } cases[] = {{30, 20, 2, 70}, {30, 20, 3, 40}, {25, 33, 1, 85}, {18, 14, 0, 90}, {40, 9, 8, 60}, {12, 12, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", c " << c.c);
        // Ink in blobs: dense where a coarse cell is inked.
        const int cell = RandomInt(random, 3, 6);
        std::vector<bool> inked(100);
        for (auto&& i : inked)
            i = RandomInt(random, 0, 99) < c.inkPercent;
        DibPtr source = Bits(c.width, c.height, [&](int x, int y) {
            return !inked[(y / cell * 10 + x / cell) % 100] || RandomInt(random, 0, 9) == 0;
        });
        bool anyBlack = false;
        DibPtr want = MaskReference(*source, 4, 2, c.c, anyBlack);
        DibPtr mask = RandomDib(random, c.width, c.height, 1, true);
        EXPECT_EQ(BwDenseMask(Bmp<BitPixel>(mask.get()), Bmp<BitPixel>(source.get()), 4, 2, c.c), anyBlack);
        EXPECT_TRUE(SamePixels(*mask, *want));
        if (c.c == 0) {
            EXPECT_FALSE(anyBlack) << "no window, no dense black";
        }
    }
    DibPtr small = MakeDib(5, 5, 1), other = MakeDib(5, 6, 1);
    EXPECT_FALSE(BwDenseMask(Bmp<BitPixel>(small.get()), Bmp<BitPixel>(other.get()), 4, 2, 2));
}

TEST(GreyFitGlobalLevel, FewestDisagreementsFirstLevelAndMask)
{
    // White paper at 200 and 210, ink at 50 and 60: every level 60..199
    // agrees fully; the first wins. Without the 60 (masked out) 50 wins.
    DibPtr grey = MakeDib(4, 1, 8);
    const uint32_t levels[] = {200, 50, 210, 60};
    for (int x = 0; x < 4; ++x)
        SetPixel(*grey, x, 0, levels[x]);
    DibPtr bw = Bits(4, 1, [](int x, int) { return x % 2 == 0; });
    DibPtr mask = Bits(4, 1, [](int x, int) { return x == 3; });
    const Bmp<unsigned char> g(grey.get());
    EXPECT_EQ(GreyFitGlobalLevel(Bmp<BitPixel>(bw.get()), g, 1.0, nullptr), 60);
    const Bmp<BitPixel> m(mask.get());
    EXPECT_EQ(GreyFitGlobalLevel(Bmp<BitPixel>(bw.get()), g, 1.0, &m), 50);
    // Ink brighter than paper: a white 100 against black 150. Level 99
    // costs the black pixel (alpha 3), level 150 the white one.
    const uint32_t swapped[] = {100, 150, 100, 150};
    for (int x = 0; x < 4; ++x)
        SetPixel(*grey, x, 0, swapped[x]);
    EXPECT_EQ(GreyFitGlobalLevel(Bmp<BitPixel>(bw.get()), g, 3.0, nullptr), 150);
    EXPECT_EQ(GreyFitGlobalLevel(Bmp<BitPixel>(bw.get()), g, 0.5, nullptr), 0);
    DibPtr wide = MakeDib(5, 1, 1);
    EXPECT_EQ(GreyFitGlobalLevel(Bmp<BitPixel>(wide.get()), g, 1.0, nullptr), -1);
    EXPECT_EQ(GreyFitGlobalLevel(Bmp<BitPixel>(bw.get()), g, 1.0, &static_cast<const Bmp<BitPixel>&>(Bmp<BitPixel>(wide.get()))), -1);
}

TEST(GreyNiGlobBinarize, FlatZoneAndInkOnPaper)
{
    // Flat: no dense black, the level fits at 0; all white, all black
    // inverted.
    DibPtr flat = MakeDib(20, 20, 8);
    for (int y = 0; y < 20; ++y)
        std::memset(PixelByte(*flat, 0, y), 140, 20);
    for (const bool invert : {false, true}) {
        DibPtr bw = MakeDib(20, 20, 1);
        ASSERT_TRUE(GreyNiGlobBinarize(Bmp<BitPixel>(bw.get()), Bmp<unsigned char>(flat.get()), 5, 5, 6, false, invert));
        EXPECT_TRUE(SamePixels(*bw, *Bits(20, 20, [&](int, int) { return !invert; })));
    }
    // Solid ink blocks of 12 x 12 at 40..59 on paper at 200..219, dense
    // enough for the mask's erosion by 9. The local rule with k = 0.1 marks
    // the ink inside the mask black and the paper white, so every level
    // 59..199 fits it fully and the first, 59, wins; the threshold then
    // blackens only grey below 59, the ink at 59 going white.
    Random random(5007);
    DibPtr grey = MakeDib(64, 48, 8);
    const auto ink = [](int x, int y) {
        return (x / 16 + y / 16) % 2 == 0 && x % 16 >= 2 && x % 16 < 14 && y % 16 >= 2 && y % 16 < 14;
    };
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            SetPixel(*grey, x, y, static_cast<uint32_t>((ink(x, y) ? 40 : 200) + RandomInt(random, 0, 19)));
    DibPtr bw = MakeDib(64, 48, 1);
    ASSERT_TRUE(GreyNiGlobBinarize(Bmp<BitPixel>(bw.get()), Bmp<unsigned char>(grey.get()), 3, 1, 6, false, false));
    EXPECT_TRUE(SamePixels(*bw, *Bits(64, 48, [&](int x, int y) { return !ink(x, y) || GetPixel(*grey, x, y) == 59; })));
    EXPECT_FALSE(GreyNiGlobBinarize(Bmp<BitPixel>(bw.get()), Bmp<unsigned char>(grey.get()), 3, 2, -1, false, false));
}

} // namespace
