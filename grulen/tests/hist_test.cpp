#include "grulen/hist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "refusing_blocks.h"
#include "reports.h"

namespace {

using grulen_testing::GrulenTest;
using grulen_testing::RefusingBlocks;
using grulen_testing::Reports;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Levels = std::vector<int32_t>;

THist histOf(const Levels& levels)
{
    THist h(short(levels.size()));
    for (size_t i = 0; i < levels.size(); ++i)
        h.firstPtr()[i] = levels[i];
    return h;
}

Levels levelsOf(const THist& h)
{
    return h.firstPtr() ? Levels(h.firstPtr(), h.firstPtr() + h.volume()) : Levels{};
}

Levels smoothedTimes(const Levels& start, hConvMethod m, int passes)
{
    THist h = histOf(start), next(short(start.size()));
    for (int i = 0; i < passes; ++i) {
        EXPECT_EQ(next.OneStepSmoothing(h, m), 1);
        h = next;
    }
    return levelsOf(h);
}

Levels noise(size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    Levels out(n);
    for (int32_t& v : out)
        v = int32_t(random() % 1000);
    return out;
}

class HistTest : public GrulenTest {};

TEST_F(HistTest, StartsWithZeroCountersOrNone)
{
    const THist h(256);
    EXPECT_EQ(h.volume(), 256u);
    EXPECT_THAT(levelsOf(h), Each(0));
    EXPECT_EQ(THist().volume(), 0u);
    EXPECT_EQ(THist(0).volume(), 0u);
    EXPECT_EQ(THist(-5).volume(), 0u);

    RefusingBlocks refuse;
    const THist starved(256);
    EXPECT_EQ(starved.volume(), 0u);
    EXPECT_EQ(starved.firstPtr(), nullptr);
    EXPECT_EQ(GrulenObject::GetError(), ER_NOMEMORY);
}

TEST_F(HistTest, CopiesOwnTheirCounters)
{
    THist a = histOf({1, 2, 3});
    THist b(a);
    THist c;
    c = a;
    a.firstPtr()[0] = 9;
    EXPECT_THAT(levelsOf(b), ElementsAre(1, 2, 3));
    EXPECT_THAT(levelsOf(c), ElementsAre(1, 2, 3));
    EXPECT_NE(b.firstPtr(), a.firstPtr());
}

TEST_F(HistTest, CollectsRowsWithoutTheirPadding)
{
    // 3 x 2 pixels in rows of 4 bytes: the fourth byte of each row is padding.
    unsigned char bits[] = {7, 7, 9, 200, 9, 1, 7, 200};
    const tagBitmap bitmap{0, 3, 2, 4, 1, 8, bits};
    THist h(256);
    h.Collect(&bitmap);
    h.Collect(&bitmap);
    EXPECT_EQ(h.firstPtr()[7], 6);
    EXPECT_EQ(h.firstPtr()[9], 4);
    EXPECT_EQ(h.firstPtr()[1], 2);
    EXPECT_EQ(h.firstPtr()[200], 0);
    EXPECT_EQ(h.LeftSum(256), 12);
    EXPECT_TRUE(Reports::asserts.empty());

    h.Reset();
    const unsigned char bytes[] = {0, 255, 255, 3};
    h.Collect(bytes, 4);
    EXPECT_EQ(h.firstPtr()[255], 2);
    EXPECT_EQ(h.LeftSum(256), 4);
}

TEST_F(HistTest, CollectCountsOnlyLevelsTheHistogramHas)
{
    THist small(4);
    const unsigned char bytes[] = {0, 3, 4, 255, 3};
    small.Collect(bytes, 5);
    EXPECT_THAT(levelsOf(small), ElementsAre(1, 0, 0, 2));
    EXPECT_THAT(Reports::asserts, ElementsAre("level < volume()")) << "one report per call";

    // Rows shorter than the width would run past the last row's end.
    unsigned char bits[6] = {};
    const tagBitmap overlapping{0, 3, 2, 2, 1, 8, bits};
    small.Collect(&overlapping);
    EXPECT_THAT(levelsOf(small), ElementsAre(1, 0, 0, 2));

    const tagBitmap noBits{0, 3, 2, 4, 1, 8, nullptr};
    small.Collect(&noBits);
    small.Collect(static_cast<const tagBitmap*>(nullptr));
    small.Collect(static_cast<const unsigned char*>(nullptr), 3);
    EXPECT_THAT(Reports::asserts, ElementsAre("level < volume()", "buff->bmWidthBytes >= buff->bmWidth",
                                              "buff->bmBits", "buff", "buff"));
}

TEST_F(HistTest, ThreePointKernel)
{
    struct Case {
        Levels in, out;
    };
    const Case cases[] = {
        {{0, 4, 8, 4, 0, 0}, {0, 6, 6, 4, 2, 0}},
        {{1, 3, 5, 7}, {1, 4, 4, 7}},
        // Arithmetic shifts round toward minus infinity.
        {{-3, -1, -2, -5}, {-3, -2, -2, -5}},
        // Sums of large counters must not overflow.
        {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, Levels(5, INT32_MAX)},
    };
    for (const Case& c : cases) {
        const THist src = histOf(c.in);
        THist out(short(c.in.size()));
        ASSERT_EQ(out.OneStepSmoothing(src, HCONV_KERNEL3), 1);
        EXPECT_EQ(levelsOf(out), c.out);
        EXPECT_EQ(levelsOf(src), c.in) << "the source is left alone";

        THist self = histOf(c.in);
        ASSERT_EQ(self.OneStepSmoothing(self, HCONV_KERNEL3), 1);
        EXPECT_EQ(levelsOf(self), c.out) << "smoothing in place";
    }
}

TEST_F(HistTest, LowPassKeepsLevelLinesAndPeaksInPlace)
{
    THist flat = histOf(Levels(64, 1000)), out(64);
    ASSERT_EQ(out.OneStepSmoothing(flat, HCONV_LOWPASS), 1);
    for (int32_t v : levelsOf(out))
        EXPECT_NEAR(v, 1000, 2);

    // Run forwards only, the filter would push the peak to the right.
    Levels bump(256, 0);
    for (int i = -20; i <= 20; ++i)
        bump[100 + i] = 5000 - 10 * i * i;
    THist src = histOf(bump), smooth(256);
    ASSERT_EQ(smooth.OneStepSmoothing(src, HCONV_LOWPASS), 1);
    short top = 0, bottom = 0;
    smooth.GetGlobalMaxMin(top, bottom);
    EXPECT_EQ(top, 100);
}

// One pass pinned level by level: the values come from a separate
// transcription of the pass (mirror padding of 16, cut-off at 8 cycles, the
// filter forwards and backwards in single precision, the dip lifted to 0), so
// a change to the padding, the cut-off or the coefficients shows here.
TEST_F(HistTest, OneLowPassIsPinnedLevelByLevel)
{
    Levels src(40, 0);
    const std::pair<int, int32_t> given[] = {{4, 900}, {5, 3000}, {6, 200}, {25, 300}, {26, 4100}, {27, 20}};
    for (int i = 7; i < 17; ++i)
        src[i] = 50;
    for (int i = 17; i < 25; ++i)
        src[i] = 7000;
    for (auto [level, count] : given)
        src[level] = count;
    THist in = histOf(src), out(40);
    ASSERT_EQ(out.OneStepSmoothing(in, HCONV_LOWPASS), 1);
    EXPECT_THAT(levelsOf(out),
                ElementsAreArray({501,  488,  631,  1212, 2030, 2341, 1793, 964,  531,  558,  765,  901,  791,  379,
                                  0,    546,  2714, 5731, 7842, 8350, 8080, 7971, 8067, 7631, 6131, 4094, 2393, 1254,
                                  623,  475,  587,  701,  732,  714,  694,  687,  690,  693,  695,  696}));
}

TEST_F(HistTest, LowPassLiftsADipSoTheLowestLevelIsZero)
{
    // A steep step rings below zero after the filter.
    Levels step(128, 0);
    for (int i = 64; i < 128; ++i)
        step[i] = 100000;
    THist src = histOf(step), out(128);
    ASSERT_EQ(out.OneStepSmoothing(src, HCONV_LOWPASS), 1);
    const Levels got = levelsOf(out);
    EXPECT_EQ(*std::min_element(got.begin(), got.end()), 0);
    EXPECT_GT(got[0], 0) << "the flat foot was lifted with the rest";
    EXPECT_GT(got[127], 100000);
}

TEST_F(HistTest, SmoothingRefusesWhatItCannotRead)
{
    THist three = histOf({1, 2, 3}), sixteen(16), four(4), none;
    EXPECT_EQ(three.OneStepSmoothing(three, HCONV_KERNEL3), 0);
    EXPECT_EQ(sixteen.OneStepSmoothing(sixteen, HCONV_LOWPASS), 0);
    EXPECT_EQ(four.OneStepSmoothing(sixteen, HCONV_KERNEL3), 0);
    EXPECT_EQ(four.OneStepSmoothing(none, HCONV_KERNEL3), 0);
    EXPECT_EQ(none.OneStepSmoothing(four, HCONV_KERNEL3), 0);
    EXPECT_THAT(levelsOf(three), ElementsAre(1, 2, 3));
    EXPECT_THAT(Reports::asserts, ElementsAre("volume() >= 4", "volume() >= 17", "volume() == src.volume()",
                                              "srcArray", "Array"));

    THist other = histOf({4, 3, 2, 1});
    EXPECT_EQ(other.OneStepSmoothing(four, hConvMethod(7)), 1) << "an unknown method changes nothing";
    EXPECT_THAT(levelsOf(other), ElementsAre(4, 3, 2, 1));

    THist big = histOf(noise(64, 1)), before = big;
    RefusingBlocks refuse;
    EXPECT_EQ(big.OneStepSmoothing(before, HCONV_LOWPASS), 0);
    EXPECT_EQ(levelsOf(big), levelsOf(before));
}

TEST_F(HistTest, CompleteSmoothingStopsWhenTheExtremaSettle)
{
    const Levels start = noise(256, 7);
    const THist src = histOf(start);
    for (hConvMethod m : {HCONV_KERNEL3, HCONV_LOWPASS}) {
        THist one(256);
        ASSERT_EQ(one.CompleteSmoothing(src, m, 1), 1);
        EXPECT_EQ(levelsOf(one), smoothedTimes(start, m, 3)) << "a ring of one settles at once";
    }

    // A ring longer than the passes never fills, so only the pass limit stops it.
    const Levels p31 = smoothedTimes(start, HCONV_KERNEL3, 31), p33 = smoothedTimes(start, HCONV_KERNEL3, 33);
    ASSERT_NE(p31, p33);
    THist capped(256);
    ASSERT_EQ(capped.CompleteSmoothing(src, HCONV_KERNEL3, 40), 1);
    EXPECT_EQ(levelsOf(capped), p33);

    // One bump keeps one maximum and no minimum from the first pass on.
    const Levels bump{0, 1, 3, 6, 3, 1, 0, 0};
    THist settled(8);
    ASSERT_EQ(settled.CompleteSmoothing(histOf(bump), HCONV_KERNEL3, 2), 1);
    EXPECT_EQ(levelsOf(settled), smoothedTimes(bump, HCONV_KERNEL3, 3));
}

TEST_F(HistTest, CompleteSmoothingFailures)
{
    THist src = histOf(noise(32, 3)), out(32), shorter(16);
    EXPECT_EQ(out.CompleteSmoothing(src, HCONV_KERNEL3, 0), 0);
    EXPECT_EQ(shorter.CompleteSmoothing(src, HCONV_KERNEL3, 2), 0);
    {
        RefusingBlocks refuse;
        EXPECT_EQ(out.CompleteSmoothing(src, HCONV_KERNEL3, 2), 0);
    }
    {
        RefusingBlocks ringOnly(1);
        EXPECT_EQ(out.CompleteSmoothing(src, HCONV_KERNEL3, 2), 0);
        EXPECT_EQ(GrulenObject::GetError(), ER_NOMEMORY);
    }
    EXPECT_THAT(Reports::asserts, ElementsAre("n >= 1", "volume() == src.volume()", "Ext", "0"));
    EXPECT_THAT(levelsOf(out), Each(0));
}

TEST_F(HistTest, AggregateAddsGroupsOfLevels)
{
    Levels in(256);
    for (int i = 0; i < 256; ++i)
        in[i] = i;
    THist src = histOf(in), bins(64);
    bins.firstPtr()[0] = 100;
    ASSERT_EQ(bins.Aggregate(src), 1);
    const Levels got = levelsOf(bins);
    EXPECT_EQ(got[0], 100 + 0 + 1 + 2 + 3) << "not cleared first";
    for (int b = 1; b < 64; ++b)
        EXPECT_EQ(got[b], 16 * b + 6) << "bin " << b;

    THist thirds(3);
    ASSERT_EQ(thirds.Aggregate(histOf({1, 2, 4, 8, 16, 32, 64})), 1);
    EXPECT_THAT(levelsOf(thirds), ElementsAre(1 + 2 + 4, 8 + 16, 32 + 64));

    THist wide(300), none;
    EXPECT_EQ(wide.Aggregate(src), 0);
    EXPECT_THAT(levelsOf(wide), Each(0));
    EXPECT_EQ(bins.Aggregate(none), 0);
    EXPECT_THAT(Reports::asserts, ElementsAre("0", "hArray"));
}

TEST_F(HistTest, IntegrateWritesFromUpToButNotTo)
{
    const THist src = histOf({1, 2, 3, 4, 5, 6});
    struct Case {
        short from, to;
        int result;
        Levels out;
    };
    const Case cases[] = {
        {2, 2, 1, {-1, -1, 3, -1, -1, -1}},
        {2, 5, 1, {-1, -1, 3, 7, 12, -1}},
        {0, 5, 1, {1, 3, 6, 10, 15, -1}},
        {-1, 3, 0, Levels(6, -1)},
        {2, 6, 0, Levels(6, -1)},
        {4, 3, 0, Levels(6, -1)},
    };
    for (const Case& c : cases) {
        THist out = histOf(Levels(6, -1));
        EXPECT_EQ(out.Integrate(src, c.from, c.to), c.result) << c.from << ".." << c.to;
        EXPECT_EQ(levelsOf(out), c.out) << c.from << ".." << c.to;
    }
    THist seven(7);
    EXPECT_EQ(seven.Integrate(src, 0, 3), 0);
}

TEST_F(HistTest, RangeOfCounters)
{
    const THist h = histOf({5, -2, 9, 4, 9, -7});
    struct Case {
        short from, to;
        int result;
        int32_t low, high;
    };
    const Case cases[] = {
        {0, 5, 1, -7, 9}, {1, 3, 1, -2, 9}, {3, 3, 1, 4, 4}, {-1, 3, 0, 0, 0}, {2, 6, 0, 0, 0}, {4, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t low = 0, high = 0;
        EXPECT_EQ(h.GetRangeFromRange(low, high, c.from, c.to), c.result);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
}

TEST_F(HistTest, CountsExtremaOncePerPlateau)
{
    struct Case {
        Levels levels;
        short maxima, minima;
    };
    const Case cases[] = {
        {{5, 3, 3, 4, 4, 2}, 2, 1},
        {{1, 2, 3}, 0, 1},
        {{3, 2, 1}, 1, 0},
        {{4, 4, 4}, 0, 0},
        {{0, 5, 0, 5, 0}, 2, 2},
        {{7}, 0, 0},
    };
    for (const Case& c : cases) {
        const THist h = histOf(c.levels);
        EXPECT_EQ(h.CountMaxNo(), c.maxima);
        EXPECT_EQ(h.CountMinNo(), c.minima);
        EXPECT_EQ(h.CountExtremNo(), c.maxima + c.minima);
    }
}

TEST_F(HistTest, SearchesOverOneShape)
{
    //                        0  1  2  3  4  5  6  7  8  9 10 11 12
    const THist h = histOf({1, 3, 5, 5, 2, 1, 1, 4, 6, 6, 6, 3, 0});
    using Search = std::function<int(short&)>;
    struct Case {
        const char* name;
        Search search;
        int result;
        short p;
    };
    const Case cases[] = {
        {"GetFirstMax", [&](short& p) { return h.GetFirstMax(p); }, 1, 3},
        {"GetFirstMin", [&](short& p) { return h.GetFirstMin(p); }, 1, 0},
        {"GetMaxAfter 3", [&](short& p) { return h.GetMaxAfter(3, p); }, 1, 10},
        {"GetMaxAfter 12", [&](short& p) { return h.GetMaxAfter(12, p); }, 1, 12},
        {"GetMinAfter 3", [&](short& p) { return h.GetMinAfter(3, p); }, 1, 6},
        {"GetMinBefore 9", [&](short& p) { return h.GetMinBefore(9, p); }, 1, 5},
        {"GetMinBefore 0", [&](short& p) { return h.GetMinBefore(0, p); }, 1, 0},
        {"GetLefterOfMax 9", [&](short& p) { return h.GetLefterOfMax(9, p); }, 1, 6},
        {"GetLefterOfMax 0", [&](short& p) { return h.GetLefterOfMax(0, p); }, 0, -1},
        {"GetRightmostMax", [&](short& p) { return h.GetRightmostMax(p); }, 1, 8},
        {"PlatformAfter 0 1", [&](short& p) { return h.PlatformAfter(0, 1, p); }, 1, 2},
        {"PlatformAfter 0 2", [&](short& p) { return h.PlatformAfter(0, 2, p); }, 1, 8},
        {"PlatformAfter 9 1", [&](short& p) { return h.PlatformAfter(9, 1, p); }, 1, 9},
        {"PlatformAfter 0 3", [&](short& p) { return h.PlatformAfter(0, 3, p); }, 0, -1},
        {"PlatformAfter 12 1", [&](short& p) { return h.PlatformAfter(12, 1, p); }, 0, -1},
    };
    for (const Case& c : cases) {
        short p = -1;
        EXPECT_EQ(c.search(p), c.result) << c.name;
        EXPECT_EQ(p, c.p) << c.name;
    }
    EXPECT_EQ(h.RightMountain(), 5);
    EXPECT_EQ(h.LeftSum(4), 1 + 3 + 5 + 5);
    EXPECT_EQ(h.RightSum(4), 1 + 1 + 4 + 6 + 6 + 6 + 3);
    EXPECT_EQ(h.LeftSum(0), 0);
    EXPECT_EQ(h.RightSum(12), 0);
    EXPECT_EQ(h.LeftSum(100), 43) << "beyond the levels: all of them";
    EXPECT_EQ(h.RightSum(-5), 43);
    EXPECT_EQ(h.IsMonoVzr(), 0);
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(HistTest, GlobalExtremaAndEdges)
{
    short top = -1, bottom = -1;
    EXPECT_EQ(histOf({4, 4, 4, 4}).GetGlobalMaxMin(top, bottom), 1);
    EXPECT_EQ(top, 3) << "ties go to the later level";
    EXPECT_EQ(bottom, 0);
    EXPECT_EQ(histOf({9}).GetGlobalMaxMin(top, bottom), 0);
    EXPECT_EQ(histOf({3, 1, 8, 1, 2}).GetGlobalMaxMin(top, bottom), 1);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(bottom, 3);

    const THist sparse = histOf({0, 0, 3, 0, 5, 0});
    EXPECT_EQ(sparse.LeftNotZero(), 2);
    EXPECT_EQ(sparse.RightNotZero(), 4);
    const THist zeros(6);
    EXPECT_EQ(zeros.LeftNotZero(), 0);
    EXPECT_EQ(zeros.RightNotZero(), 0);

    EXPECT_EQ(histOf({1, 2, 2, 3}).IsMonoVzr(), 1);
    EXPECT_EQ(histOf({0, 1, 2, 1, 0}).RightMountain(), 0) << "one mountain with its foot at 0";
    EXPECT_EQ(histOf({0, 9, 0, 5, 0}).RightMountain(), 2);
    EXPECT_EQ(histOf({5}).RightMountain(), 0);
    EXPECT_EQ(histOf({5, 1}).RightMountain(), 0);
}

TEST_F(HistTest, StartsOutsideTheLevelsAreRefused)
{
    const THist h = histOf({1, 2, 3, 2, 1});
    short p = -1;
    EXPECT_EQ(h.GetMaxAfter(-2, p), 0);
    EXPECT_EQ(h.GetMinAfter(5, p), 0);
    EXPECT_EQ(h.GetMinBefore(5, p), 0);
    EXPECT_EQ(h.GetLefterOfMax(-1, p), 0);
    EXPECT_EQ(h.PlatformAfter(-1, 1, p), 0);
    EXPECT_EQ(h.PlatformAfter(0, 0, p), 0);
    EXPECT_EQ(p, -1);
    EXPECT_EQ(Reports::asserts.size(), 6u);
}

TEST_F(HistTest, WithoutCountersEveryMemberReportsAndReadsNothing)
{
    THist none;
    const THist src = histOf({1, 2, 3, 4});
    short p = 0, q = 0;
    int32_t lo = 0, hi = 0;
    const std::vector<std::function<int()>> calls = {
        [&] { return none.CountMaxNo(); },
        [&] { return none.CountMinNo(); },
        [&] { return none.GetGlobalMaxMin(p, q); },
        [&] { return none.GetFirstMax(p); },
        [&] { return none.GetFirstMin(p); },
        [&] { return none.GetMaxAfter(0, p); },
        [&] { return none.GetMinAfter(0, p); },
        [&] { return none.GetMinBefore(0, p); },
        [&] { return none.GetRightmostMax(p); },
        [&] { return none.GetLefterOfMax(0, p); },
        [&] { return none.PlatformAfter(0, 1, p); },
        [&] { return none.RightMountain(); },
        [&] { return none.LeftNotZero(); },
        [&] { return none.RightNotZero(); },
        [&] { return int(none.LeftSum(3)); },
        [&] { return int(none.RightSum(0)); },
        [&] { return none.IsMonoVzr(); },
        [&] { return none.GetRangeFromRange(lo, hi, 0, 0); },
        [&] { return none.Integrate(src, 0, 1); },
        [&] { return none.Aggregate(src); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(call(), 0);
    EXPECT_EQ(Reports::asserts, std::vector<std::string>(calls.size(), "Array"));

    Reports::clear();
    none.Reset();
    none.Collect(reinterpret_cast<const unsigned char*>("ab"), 2);
    EXPECT_THAT(Reports::asserts, ElementsAre("firstPtr()", "Array"));
}

} // namespace
