// The synthetic page maker: the same seed gives the same page; the truth is
// the print at half coverage, turned the way QPainter turns; the scans carry
// the noise and lighting they claim, the colour page its three inks and the
// lattice its period.

#include "engine_testing/synthetic_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <numbers>
#include <stdexcept>

namespace {

using engine_testing::PageSpec;
using engine_testing::SyntheticPage;

bool Ink(const QImage& truth, int x, int y)
{
    return (truth.constScanLine(y)[x / 8] & (0x80 >> (x % 8))) == 0;
}

// Ink anywhere within `radius` of (x, y), and paper too, seen from the truth.
struct Around {
    bool ink = false;
    bool paper = false;
};
Around Neighbourhood(const QImage& truth, int x, int y, int radius)
{
    Around around;
    for (int v = std::max(0, y - radius); v <= std::min(truth.height() - 1, y + radius); ++v)
        for (int u = std::max(0, x - radius); u <= std::min(truth.width() - 1, x + radius); ++u)
            (Ink(truth, u, v) ? around.ink : around.paper) = true;
    return around;
}

// The bytes of the pixels alike, line by line. A line's padding up to its
// stride is no part of the image and is left as the heap had it.
bool SameBytes(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const int bits = a.width() * a.depth();
    const auto whole = static_cast<size_t>(bits / 8);
    // The first pixels of a byte are its high bits, as in Format_Mono.
    const auto lastPixels = static_cast<uchar>(0xFF00 >> (bits % 8));
    for (int y = 0; y < a.height(); ++y) {
        const uchar* lineA = a.constScanLine(y);
        const uchar* lineB = b.constScanLine(y);
        if (std::memcmp(lineA, lineB, whole) != 0 || (bits % 8 && ((lineA[whole] ^ lineB[whole]) & lastPixels)))
            return false;
    }
    return true;
}

TEST(SyntheticPage, A4PagesFromOneSeedAreEqual)
{
    const SyntheticPage page(PageSpec{7});
    const QImage truth = page.Truth(), grey = page.Grey();
    EXPECT_EQ(truth.size(), QSize(2480, 3508));
    EXPECT_EQ(truth.format(), QImage::Format_Mono);
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(grey.dotsPerMeterX(), 11811);
    EXPECT_EQ(page.Skew1024(), 0);

    // The print fills the page: ink in each quarter of its height, a few
    // per cent of it in all.
    int64_t inkCount = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
        int64_t inQuarter = 0;
        for (int y = quarter * 877; y < (quarter + 1) * 877; ++y)
            for (int x = 0; x < 2480; ++x)
                inQuarter += Ink(truth, x, y);
        EXPECT_GT(inQuarter, 20000) << "quarter " << quarter;
        inkCount += inQuarter;
    }
    EXPECT_GT(inkCount, 2480 * 3508 / 100);
    EXPECT_LT(inkCount, 2480 * 3508 / 5);

    const SyntheticPage again(PageSpec{7});
    EXPECT_TRUE(SameBytes(again.Truth(), truth));
    EXPECT_TRUE(SameBytes(again.Grey(), grey));
    EXPECT_FALSE(SameBytes(SyntheticPage(PageSpec{8}).Grey(), grey));
}

TEST(SyntheticPage, AnAliasedRenderDiffersFromTheTruthOnlyAlongEdges)
{
    const SyntheticPage page(PageSpec{3, 1.3, 1100, 1500});
    const QImage truth = page.Truth(), aliased = page.CleanPrint(false);
    int64_t differing = 0, ink = 0, offEdge = 0;
    for (int y = 0; y < truth.height(); ++y) {
        for (int x = 0; x < truth.width(); ++x) {
            ink += Ink(truth, x, y);
            if (Ink(truth, x, y) == (aliased.constScanLine(y)[x] < 128))
                continue;
            ++differing;
            const Around around = Neighbourhood(truth, x, y, 1);
            offEdge += !(around.ink && around.paper);
        }
    }
    EXPECT_GT(differing, 0);
    EXPECT_LT(differing, ink / 4);
    EXPECT_EQ(offEdge, 0);
}

// Pixel centres of the unturned page, turned about the page centre so that
// a positive angle sends lines down to the right.
TEST(SyntheticPage, ThePrintTurnsAsQPainterTurnsAndTheSkewFollows)
{
    const double angle = 2.0;
    const SyntheticPage flat(PageSpec{5, 0.0, 1200, 1400}), turned(PageSpec{5, angle, 1200, 1400});
    EXPECT_EQ(turned.Skew1024(), 36); // tan 2 degrees * 1024 = 35.76
    EXPECT_EQ(SyntheticPage(PageSpec{5, -2.0, 1200, 1400}).Skew1024(), -36);
    const QImage flatTruth = flat.Truth(), turnedTruth = turned.Truth();
    const double cx = 600, cy = 700;
    for (const double sign : {1.0, -1.0}) {
        const double theta = sign * angle * std::numbers::pi / 180;
        int64_t points = 0, landed = 0;
        for (int y = 0; y < 1400; y += 3) {
            for (int x = 0; x < 1200; x += 3) {
                if (!Ink(flatTruth, x, y))
                    continue;
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const int u = static_cast<int>(std::floor(cx + dx * std::cos(theta) - dy * std::sin(theta)));
                const int v = static_cast<int>(std::floor(cy + dx * std::sin(theta) + dy * std::cos(theta)));
                if (u < 1 || v < 1 || u >= 1199 || v >= 1399)
                    continue;
                ++points;
                landed += Neighbourhood(turnedTruth, u, v, 1).ink;
            }
        }
        ASSERT_GT(points, 1000);
        if (sign > 0)
            EXPECT_GT(landed, points * 97 / 100);
        else
            EXPECT_LT(landed, points * 70 / 100);
    }
}

// Whether a pixel of `mask` (width x height, row by row) is set within
// `radius` of each pixel, through running counts across and then down.
std::vector<uint8_t> Within(const std::vector<uint8_t>& mask, int width, int height, int radius)
{
    std::vector<int> across(mask.size());
    for (int y = 0; y < height; ++y) {
        int count = 0;
        for (int x = -radius; x < width; ++x) {
            if (x + radius < width)
                count += mask[size_t(y) * width + x + radius];
            if (x - radius - 1 >= 0)
                count -= mask[size_t(y) * width + x - radius - 1];
            if (x >= 0)
                across[size_t(y) * width + x] = count;
        }
    }
    std::vector<uint8_t> within(mask.size());
    for (int x = 0; x < width; ++x) {
        int count = 0;
        for (int y = -radius; y < height; ++y) {
            if (y + radius < height)
                count += across[size_t(y + radius) * width + x];
            if (y - radius - 1 >= 0)
                count -= across[size_t(y - radius - 1) * width + x];
            if (y >= 0)
                within[size_t(y) * width + x] = count > 0;
        }
    }
    return within;
}

// Blank paper (no ink within the blur's reach) and solid ink (no paper
// within a pixel), from the truth.
struct Regions {
    explicit Regions(const QImage& truth) : width(truth.width())
    {
        std::vector<uint8_t> ink(size_t(truth.width()) * truth.height()), paper(ink.size());
        for (int y = 0; y < truth.height(); ++y)
            for (int x = 0; x < truth.width(); ++x)
                (Ink(truth, x, y) ? ink : paper)[size_t(y) * width + x] = 1;
        nearInk = Within(ink, truth.width(), truth.height(), 3);
        nearPaper = Within(paper, truth.width(), truth.height(), 1);
    }
    bool Blank(int x, int y) const { return !nearInk[size_t(y) * width + x]; }
    bool Solid(int x, int y) const { return !nearPaper[size_t(y) * width + x]; }

    int width;
    std::vector<uint8_t> nearInk, nearPaper;
};

TEST(SyntheticPage, GreyScanNoiseLightingAndPrint)
{
    const SyntheticPage page(PageSpec{11, 0.0, 1200, 1600});
    const QImage truth = page.Truth(), grey = page.Grey();
    const Regions regions(truth);
    // Noise from neighbours on blank paper: the difference of two
    // independent samples has twice the variance.
    double squares = 0;
    int64_t pairs = 0;
    double cornerSum[2] = {}, cornerCount[2] = {};
    int64_t agree = 0, inkInside = 0;
    double inkSum = 0;
    for (int y = 3; y < 1597; ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 3; x < 1196; ++x) {
            agree += Ink(truth, x, y) == (line[x] < 128);
            if (regions.Blank(x, y)) {
                if (regions.Blank(x + 1, y)) {
                    const double d = double(line[x + 1]) - line[x];
                    squares += d * d;
                    ++pairs;
                }
                const int corner = x < 300 && y < 300 ? 0 : x >= 900 && y >= 1300 ? 1 : -1;
                if (corner >= 0) {
                    cornerSum[corner] += line[x];
                    cornerCount[corner] += 1;
                }
            } else if (regions.Solid(x, y)) {
                inkSum += line[x];
                ++inkInside;
            }
        }
    }
    ASSERT_GT(pairs, 100000);
    EXPECT_NEAR(std::sqrt(squares / pairs / 2), 8.0, 0.3);
    ASSERT_GT(cornerCount[0], 1000);
    ASSERT_GT(cornerCount[1], 1000);
    const double topLeft = cornerSum[0] / cornerCount[0], bottomRight = cornerSum[1] / cornerCount[1];
    EXPECT_NEAR(topLeft, 232 * (1 - 0.15 * 0.1), 6);
    EXPECT_GT(topLeft - bottomRight, 20);
    ASSERT_GT(inkInside, 1000);
    EXPECT_LT(inkSum / inkInside, 60);
    EXPECT_GT(agree, int64_t{1194} * 1594 * 97 / 100);
}

TEST(SyntheticPage, ColourPageInksAndPaper)
{
    const SyntheticPage page(PageSpec{13, -0.7, 1400, 1800});
    const QImage truth = page.Truth(), colour = page.Colour();
    const Regions regions(truth);
    ASSERT_EQ(colour.format(), QImage::Format_BGR888);
    int64_t blue = 0, red = 0, paper = 0, inkInside = 0;
    double inkSum = 0, paperSum[3] = {};
    for (int y = 1; y < 1799; ++y) {
        const uchar* line = colour.constScanLine(y);
        for (int x = 1; x < 1399; ++x) {
            const int b = line[3 * x], g = line[3 * x + 1], r = line[3 * x + 2];
            blue += b > r + 60 && b > g + 40;
            red += r > g + 80 && r > b + 80;
            if (b > 150 && g > 150 && r > 150) {
                ++paper;
                paperSum[0] += b;
                paperSum[1] += g;
                paperSum[2] += r;
            }
            if (regions.Solid(x, y)) {
                inkSum += (b + g + r) / 3.0;
                ++inkInside;
            }
        }
    }
    EXPECT_GT(blue, 2000);
    EXPECT_GT(red, 2000);
    ASSERT_GT(paper, 100000);
    ASSERT_GT(inkInside, 1000);
    EXPECT_LT(inkSum / inkInside, 70);
    // Off-white: warm, red above green above blue.
    EXPECT_GT(paperSum[2] / paper, paperSum[1] / paper);
    EXPECT_GT(paperSum[1] / paper, paperSum[0] / paper + 5);
}

TEST(SyntheticPage, LatticeOfPeriod30UnderThePrint)
{
    const SyntheticPage page(PageSpec{17, 0.0, 900, 1200});
    const Regions regions(page.Truth());
    for (const bool lattice : {true, false}) {
        const QImage grey = lattice ? page.Lattice() : page.Grey();
        // Mean blank level at the dot centres and halfway between them.
        double sum[2] = {}, count[2] = {};
        for (int y = 3; y < 1197; ++y) {
            for (int x = 3; x < 897; ++x) {
                const int phase = (x % 30 == 15 && y % 30 == 15) ? 0 : (x % 30 == 0 && y % 30 == 0) ? 1 : -1;
                if (phase < 0 || !regions.Blank(x, y))
                    continue;
                sum[phase] += grey.constScanLine(y)[x];
                count[phase] += 1;
            }
        }
        ASSERT_GT(count[0], 100);
        ASSERT_GT(count[1], 100);
        const double contrast = sum[1] / count[1] - sum[0] / count[0];
        if (lattice)
            EXPECT_GT(contrast, 40);
        else
            EXPECT_LT(std::abs(contrast), 5);
    }
}

TEST(SyntheticPage, AMissingFontIsAnError)
{
    EXPECT_THROW(engine_testing::RequireFont("No Such Family 48"), std::runtime_error);
    EXPECT_NO_THROW(engine_testing::RequireFont("Liberation Mono"));
}

} // namespace
