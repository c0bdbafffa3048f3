// The skew estimate, deskew and distortion pinned on a seeded page: the
// digests below were taken from the straightforward per-pixel code these
// workers started as, so speed work must leave every output byte (and every
// logged bin of the estimator) as it was.

#include "ostrel/ostrel.h"
#include "skarbo/recording_handler.h"
#include "support/dib_pixels.h"
#include "twins.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using namespace ostrel_testing;

// A print-like 8-bit page drawn from raw generator words only (no
// distribution, so every standard library draws the same): white paper
// with sparse grey specks, and lines of dark words that drop `drop` rows
// per 1000 columns.
DibPtr SeededPrintPage(int width, int height, int drop, uint32_t seed)
{
    std::mt19937 random(seed);
    DibPtr page = MakeDib(width, -height, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t r = random();
            SetPixel(*page, x, y, r % 8 == 0 ? 200 + (r >> 8) % 56 : 255);
        }
    for (int line = 30; line + 40 < height; line += 27) {
        int x = 20 + static_cast<int>(random() % 30);
        while (x + 60 < width) {
            const int length = 15 + static_cast<int>(random() % 70);
            const int level = static_cast<int>(random() % 90);
            for (int dx = 0; dx < length; ++dx)
                for (int dy = 0; dy < 9; ++dy) {
                    const int px = x + dx, py = line + dy + (px * drop) / 1000;
                    if (random() % 5 != 0 && py < height)
                        SetPixel(*page, px, py, static_cast<uint32_t>(level + static_cast<int>(random() % 20)));
                }
            x += length + 8 + static_cast<int>(random() % 20);
        }
    }
    return page;
}

// FNV-1a over the pixels, top row first, and over strings.
struct Digest {
    uint64_t value = 14695981039346656037u;
    void Add(uint64_t byte)
    {
        value ^= byte;
        value *= 1099511628211u;
    }
};

uint64_t PixelDigest(DibInfo* dib)
{
    EXPECT_NE(dib, nullptr);
    if (!dib)
        return 0;
    Digest d;
    for (int y = 0; y < dib->Height(); ++y)
        for (int x = 0; x < dib->Width(); ++x)
            d.Add(GetPixel(*dib, x, y));
    DibFree(dib);
    return d.value;
}

TEST(GeometryPins, SkewEstimateKeepsItsPointsAndBins)
{
    const DibPtr page = SeededPrintPage(1200, 900, 21, 53);
    struct Case {
        int kx, ky, skew;
        uint64_t bins; // digest of the log, lines ended by '|': the "Angle = .., Weight = .." lines
    };
    // The lines drop 21.5/1024. The skew is the pairs' broad peak read at
    // their mean slope, not the peak rules' bin (24, 24, 17 and 24 here),
    // whose log stays as it was.
    const Case cases[] = {
        {4, 4, 21, 7443691905553254256u},
        {2, 2, 21, 4295384386689460789u},
        {3, 2, 21, 11316106499720854456u},
        {1, 1, 23, 7102495859815743151u},
    };
    for (const Case& c : cases) {
        RecordingSkarbo recording;
        DibRegSkarbo(nullptr); // no node left on by an earlier test: the bins alone are logged
        int skew = 0;
        ASSERT_TRUE(DibSmartGetAngle(skew, page.get(), c.kx, c.ky, nullptr));
        Digest d;
        for (const std::string& line : recording.log)
            for (const char ch : line + "|")
                d.Add(static_cast<unsigned char>(ch));
        EXPECT_EQ(skew, c.skew) << c.kx << " x " << c.ky;
        EXPECT_EQ(d.value, c.bins) << c.kx << " x " << c.ky;
    }
}

TEST(GeometryPins, DeskewAndDistortionKeepEveryByte)
{
    const DibPtr page = SeededPrintPage(700, 500, -35, 54);
    const DibPtr bits = MakeDib(700, 500, 1);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x)
            SetPixel(*bits, x, y, GetPixel(*page, x, y) > 128 ? 1 : 0);
    struct Case {
        const char* name;
        DibInfo* out;
        uint64_t digest;
    };
    // Every tier of packed paths: the splatting loops are built for AVX2 too.
    for (const PackedTier tier : {PackedTier::kPlain, PackedTier::kSse2, PackedTier::kAvx2}) {
        if (tier > ProcessorTier())
            break;
        const LimitPackedPaths limit(tier);
        const Case cases[] = {
            {"deskew +36", DibDeskew(page.get(), 36, 1, 1), 90439636151797461u},
            {"deskew -36", DibDeskew(page.get(), -36, 1, 1), 8704637089114788852u},
            {"deskew 200 at 2 x 3", DibDeskew(page.get(), 200, 2, 3), 6420954814423199094u},
            {"turn, zoom and shift", DibDistort(page.get(), 0.97, 0.05, 3.3, -0.04, 1.02, -7.6),
             17867128433475719410u},
            {"upside down", DibDistort(page.get(), 1, 0, 0.25, 0, -1, 499.5), 3339444225158338479u},
            {"1-bit sheared", DibDistort(bits.get(), 1, 0.1, -20, 0.02, 1, 1.5), 12482057628203725871u},
            // Row offsets past 2^21 pixels: positions beyond 32 bits, row 250 on the page.
            {"steep shear", DibDistort(page.get(), 1, 5000, -1250000, 0, 1, 0), 16581239944633500394u},
            {"zoomed deskew", DibDeskewZoomed(page.get(), -90, 3, 2), 9740124691681672108u},
        };
        for (const Case& c : cases)
            EXPECT_EQ(PixelDigest(c.out), c.digest) << c.name << ", " << TierName(tier);
    }
}

} // namespace
