// Tiled local statistics against references that sum every window tile by
// tile and pixel by pixel; the grey and colour workers' differences shown
// on small fixtures.

#include "core/niblack_tiles.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace ostrel_testing;

// One parameter set for both workers. p1 sets the variance a window must exceed before its tile is
// decided, p2 the signed threshold, and p3 the window radius counted in tiles, not pixels.
// GreyReference never reads perChannel.
struct Params {
    int p1, p2, p3;
    bool perChannel, wide, polarity;
};

// The limit grows with the square of p1: 0 gives 0, 20 gives 1 and 50 gives 6.25. Callers compare
// with a strict greater-than, so even p1 = 0 turns away a window of variance 0.
double MinimumVariance(int p1) { return (p1 * 0.01) * (p1 * 0.01) / 0.04; }
// Squared because it is compared with a squared deviation over a variance, yet it keeps the sign
// of p2. 2500 gives 1, 1000 gives 0.16 and -800 gives -0.1024.
double SignedFactor(int p2)
{
    const double g = p2 * 0.01 * 0.04;
    return std::fabs(g) * g;
}

// k is a squared deviation over a variance, so its side of the mean is lost and has to be put back
// as a sign. Ordinarily pixels above the mean get -k and turn black only under a negative G, when
// they lie close enough to the mean. With polarity and a positive contrast the signs swap, and
// pixels above the mean can go black. A contrast of 0 or less keeps the ordinary rule.
bool BlackBy(double k, bool above, bool polarity, double contrast, double G)
{
    const bool negate = polarity ? above != (contrast > 0) : above;
    return (negate ? -k : k) > G;
}

// Rounds halves up for the non-negative sums passed here: 10 over 4 becomes 12 / 4 = 3.
int64_t Rounded(int64_t v, int64_t n) { return (v + n / 2) / n; }

// Grey: whole 4 x 4 tiles only; window sums over pixels, rounded means.
DibPtr GreyReference(const DibInfo& grey, const Params& p, const DibInfo& like)
{
    // The target is copied and only black is ever written, so skipped tiles, leftover edge pixels
    // and padding keep what the target held.
    DibPtr out = CloneDib(like);
    // Division drops partial tiles. An image 10 wide has two tile columns and leaves pixels 8 and
    // 9 alone; one 3 wide has none, so nothing is decided.
    const int R = grey.Height() / 4, K = grey.Width() / 4;
    // Mean and variance over tiles rows s0..s1, columns t0..t1 (inclusive).
    const auto stats = [&](int s0, int s1, int t0, int t1, int64_t& mean) {
        int64_t sum = 0, squares = 0, n = 0;
        for (int y = 4 * s0; y < 4 * (s1 + 1); ++y)
            for (int x = 4 * t0; x < 4 * (t1 + 1); ++x) {
                const int64_t v = GetPixel(grey, x, y);
                sum += v;
                squares += v * v;
                ++n;
            }
        mean = Rounded(sum, n);
        // Mean and mean square are rounded separately, so the result can fall below the true
        // variance. Equal numbers of 1s and 2s give a mean of 2 and a mean square of 3, hence -1,
        // which the minimum test turns away.
        return static_cast<double>(Rounded(squares, n) - mean * mean);
    };
    for (int s = 0; s < R; ++s)
        for (int t = 0; t < K; ++t) {
            int64_t m = 0, own = 0;
            const int r = p.p3;
            // Windows are cut off at the image edge instead of being padded, so n shrinks there. A
            // corner tile with radius 1 sees at most 2 x 2 tiles.
            const double var = stats(std::max(s - r, 0), std::min(s + r, R - 1), std::max(t - r, 0), std::min(t + r, K - 1), m);
            if (!(var > MinimumVariance(p.p1)))
                continue;
            // Only the tile's own mean is wanted here; the returned variance is dropped.
            stats(s, s, t, t, own);
            const double contrast = p.polarity ? static_cast<double>(own - m) : 0;
            int64_t mean = m;
            double variance = var;
            // The wide window, of twice the radius, replaces both mean and variance for the pixel
            // decisions. The minimum test and the contrast above still rest on the normal window,
            // so this must come after them.
            if (p.wide)
                variance = stats(std::max(s - 2 * r, 0), std::min(s + 2 * r, R - 1), std::max(t - 2 * r, 0),
                                 std::min(t + 2 * r, K - 1), mean);
            for (int y = 4 * s; y < 4 * s + 4; ++y)
                for (int x = 4 * t; x < 4 * t + 4; ++x) {
                    const int64_t diff = static_cast<int64_t>(GetPixel(grey, x, y)) - mean;
                    if (BlackBy(static_cast<double>(diff * diff) / variance, diff > 0, p.polarity, contrast, SignedFactor(p.p2)))
                        SetPixel(*out, x, y, 0);
                }
        }
    return out;
}

// Colour: partial tiles included; each tile's mean and mean square
// (truncated), averaged over the window's tiles (truncated), variances
// floored at 1.
DibPtr RgbReference(const DibInfo& colour, const Params& p, const DibInfo& like)
{
    DibPtr out = CloneDib(like);
    const int W = colour.Width(), H = colour.Height();
    // Rounded up, unlike the grey reference: 10 pixels make three tiles, the last one 2 pixels
    // wide.
    const int R = (H + 3) / 4, K = (W + 3) / 4;
    // The product binds before the shift and the shift before the mask, so this takes byte ch of
    // the pixel value.
    const auto channel = [&](int x, int y, int ch) { return static_cast<int64_t>(GetPixel(colour, x, y) >> 8 * ch & 255); };
    // Per tile, per channel: mean and mean square of its own pixels.
    std::vector<int64_t> tileMean(R * K * 3), tileSquare(R * K * 3);
    for (int s = 0; s < R; ++s)
        for (int t = 0; t < K; ++t)
            for (int ch = 0; ch < 3; ++ch) {
                int64_t sum = 0, squares = 0, n = 0;
                for (int y = 4 * s; y < std::min(4 * s + 4, H); ++y)
                    for (int x = 4 * t; x < std::min(4 * t + 4, W); ++x) {
                        sum += channel(x, y, ch);
                        squares += channel(x, y, ch) * channel(x, y, ch);
                        ++n;
                    }
                // Dividing by n gives a partial tile its true mean. In the window average it then
                // weighs as much as a full tile, which a sum over pixels would not reproduce.
                tileMean[(s * K + t) * 3 + ch] = sum / n;
                tileSquare[(s * K + t) * 3 + ch] = squares / n;
            }
    struct Window {
        int64_t mean[3], var[3];
        double meanVar;
    };
    const auto window = [&](int s, int t, int r) {
        Window w{};
        int64_t n = 0, sums[3] = {}, squares[3] = {};
        for (int j = std::max(s - r, 0); j <= std::min(s + r, R - 1); ++j)
            for (int k = std::max(t - r, 0); k <= std::min(t + r, K - 1); ++k) {
                ++n;
                for (int ch = 0; ch < 3; ++ch) {
                    sums[ch] += tileMean[(j * K + k) * 3 + ch];
                    squares[ch] += tileSquare[(j * K + k) * 3 + ch];
                }
            }
        for (int ch = 0; ch < 3; ++ch) {
            w.mean[ch] = sums[ch] / n;
            // The floor keeps the divisors below from being 0. It also means a flat window has a
            // meanVar of 1, which passes the minimum test for p1 = 0 but not for p1 = 20.
            w.var[ch] = std::max<int64_t>(squares[ch] / n - w.mean[ch] * w.mean[ch], 1);
        }
        w.meanVar = static_cast<double>(w.var[0] + w.var[1] + w.var[2]) / 3;
        return w;
    };
    for (int s = 0; s < R; ++s)
        for (int t = 0; t < K; ++t) {
            const Window normal = window(s, t, p.p3);
            if (!(normal.meanVar > MinimumVariance(p.p1)))
                continue;
            // The tile's contrast is the mean over the channels of its difference from the normal
            // window, even when the wide window decides the pixels.
            int64_t differences = 0;
            for (int ch = 0; ch < 3; ++ch)
                differences += tileMean[(s * K + t) * 3 + ch] - normal.mean[ch];
            const double contrast = p.polarity ? static_cast<double>(differences) / 3 : 0;
            const Window used = p.wide ? window(s, t, 2 * p.p3) : normal;
            for (int y = 4 * s; y < std::min(4 * s + 4, H); ++y)
                for (int x = 4 * t; x < std::min(4 * t + 4, W); ++x) {
                    int d[3];
                    for (int ch = 0; ch < 3; ++ch)
                        d[ch] = static_cast<int>(channel(x, y, ch) - used.mean[ch]);
                    // Integer division cuts towards zero, so differences of 1, 1 and 0 average to
                    // 0 and the pixel does not count as above the mean.
                    const int average = (d[0] + d[1] + d[2]) / 3;
                    double k = 0;
                    // Per channel, three ratios are added; otherwise one pooled ratio is taken.
                    // With a difference of 10 and a variance of 100 in each channel the first
                    // gives 3 and the second 1, so the same p2 is easier to pass per channel.
                    if (p.perChannel)
                        for (int ch = 0; ch < 3; ++ch)
                            k += static_cast<double>(d[ch] * d[ch]) / static_cast<double>(used.var[ch]);
                    else
                        k = static_cast<double>(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])
                            / static_cast<double>(used.var[0] + used.var[1] + used.var[2]);
                    if (BlackBy(k, average > 0, p.polarity, contrast, SignedFactor(p.p2)))
                        SetPixel(*out, x, y, 0);
                }
        }
    return out;
}

::testing::AssertionResult SameBits(const DibInfo& got, const DibInfo& want)
{
    // Comparing raw bytes also catches writes outside the pixels. The loop below runs only on a
    // mismatch, to name the first differing pixel; if it finds none, the difference lies elsewhere
    // in the layout.
    if (std::memcmp(&got, &want, LayoutBytesOf(want)) == 0)
        return ::testing::AssertionSuccess();
    for (int y = 0; y < want.Height(); ++y)
        for (int x = 0; x < want.Width(); ++x)
            if (GetPixel(got, x, y) != GetPixel(want, x, y))
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " is " << GetPixel(got, x, y);
    return ::testing::AssertionFailure() << "padding differs";
}

// Patches of different brightness with noise and specks: windows differ,
// and tiles both above and below their window's mean. A faint image varies
// by a level or two, so variances near 0 and 1 decide.
DibPtr PatchyImage(Random& random, int width, int height, int bits, bool faint = false)
{
    DibPtr dib = MakeDib(width, height, bits);
    if (faint) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetPixel(*dib, x, y, 0x808080u + static_cast<uint32_t>(RandomInt(random, 0, 2) * 0x010101));
        return dib;
    }
    // Patch sizes from 3 to 9 mostly do not line up with the 4-pixel tiles, so many tiles straddle
    // two brightnesses.
    const int patch = RandomInt(random, 3, 9);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            for (int ch = 0; ch < bits / 8; ++ch) {
                // The base is 30, 100 or 170, and adding ch gives the channels of one pixel
                // different bases. With noise of up to 12 either way the values stay within 18 to
                // 182, so no channel spills into the next when shifted.
                const int base = ((x / patch + 2 * (y / patch) + ch) % 3) * 70 + 30;
                const int v = random() % 9 == 0 ? RandomInt(random, 0, 255) : base + RandomInt(random, -12, 12);
                pixel |= static_cast<uint32_t>(v) << 8 * ch;
            }
            SetPixel(*dib, x, y, pixel);
        }
    return dib;
}

// Sets only the pixels to white and leaves the padding as RandomDib made it, so SameBits can show
// a worker that disturbs it. The white start matters because the references only add black.
DibPtr WhiteTarget(Random& random, int width, int height)
{
    DibPtr bw = RandomDib(random, width, height, 1, random() % 2 == 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*bw, x, y, 1);
    return bw;
}

// The sets cover both signs of p2 and zero, radius 0, and a radius of 50 that takes in the whole
// of every test image.
const Params kParams[] = {
    {0, 2500, 0, false, false, false},  {20, 2500, 1, false, false, false}, {0, 1000, 2, true, false, true},
    {50, -800, 1, false, true, false},  {10, 0, 3, true, true, true},       {100, 4000, 50, false, false, true},
    {5, -2500, 0, true, false, false},  {30, 1500, 1, false, true, true},
};

TEST(GreyNiblackTiles, EqualsTheReference)
{
    Random random(5010);
    int round = 0;
    for (const Params& p : kParams)
        for (const auto& [width, height] : {std::pair{10, 10}, std::pair{29, 23}, std::pair{3, 9}, std::pair{16, 12}}) {
            SCOPED_TRACE(testing::Message() << width << " x " << height << ", p " << p.p1 << " " << p.p2 << " "
                                            << p.p3 << ", wide " << p.wide << ", polarity " << p.polarity);
            DibPtr grey = PatchyImage(random, width, height, 8, width == 16);
            // The target may be larger than the image. As there are four sizes, the parity of
            // round stays tied to the size: the 29 and 16 wide images always get one extra column,
            // which must stay white.
            DibPtr bw = WhiteTarget(random, width + round++ % 2, height);
            // The reference has to be made before the worker runs, since it copies the still white
            // target that the worker then changes in place.
            DibPtr want = GreyReference(*grey, p, *bw);
            ASSERT_TRUE(GreyNiblackTiles(Bmp<unsigned char>(grey.get()), Bmp<BitPixel>(bw.get()), p.p1, p.p2, p.p3, 2,
                                         p.wide, p.polarity));
            EXPECT_TRUE(SameBits(*bw, *want));
        }
}

TEST(RgbNiblackTiles, EqualsTheReference)
{
    Random random(5011);
    int round = 0;
    for (const Params& p : kParams)
        for (const auto& [width, height] : {std::pair{10, 10}, std::pair{29, 23}, std::pair{3, 9}, std::pair{16, 12}}) {
            SCOPED_TRACE(testing::Message() << width << " x " << height << ", p " << p.p1 << " " << p.p2 << " "
                                            << p.p3 << ", per channel " << p.perChannel << ", wide " << p.wide
                                            << ", polarity " << p.polarity);
            DibPtr colour = PatchyImage(random, width, height, 24, width == 16);
            // Here the spare space is a row instead of a column, again for the 29 x 23 and 16 x 12
            // images.
            DibPtr bw = WhiteTarget(random, width, height + round++ % 2);
            DibPtr want = RgbReference(*colour, p, *bw);
            ASSERT_TRUE(RgbNiblackTiles(Bmp<Rgb<unsigned char>>(colour.get()), Bmp<BitPixel>(bw.get()), p.p1, p.p2,
                                        p.p3, 2, p.perChannel, p.wide, p.polarity));
            EXPECT_TRUE(SameBits(*bw, *want));
        }
}

TEST(NiblackTiles, PartialTilesUniformWindowsAndPolarity)
{
    Random random(5012);
    // 10 x 10 of dark specks on a light ground: grey decides 2 x 2 tiles
    // and leaves rows and columns 8 and 9 white; colour takes 3 x 3 tiles.
    DibPtr grey = MakeDib(10, 10, 8), colour = MakeDib(10, 10, 24);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // A third of the pixels are dark. Over the 8 x 8 pixels that grey uses, the mean is
            // 154 and the variance near 8800, so a speck has k of about 134 * 134 / 8800 = 2,
            // above the G of 1 that p2 = 2500 gives. Light pixels lie above the mean and get a
            // negative value.
            const uint32_t v = (x + y) % 3 == 0 ? 20 : 220;
            SetPixel(*grey, x, y, v);
            SetPixel(*colour, x, y, v * 0x010101u);
        }
    DibPtr bwGrey = WhiteTarget(random, 10, 10), bwColour = WhiteTarget(random, 10, 10);
    ASSERT_TRUE(GreyNiblackTiles(Bmp<unsigned char>(grey.get()), Bmp<BitPixel>(bwGrey.get()), 0, 2500, 1, 2, false, false));
    ASSERT_TRUE(RgbNiblackTiles(Bmp<Rgb<unsigned char>>(colour.get()), Bmp<BitPixel>(bwColour.get()), 0, 2500, 1, 2,
                                false, false, false));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool speck = (x + y) % 3 == 0;
            EXPECT_EQ(GetPixel(*bwGrey, x, y), speck && x < 8 && y < 8 ? 0u : 1u) << x << ", " << y;
            EXPECT_EQ(GetPixel(*bwColour, x, y), speck ? 0u : 1u) << x << ", " << y;
        }

    // A uniform window with p1 = 0: grey leaves it (variance 0); colour
    // floors the variance at 1 and decides it, but only a negative G
    // blackens pixels that equal the mean.
    DibPtr flat = MakeDib(8, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            SetPixel(*flat, x, y, 0x808080);
    // Every pixel equals the mean, so k is 0. It does not exceed the G of 1 from 2500, but does
    // exceed the -0.0016 from -100.
    for (const int p2 : {2500, -100}) {
        DibPtr bw = WhiteTarget(random, 8, 8);
        ASSERT_TRUE(RgbNiblackTiles(Bmp<Rgb<unsigned char>>(flat.get()), Bmp<BitPixel>(bw.get()), 0, p2, 0, 2, false,
                                    false, false));
        EXPECT_EQ(GetPixel(*bw, 5, 5), p2 < 0 ? 0u : 1u) << p2;
    }

    // Local polarity: a bright 4 x 4 tile (200, with a 10) among dark tiles
    // (60, with a 10); the window of 3 x 3 tiles has mean 76 and deviation
    // 45. In the bright tile the rule turns over: its 200s, far above the
    // mean, go black and its 10 stays white. The dark tiles keep the
    // ordinary rule.
    DibPtr tiles = MakeDib(12, 12, 8);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            SetPixel(*tiles, x, y, x / 4 == 1 && y / 4 == 1 ? 200 : 60);
    SetPixel(*tiles, 6, 6, 10);
    SetPixel(*tiles, 1, 1, 10);
    for (const bool polarity : {false, true}) {
        SCOPED_TRACE(polarity);
        DibPtr bw = WhiteTarget(random, 12, 12);
        ASSERT_TRUE(GreyNiblackTiles(Bmp<unsigned char>(tiles.get()), Bmp<BitPixel>(bw.get()), 0, 1000, 1, 2, false, polarity));
        // The centre tile's own mean is 188, above its window's, so the contrast is positive and
        // polarity swaps the signs: the 200 here gets +k and the 10 at (6, 6) gets -k.
        EXPECT_EQ(GetPixel(*bw, 5, 5), polarity ? 0u : 1u);
        EXPECT_EQ(GetPixel(*bw, 6, 6), polarity ? 1u : 0u);
        // This tile's mean of 57 is below its window's, so the contrast is negative and both
        // settings give the same answer.
        EXPECT_EQ(GetPixel(*bw, 1, 1), 0u) << "dark tile, dark pixel";
    }

    // Refused, untouched: a negative radius, a smaller target.
    DibPtr small = WhiteTarget(random, 9, 10);
    // bwGrey already holds the result of the first call, so the copy shows that a refused call
    // neither blackens nor clears anything.
    DibPtr copy = CloneDib(*bwGrey);
    EXPECT_FALSE(GreyNiblackTiles(Bmp<unsigned char>(grey.get()), Bmp<BitPixel>(bwGrey.get()), 0, 2500, -1, 2, false, false));
    EXPECT_FALSE(RgbNiblackTiles(Bmp<Rgb<unsigned char>>(colour.get()), Bmp<BitPixel>(bwGrey.get()), 0, 2500, -1, 2,
                                 false, false, false));
    EXPECT_TRUE(SameBits(*bwGrey, *copy));
    // The target is 9 wide against an image 10 wide; the radius is valid, so the size alone causes
    // the refusal.
    EXPECT_FALSE(GreyNiblackTiles(Bmp<unsigned char>(grey.get()), Bmp<BitPixel>(small.get()), 0, 2500, 1, 2, false, false));
    EXPECT_FALSE(RgbNiblackTiles(Bmp<Rgb<unsigned char>>(colour.get()), Bmp<BitPixel>(small.get()), 0, 2500, 1, 2,
                                 false, false, false));
}

} // namespace
