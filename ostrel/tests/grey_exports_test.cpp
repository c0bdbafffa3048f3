// The grey analysis and segmentation exports: created outputs (size, depth,
// resolution, row order), refusals, zones away from (0, 0), and the
// segmentation chains on a field of cones around known seeds.

#include "analysis/grey_texture.h"
#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace {

using namespace ostrel_testing;

bool SameMaps(const DibInfo& a, const DibInfo& b)
{
    return a.BitsPerPixel() == b.BitsPerPixel() && SamePixels(a, b);
}

TEST(DibDownscale, CreatedOutputs)
{
    struct Case {
        int width, height, bits, kx, ky, mode;
        int outWidth, outHeight, outBits, xRes, yRes;
    } cases[] = {
        {100, -60, 8, 3, 4, 0, 33, -15, 8, 3937, 2953},
        {40, 20, 1, 2, 2, 0, 20, 10, 8, 5906, 5906}, // counts as grey
        {40, 20, 1, 2, 2, 2, 20, 10, 1, 5906, 5906},
        {9, 9, 24, 2, 3, 1, 4, 3, 24, 5906, 3937},
    };
    for (const Case& c : cases) {
        DibPtr in = MakeDib(c.width, c.height, c.bits, 11811, 11811);
        DibInfo* out = nullptr;
        ASSERT_TRUE(DibDownscale(out, in.get(), c.kx, c.ky, c.mode, nullptr));
        EXPECT_EQ(out->biWidth, c.outWidth);
        EXPECT_EQ(out->biHeight, c.outHeight);
        EXPECT_EQ(out->BitsPerPixel(), c.outBits);
        EXPECT_EQ(out->XPelsPerMeter(), c.xRes);
        EXPECT_EQ(out->YPelsPerMeter(), c.yRes);
        DibFree(out);
    }
}

TEST(DibDownscale, Refusals)
{
    DibPtr grey = MakeDib(10, 10, 8), map = MakeDib(10, 10, 32), wrongDepth = MakeDib(5, 5, 24);
    DibInfo* out = nullptr;
    EXPECT_FALSE(DibDownscale(out, grey.get(), 0, 2, 0, nullptr)); // factor 0
    EXPECT_FALSE(DibDownscale(out, grey.get(), 2, -1, 0, nullptr));
    EXPECT_FALSE(DibDownscale(out, map.get(), 2, 2, 0, nullptr));
    EXPECT_FALSE(DibDownscale(out, grey.get(), 11, 1, 0, nullptr)); // nothing left
    EXPECT_EQ(out, nullptr);
    DibInfo* given = wrongDepth.get();
    EXPECT_FALSE(DibDownscale(given, grey.get(), 2, 2, 0, nullptr));
    EXPECT_EQ(given, wrongDepth.get());
}

TEST(DibSmooth, MakesANewBitmapAndRefusesOtherDepths)
{
    Random random(6);
    DibPtr grey = RandomDib(random, 20, 12, 8, true), bw = MakeDib(20, 12, 1);
    DibPtr earlier = MakeDib(1, 1, 8);
    DibInfo* out = earlier.get(); // overwritten, not freed: the caller still owns it
    EXPECT_FALSE(DibSmooth(bw.get(), &out, 0, 1));
    EXPECT_FALSE(DibSmooth(grey.get(), nullptr, 0, 1));
    EXPECT_FALSE(DibSmooth(nullptr, &out, 0, 1));
    EXPECT_EQ(out, earlier.get());
    ASSERT_TRUE(DibSmooth(grey.get(), &out, 0, 1));
    ASSERT_NE(out, earlier.get());
    EXPECT_EQ(out->biWidth, 20);
    EXPECT_EQ(out->biHeight, -12);
    EXPECT_EQ(out->BitsPerPixel(), 8);
    EXPECT_EQ(GetPixel(*out, 0, 0), 0u);
    DibFree(out);
}

TEST(DibGradientMap, DoubledZoneAndOutputsOfTheWrongSize)
{
    DibPtr in = MakeDib(30, 20, 8, 11811, 5000);
    tagRect32 zone{12, 3, 3, 7}; // corners in any order: 10 x 5
    DibInfo* out = nullptr;
    ASSERT_TRUE(DibGradientMap(out, in.get(), true, &zone));
    EXPECT_EQ(out->Width(), 21);
    EXPECT_EQ(out->Height(), 11);
    EXPECT_EQ(out->XPelsPerMeter(), 23622);
    EXPECT_EQ(out->YPelsPerMeter(), 10000);
    DibFree(out);

    DibInfo* wrongSize = DibCreate(10, 5, 0, 0, 8);
    EXPECT_FALSE(DibGradientMap(wrongSize, in.get(), true, &zone));
    EXPECT_EQ(wrongSize, nullptr); // freed: the caller's bitmap too

    DibPtr map = MakeDib(30, 20, 32);
    EXPECT_FALSE(DibGradientMap(out, map.get(), false, nullptr));
    EXPECT_EQ(out, nullptr);
}

TEST(DibGradientMorpho, WalksOnlyGreyBitmaps)
{
    DibPtr in = MakeDib(6, 6, 8), bw = MakeDib(6, 6, 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            SetPixel(*in, x, y, static_cast<uint32_t>(10 * (x + y)));
    tagPoint32 start{3, 3}, end{0, 0};
    EXPECT_FALSE(DibGradientMorpho(bw.get(), start, false, end));
    EXPECT_FALSE(DibGradientMorpho(nullptr, start, false, end));
    ASSERT_TRUE(DibGradientMorpho(in.get(), start, false, end));
    const int x = end.x, y = end.y; // packed members
    EXPECT_EQ(x, 0); // diagonal steps down the ramp to the outer ring
    EXPECT_EQ(y, 0);
}

// The texture of a zone away from (0, 0) is the zone of the whole image's
// texture, so its pixels near the zone's edge see the pixels beyond it.
TEST(DibGetTexture, ZoneIsCutFromTheWholeMap)
{
    Random random(12);
    DibPtr in = RandomDib(random, 31, 23, 8, false);
    DibPtr map = MakeDib(31, 23, 8), work = MakeDib(31, 23, 8);
    ASSERT_TRUE(GreyTextureMap(Bmp<unsigned char>(map.get()), Bmp<unsigned char>(work.get()),
                               Bmp<unsigned char>(in.get()), 2));
    tagRect32 zone{5, 4, 20, 12};
    DibInfo* out = nullptr;
    ASSERT_TRUE(DibGetTexture(out, in.get(), 2, 0, 0, &zone));
    ASSERT_EQ(out->Width(), 16);
    ASSERT_EQ(out->Height(), 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(GetPixel(*out, x, y), GetPixel(*map, 5 + x, 4 + y));
    DibFree(out);
    DibPtr bw = MakeDib(31, 23, 1);
    EXPECT_FALSE(DibGetTexture(out, bw.get(), 2, 0, 0, nullptr));
    EXPECT_FALSE(DibGetTexture(out, in.get(), 0, 0, 0, nullptr));
    EXPECT_EQ(out, nullptr);
}

TEST(DibCalcFlowMap, ChecksTheDepthAndSizeOfAGivenOutput)
{
    Random random(13);
    DibPtr in = RandomDib(random, 12, 9, 8, true);
    DibPtr grey = MakeDib(12, 9, 8), small = MakeDib(11, 9, 32);
    for (DibInfo* given : {grey.get(), small.get()}) {
        const std::string before(reinterpret_cast<const char*>(given->Bits()), 9 * given->BytesPerLine());
        DibInfo* out = given;
        EXPECT_EQ(DibCalcFlowMap(out, in.get(), 0, nullptr), 0);
        EXPECT_EQ(out, given);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(given->Bits()), 9 * given->BytesPerLine()), before);
    }
    tagRect32 zone{2, 1, 8, 6};
    DibInfo* out = nullptr;
    EXPECT_GT(DibCalcFlowMap(out, in.get(), 0, &zone), 0);
    EXPECT_EQ(out->Width(), 7);
    EXPECT_EQ(out->Height(), 6);
    EXPECT_EQ(out->BitsPerPixel(), 32);
    DibFree(out);
    EXPECT_EQ(DibCalcFlowMap(out, in.get(), -1, nullptr), 0);
    EXPECT_EQ(out, nullptr); // the map made for a failed call is freed
}

// Zones away from (0, 0) with no output: the created map holds the zone
// from its own (0, 0), as if the zone had been copied out first.
TEST(DibPreSegmentAndWaterSegment, ZoneAwayFromTheOrigin)
{
    Random random(14);
    DibPtr in = RandomDib(random, 40, 30, 8, false);
    DibInfo* flow = nullptr;
    ASSERT_GT(DibCalcFlowMap(flow, in.get(), 0, nullptr), 0);
    tagRect32 zone{7, 5, 30, 21};
    DibInfo* cut = nullptr;
    ASSERT_TRUE(DibCopyZone(cut, flow, &zone));

    DibInfo *basins = nullptr, *want = nullptr;
    const int count = DibPreSegment(basins, flow, true, &zone);
    EXPECT_GT(count, 0);
    EXPECT_EQ(DibPreSegment(want, cut, true, nullptr), count);
    EXPECT_TRUE(SameMaps(*basins, *want));

    DibInfo *water = nullptr, *wantWater = nullptr;
    EXPECT_EQ(DibWaterSegment(water, flow, 3, &zone), DibWaterSegment(wantWater, cut, 3, nullptr));
    EXPECT_TRUE(SameMaps(*water, *wantWater));
    for (DibInfo* d : {flow, cut, basins, want, water, wantWater})
        DibFree(d);

    DibInfo* out = nullptr;
    EXPECT_EQ(DibPreSegment(out, in.get(), true, nullptr), 0); // an 8-bit "flow map"
    EXPECT_EQ(out, nullptr);
}

// A field of cones: 3 x the distance to the nearest of k seeds. Every seed
// is the only sink of its cone, so the watershed finds k regions, and each
// pixel clearly nearer one seed drains into it.
struct ConeField {
    static constexpr int kW = 90, kH = 70;
    static constexpr int kSeeds[4][2] = {{12, 10}, {70, 15}, {30, 55}, {78, 60}};
    DibPtr grey = MakeDib(kW, kH, 8);

    ConeField()
    {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                SetPixel(*grey, x, y, static_cast<uint32_t>(std::lround(3 * Nearest(x, y, nullptr))));
    }

    // The distance to the nearest seed, and the margin to the second nearest.
    static double Nearest(int x, int y, double* margin)
    {
        double best = 1e9, second = 1e9;
        for (const auto& s : kSeeds) {
            const double d = std::hypot(x - s[0], y - s[1]);
            second = std::min(second, std::max(best, d));
            best = std::min(best, d);
        }
        if (margin)
            *margin = second - best;
        return best;
    }

    static int NearestSeed(int x, int y)
    {
        int best = 0;
        for (int k = 1; k < 4; ++k)
            if (std::hypot(x - kSeeds[k][0], y - kSeeds[k][1]) < std::hypot(x - kSeeds[best][0], y - kSeeds[best][1]))
                best = k;
        return best;
    }
};

TEST(DibSegmentLev1, ConeFieldGivesOneRegionPerSeed)
{
    const ConeField field;
    DibInfo* labels = nullptr;
    ASSERT_EQ(DibSegmentLev1(labels, field.grey.get(), 0, true, nullptr), 4);
    int checked = 0;
    for (int y = 0; y < ConeField::kH; ++y)
        for (int x = 0; x < ConeField::kW; ++x) {
            double margin = 0;
            ConeField::Nearest(x, y, &margin);
            if (margin < 4)
                continue; // on or near a bisector
            ++checked;
            const auto& seed = ConeField::kSeeds[ConeField::NearestSeed(x, y)];
            ASSERT_EQ(GetPixel(*labels, x, y), GetPixel(*labels, seed[0], seed[1])) << x << "," << y;
        }
    EXPECT_GT(checked, ConeField::kW * ConeField::kH * 3 / 4);
    std::set<uint32_t> seeds;
    for (const auto& s : ConeField::kSeeds)
        seeds.insert(GetPixel(*labels, s[0], s[1]));
    EXPECT_EQ(seeds, (std::set<uint32_t>{1, 2, 3, 4}));
    DibFree(labels);
}

TEST(DibSegmentLev1Hier, OneLevelIsLev1AndNoneIsNothing)
{
    const ConeField field;
    DibInfo *hier = nullptr, *flat = nullptr;
    EXPECT_EQ(DibSegmentLev1Hier(hier, field.grey.get(), 1, 0.2, false, nullptr),
              DibSegmentLev1(flat, field.grey.get(), 0.2, false, nullptr));
    EXPECT_TRUE(SameMaps(*hier, *flat));
    DibInfo* kept = hier;
    EXPECT_EQ(DibSegmentLev1Hier(kept, field.grey.get(), 0, 0.2, false, nullptr), 0);
    EXPECT_EQ(kept, hier);
    DibFree(hier);
    DibFree(flat);
}

// Three levels over a zone away from (0, 0): the same as over the zone cut
// out first; every pixel ends labelled, with no more labels than the
// regions found at full resolution.
TEST(DibSegmentLev1Hier, ThreeLevelsOverAZone)
{
    Random random(15);
    DibPtr noisy = RandomDib(random, 64, 48, 8, false);
    tagRect32 zone{5, 3, 52, 40};
    DibInfo* cut = nullptr;
    ASSERT_TRUE(DibCopyZone(cut, noisy.get(), &zone));
    DibInfo *labels = nullptr, *want = nullptr;
    const int regions = DibSegmentLev1Hier(labels, noisy.get(), 3, 0, true, &zone);
    EXPECT_GT(regions, 1);
    EXPECT_EQ(DibSegmentLev1Hier(want, cut, 3, 0, true, nullptr), regions);
    ASSERT_TRUE(SameMaps(*labels, *want));
    std::set<uint32_t> used;
    for (int y = 0; y < labels->Height(); ++y)
        for (int x = 0; x < labels->Width(); ++x)
            used.insert(GetPixel(*labels, x, y));
    EXPECT_EQ(used.count(0u), 0u);
    EXPECT_LE(static_cast<int>(used.size()), regions);
    EXPECT_LT(static_cast<int>(used.size()), regions); // coarse levels merge basins of the noise
    for (DibInfo* d : {cut, labels, want})
        DibFree(d);
}

} // namespace
