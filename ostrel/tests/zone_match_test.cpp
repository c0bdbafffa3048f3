// The zone search: its result list, its local minima, brightness
// compensation, and the placement it ranks first against OpenCV's template
// matching.

#include "analysis/packed_paths.h"
#include "analysis/zone_match.h"
#include "ostrel/ostrel.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

using namespace ostrel_testing;

constexpr SDibMatchSetup kPlain{0, -1, 0, 0, 1, 0};

SDibMatchSetup WithRadius(int r, int compensation = 0)
{
    SDibMatchSetup setup = kPlain;
    setup.radius = r;
    setup.compensation = compensation;
    return setup;
}

// A row of grey levels.
DibPtr Row(const std::vector<int>& levels)
{
    DibPtr dib = MakeDib(static_cast<int>(levels.size()), 1, 8);
    for (size_t x = 0; x < levels.size(); ++x)
        SetPixel(*dib, static_cast<int>(x), 0, levels[x]);
    return dib;
}

// Texture without long repeats, kept inside 30..220 so that a brightness
// shift of +-30 does not saturate.
int Texture(int x, int y)
{
    const unsigned h = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
    return 30 + static_cast<int>((h >> 7) % 120) + (x * 3 + y * 5) % 71;
}

TEST(ZoneMatch, ListKeepsTheBestSortedAndTheFirstOfEqualValues)
{
    SDibMatch list[3] = {};
    int count = 0;
    const struct {
        int64_t value;
        int64_t last; // what the insertion returns
        std::vector<int64_t> sums;
    } steps[] = {
        {50, 50, {50}},          {30, 50, {30, 50}},      {40, 50, {30, 40, 50}},
        {30, 40, {30, 30, 40}},  {60, 40, {30, 30, 40}},  {10, 30, {10, 30, 30}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(MatchListInsert(list, 3, &count, static_cast<int>(i), 0, steps[i].value), steps[i].last);
        ASSERT_EQ(count, static_cast<int>(steps[i].sums.size()));
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(list[k].sum, steps[i].sums[k]);
    }
    // The second 30 went after the first one.
    EXPECT_EQ(list[1].x, 1);
    EXPECT_EQ(list[2].x, 3);
    for (int bad : {-1, 4}) {
        count = bad;
        EXPECT_EQ(MatchListInsert(list, 3, &count, 9, 9, 0), -1);
        EXPECT_EQ(list[0].sum, 10);
    }
}

TEST(ZoneMatch, LocalMinimaOfSmallRows)
{
    DibPtr zero = Row({0});
    SDibMatch results[4] = {};
    // Two equal minima within r of each other are both kept, in the order found.
    DibPtr ties = Row({50, 0, 50, 0, 50, 50});
    ASSERT_EQ(DibMatchZone(results, 4, ties.get(), zero.get(), nullptr, nullptr, WithRadius(2)), 2);
    EXPECT_EQ(results[0].x, 1);
    EXPECT_EQ(results[1].x, 3);
    EXPECT_EQ(results[1].sum, 0);

    // One place: the first minimum, then each placement at most as large.
    DibPtr falling = Row({30, 20, 50, 10, 60, 10});
    SDibMatch one[1] = {};
    ASSERT_EQ(DibMatchZone(one, 1, falling.get(), zero.get(), nullptr, nullptr, WithRadius(0)), 1);
    EXPECT_EQ(one[0].sum, 10);
    EXPECT_EQ(one[0].x, 5);

    // A reference as large as the test zone has the one placement (0, 0).
    DibPtr same = Row({5, 6, 7});
    for (int r : {0, 3, 1000000}) {
        ASSERT_EQ(DibMatchZone(results, 4, same.get(), same.get(), nullptr, nullptr, WithRadius(r)), 1);
        EXPECT_EQ(results[0].x, 0);
        EXPECT_EQ(results[0].y, 0);
        EXPECT_EQ(results[0].sum, 0);
    }
}

TEST(ZoneMatch, RefusalsWriteNothing)
{
    DibPtr test = Row({1, 2, 3, 4}), reference = Row({1, 2});
    SDibMatch results[2] = {{77, 7, 7}, {77, 7, 7}};
    SDibMatchSetup method2 = kPlain;
    method2.method = 2;
    const struct {
        const char* name;
        SDibMatch* results;
        int n;
        DibInfo* test;
        SDibMatchSetup setup;
    } cases[] = {
        {"capacity 0", results, 0, test.get(), kPlain},
        {"capacity -3", results, -3, test.get(), kPlain},
        {"no array", nullptr, 2, test.get(), kPlain},
        {"negative radius", results, 2, test.get(), WithRadius(-1)},
        {"method 2", results, 2, test.get(), method2},
        {"test smaller", results, 2, reference.get(), kPlain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DibInfo* ref = c.test == reference.get() ? test.get() : reference.get();
        EXPECT_EQ(DibMatchZone(c.results, c.n, c.test, ref, nullptr, nullptr, c.setup), -1);
        EXPECT_EQ(results[0].sum, 77);
        EXPECT_EQ(results[1].x, 7);
    }
}

// A reference cut from a textured page is found where it was cut, with sum
// 0, where OpenCV's squared-difference matching ranks best.
TEST(ZoneMatch, FindsTheCutWhereTemplateMatchingDoes)
{
    DibPtr page = GreyFromLevels(96, 64, Texture);
    tagRect32 cut{17, 9, 17 + 23, 9 + 15};
    DibInfo* reference = nullptr;
    ASSERT_TRUE(DibCopyZone(reference, page.get(), &cut));

    SDibMatch results[5] = {};
    const int found = DibMatchZone(results, 5, page.get(), reference, nullptr, nullptr, WithRadius(3));
    ASSERT_GE(found, 1);
    EXPECT_EQ(results[0].x, 17);
    EXPECT_EQ(results[0].y, 9);
    EXPECT_EQ(results[0].sum, 0);
    for (int i = 1; i < found; ++i)
        EXPECT_LE(results[i - 1].sum, results[i].sum);

    cv::Mat scores;
    cv::matchTemplate(MatOfDib(*page), MatOfDib(*reference), scores, cv::TM_SQDIFF);
    double best = 0;
    cv::Point at;
    cv::minMaxLoc(scores, &best, nullptr, &at, nullptr);
    EXPECT_EQ(at, cv::Point(results[0].x, results[0].y));
    EXPECT_LT(best, 16.0); // OpenCV sums in floating point: 0 up to rounding
    DibFree(reference);
}

// A test page darker than the reference by a constant is matched with sum 0
// once each placement's mean is compensated: grey, colour with one common
// offset, and colour with one offset per channel. (The offset's half is
// added before a division that truncates toward zero, so a page brighter by
// 20 gets the offset -19 and the sum N.)
TEST(ZoneMatch, CompensationCancelsABrightnessShift)
{
    const int shifts[3] = {-20, -10, -25};
    for (const int bits : {8, 24}) {
        for (const int compensation : bits == 8 ? std::vector<int>{1} : std::vector<int>{1, 2}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, compensation " << compensation);
            DibPtr reference = MakeDib(12, 8, bits), test = MakeDib(40, 30, bits);
            const bool common = bits == 8 || compensation == 1;
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 40; ++x) {
                    uint32_t value = 0;
                    for (int k = 0; k < bits / 8; ++k)
                        value |= static_cast<uint32_t>(Texture(x + 7 * k, y) + shifts[common ? 0 : k]) << (8 * k);
                    SetPixel(*test, x, y, value);
                }
            }
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 12; ++x) {
                    uint32_t value = 0;
                    for (int k = 0; k < bits / 8; ++k)
                        value |= static_cast<uint32_t>(Texture(x + 11 + 7 * k, y + 6)) << (8 * k);
                    SetPixel(*reference, x, y, value);
                }
            }
            SDibMatch results[3] = {};
            ASSERT_GE(DibMatchZone(results, 3, test.get(), reference.get(), nullptr, nullptr,
                                   WithRadius(2, compensation)),
                      1);
            EXPECT_EQ(results[0].sum, 0);
            EXPECT_EQ(results[0].x, 11);
            EXPECT_EQ(results[0].y, 6);
            // Without compensation the shift shows in the sum at the same place.
            tagRect32 zone{11, 6, 22, 13};
            const SDibDifferSetup plain{0, -1, 0, 0, {0, 0, 0}};
            EXPECT_GT(DibDiffer(test.get(), reference.get(), &zone, nullptr, plain), 0);
        }
    }
    // Brighter by 20: the offset rounds to -19, one level a pixel is left.
    DibPtr reference = GreyFromLevels(12, 8, Texture);
    DibPtr brighter = GreyFromLevels(12, 8, [](int x, int y) { return Texture(x, y) + 20; });
    SDibMatch result[1] = {};
    ASSERT_EQ(DibMatchZone(result, 1, brighter.get(), reference.get(), nullptr, nullptr, WithRadius(0, 1)), 1);
    EXPECT_EQ(result[0].sum, 12 * 8);
}

// Random zones of every width modulo 4, placed anywhere in their bitmaps up
// to the right and bottom edges, limits that stop placements early or never,
// thresholds and both methods: the placement sums of a row and the results
// of the search are the same on every packed tier, and the formula's where
// the Part says they agree (no offset, no negative threshold).
TEST(ZoneMatch, EveryTierSumsAndFindsTheSame)
{
    Random random(29);
    for (int trial = 0; trial < 300; ++trial) {
        const int wt = RandomInt(random, 1, 90), ht = RandomInt(random, 1, 9);
        const int we = RandomInt(random, 1, std::min(wt, 70)), he = RandomInt(random, 1, ht);
        DibPtr test = RandomDib(random, wt + 3, ht + 2, 8, trial % 2 == 0);
        DibPtr reference = RandomDib(random, we + 2, he + 1, 8, trial % 3 == 0);
        const tagRect32 testZone{RandomInt(random, 0, 3), RandomInt(random, 0, 2), 0, 0};
        const tagRect32 tz{testZone.left, testZone.top, testZone.left + wt - 1, testZone.top + ht - 1};
        const tagRect32 rz{2, 1, 2 + we - 1, 1 + he - 1};
        if (trial % 4 == 0) // the reference cut from the test zone: a placement of sum 0
            for (int y = 0; y < he; ++y)
                for (int x = 0; x < we; ++x)
                    SetPixel(*reference, rz.left + x, rz.top + y, GetPixel(*test, tz.left + x, tz.top + y));
        Bmp<unsigned char> t(test.get()), e(reference.get());
        t.SetZone(&tz);
        e.SetZone(&rz);
        const int64_t limits[] = {-1, 0, RandomInt(random, 0, we * he * 90), int64_t{1} << 40};
        const int64_t limit = limits[trial % 4];
        MatchSetup setup{static_cast<uint32_t>(limit), static_cast<int32_t>(limit >> 32), RandomInt(random, 0, 1),
                         trial % 5 == 0 ? 1 : 0, RandomInt(random, 0, 2),
                         std::vector<int>{0, 0, -3, 4}[static_cast<size_t>(trial % 4)]};
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << wt << " x " << ht << " against " << we << " x "
                                        << he << ", method " << setup.method << ", limit " << limit);
        const int nx = wt - we + 1;
        std::vector<int64_t> rows[3];
        std::vector<SDibMatch> found[3];
        int counts[3] = {};
        const PackedTier tiers[] = {PackedTier::kPlain, PackedTier::kSse2, PackedTier::kAvx2};
        for (int k = 0; k < 3 && tiers[k] <= ProcessorTier(); ++k) {
            const LimitPackedPaths tier(tiers[k]);
            rows[k].assign(static_cast<size_t>(nx), -7);
            const int64_t noSums[3] = {0, 0, 0};
            ASSERT_EQ(GreyMatchRow(rows[k].data(), t, e, nullptr, noSums, setup), 1);
            found[k].assign(5, SDibMatch{-7, -7, -7});
            counts[k] = GreyMatchZoneSearch(found[k].data(), 5, t, e, setup);
        }
        const bool formulaAgrees = setup.threshold >= 0 && setup.compensation == 0;
        for (int k = formulaAgrees ? 0 : 1; k < 2 && tiers[k + 1] <= ProcessorTier(); ++k) {
            ASSERT_EQ(rows[k], rows[k + 1]) << "tier " << k + 1;
            ASSERT_EQ(counts[k], counts[k + 1]) << "tier " << k + 1;
            for (int i = 0; i < 5; ++i) {
                ASSERT_EQ(found[k][i].sum, found[k + 1][i].sum) << i;
                ASSERT_EQ(found[k][i].x, found[k + 1][i].x) << i;
                ASSERT_EQ(found[k][i].y, found[k + 1][i].y) << i;
            }
        }
    }
}

} // namespace
