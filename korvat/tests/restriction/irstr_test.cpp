#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include <korvat/irstr.h>
#include <korvat/restriction/link_mask.h>

namespace {

// The sixteen bounds as the form file stores them, written and read through
// the bytes so that these tests do not lean on the member names.
using Raw = std::array<int16_t, 16>;

// Positions of the bounds.
enum : int { Llo, Tlo, Rlo, Blo, Lhi, Thi, Rhi, Bhi, Xlo, Ylo, Xhi, Yhi, Wlo, Hlo, Whi, Hhi };

Raw RawOf(const IRstr& r)
{
    Raw raw{};
    std::memcpy(raw.data(), &r, sizeof r);
    return raw;
}

IRstr FromRaw(const Raw& raw)
{
    IRstr r;
    std::memcpy(&r, raw.data(), sizeof r);
    return r;
}

// Wide open: every edge and centre in -1000..1000, sizes in 0..2001, which
// the centre and size tightening leaves as it is.
Raw Open()
{
    return {-1000, -1000, -1000, -1000, 1000, 1000, 1000, 1000, -1000, -1000, 1000, 1000, 0, 0, 2001, 2001};
}

const tagRect16 kBox{10, 20, 29, 49};

TEST(IRstr, SetFromRectangleFillsTheBoundsInFileOrder)
{
    const IRstr r(kBox);
    const Raw expected{10, 20, 10, 20, 29, 49, 29, 49, 10, 20, 29, 49, 0, 0, 20, 30};
    EXPECT_EQ(RawOf(r), expected);
    EXPECT_EQ(r.Check(kBox), 1);
    EXPECT_EQ(r.Good(), 1);

    IRstr again(tagRect16{0, 0, 0, 0});
    again.Set(kBox);
    EXPECT_EQ(RawOf(again), expected);
}

TEST(IRstr, CheckOneWiderRectangle)
{
    const IRstr r(kBox);
    const tagRect16 wider{10, 20, 30, 49}; // right edge and width one past
    EXPECT_EQ(r.Check(wider), 0);
    EXPECT_EQ(r.Check(wider, 1), 1);
    EXPECT_EQ(r.Check(tagRect16{12, 25, 20, 40}), 1);
    EXPECT_EQ(r.Check(tagRect16{9, 20, 29, 49}), 0);
}

// A restriction that admits exactly kBox; each bound moved one step inwards
// must reject it, and a tolerance of 1 must let it pass again. This ties
// every quantity to its own position.
TEST(IRstr, CheckTestsEveryBoundAtItsPosition)
{
    const Raw exact{10, 20, 29, 49, 10, 20, 29, 49, 19, 34, 19, 34, 20, 30, 20, 30};
    ASSERT_EQ(FromRaw(exact).Check(kBox), 1);
    for (int pos = 0; pos < 16; ++pos) {
        Raw tight = exact;
        const bool upper = (pos >= Lhi && pos <= Bhi) || pos == Xhi || pos == Yhi || pos == Whi || pos == Hhi;
        tight[pos] = static_cast<int16_t>(tight[pos] + (upper ? -1 : 1));
        EXPECT_EQ(FromRaw(tight).Check(kBox), 0) << "position " << pos;
        EXPECT_EQ(FromRaw(tight).Check(kBox, 1), 1) << "position " << pos;
    }
}

TEST(IRstr, ConsistencyTests)
{
    struct Bound {
        int pos;
        int16_t value;
    };
    struct Case {
        const char* what;
        std::vector<Bound> changes;
        int lr, tb, xy, tolNeeded;
    };
    // Each case changes the restriction of kBox: L, R 10..29, T, B 20..49.
    const Case cases[] = {
        {"as made", {}, 1, 1, 1, 0},
        {"L.lo above L.hi", {{Llo, 5}, {Lhi, 3}, {Rlo, 10}, {Rhi, 10}}, 0, 1, 1, 2},
        {"R.hi below R.lo", {{Rlo, 12}, {Rhi, 11}}, 0, 1, 1, 1},
        {"right edge left of left edge", {{Llo, 25}, {Rhi, 22}}, 0, 1, 1, 3},
        {"B.hi below T.lo", {{Tlo, 40}, {Thi, 45}, {Bhi, 37}}, 1, 0, 1, 3},
        {"T.hi below T.lo", {{Tlo, 40}, {Thi, 36}}, 1, 0, 1, 4},
        {"centre y empty", {{Ylo, 30}, {Yhi, 28}}, 1, 1, 0, 2},
        {"centre x empty", {{Xlo, 30}, {Xhi, 28}}, 1, 1, 0, 2},
        {"sizes take part in no test", {{Wlo, 50}, {Whi, 40}, {Hlo, 90}, {Hhi, -5}}, 1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Raw raw = RawOf(IRstr(kBox));
        for (const Bound& b : c.changes)
            raw[b.pos] = b.value;
        const IRstr r = FromRaw(raw);
        const int good = c.lr && c.tb && c.xy ? 1 : 0;
        EXPECT_EQ(r.LRGood(), c.lr);
        EXPECT_EQ(r.TBGood(), c.tb);
        EXPECT_EQ(r.XYGood(), c.xy);
        EXPECT_EQ(r.Good(), good);
        // Kept as it always was: not is the same as Good, not its negation.
        EXPECT_EQ(!r, good);
        EXPECT_EQ(r.Good(c.tolNeeded), 1);
        if (c.tolNeeded > 0) {
            EXPECT_EQ(r.Good(c.tolNeeded - 1), 0);
        }
    }
}

TEST(IRstr, SetWidenedByTolerances)
{
    const IRstrDelta d(tagRect16{1, 2, 3, 4}, tagPoint16{5, 6}, tagPoint16{7, 8});
    const IRstr r(IRstr(kBox), d);
    const Raw expected{9, 18, 7, 16, 30, 51, 32, 53, 5, 14, 34, 55, -7, -8, 27, 38};
    EXPECT_EQ(RawOf(r), expected);

    // One point serves as both the centre and the size tolerance.
    IRstr same(kBox);
    same.Set(same, IRstrDelta(tagRect16{1, 2, 3, 4}, tagPoint16{5, 6}));
    const Raw sameExpected{9, 18, 7, 16, 30, 51, 32, 53, 5, 14, 34, 55, -5, -6, 25, 36};
    EXPECT_EQ(RawOf(same), sameExpected);

    // Negative tolerances narrow, here past emptiness.
    const IRstr narrow(IRstr(kBox), IRstrDelta(tagRect16{-10, -10, -10, -10}, tagPoint16{-10, -10}));
    EXPECT_EQ(narrow.LRGood(), 0);
    EXPECT_EQ(narrow.TBGood(), 1);
    EXPECT_EQ(narrow.Check(kBox), 0);
}

TEST(IRstr, UpdateWithMaskZeroOnlyTightensCentreAndSize)
{
    Raw raw = Open();
    raw[Llo] = 10, raw[Lhi] = 20, raw[Rlo] = 30, raw[Rhi] = 40;
    raw[Tlo] = 0, raw[Thi] = 5, raw[Blo] = 50, raw[Bhi] = 60;
    IRstr r = FromRaw(raw);
    r.Update(kBox, 0);
    Raw expected = raw;
    expected[Xlo] = 20, expected[Xhi] = 30, expected[Ylo] = 25, expected[Yhi] = 32;
    expected[Wlo] = 11, expected[Whi] = 31, expected[Hlo] = 46, expected[Hhi] = 61;
    EXPECT_EQ(RawOf(r), expected);

    // Ranges already tighter than the edges allow stay as they are.
    raw[Xlo] = 22, raw[Xhi] = 25, raw[Wlo] = 15, raw[Whi] = 20;
    IRstr tighter = FromRaw(raw);
    tighter.Update(IRstr(kBox), 0);
    EXPECT_EQ(RawOf(tighter)[Xlo], 22);
    EXPECT_EQ(RawOf(tighter)[Xhi], 25);
    EXPECT_EQ(RawOf(tighter)[Wlo], 15);
    EXPECT_EQ(RawOf(tighter)[Whi], 20);
}

// One relation bit at a time on a wide-open restriction: the bound it moves
// and where to, through each of the three updates. The edges it does not
// name must stay where they were.
TEST(IRstr, UpdateMovesTheBoundOfEachRelation)
{
    // B as a rectangle: centre (124, 249), width 50, height 100.
    const tagRect16 b{100, 200, 149, 299};
    // B as a restriction with distinct lower and upper bounds.
    const IRstr br = FromRaw({100, 200, 140, 290, 110, 210, 150, 300, 120, 240, 130, 250, 40, 90, 50, 100});
    struct Case {
        uint32_t bit;
        int pos;
        int16_t byRect, byRectGap5, byRestriction;
    };
    const Case cases[] = {
        {LL_GR, Llo, 100, 105, 100}, {LL_LE, Lhi, 100, 95, 110},
        {LR_GR, Llo, 149, 154, 140}, {LR_LE, Lhi, 149, 149, 150}, // LR_LE: no gap
        {RL_GR, Rlo, 100, 100, 100}, {RL_LE, Rhi, 100, 95, 110},  // RL_GR: no gap
        {RR_GR, Rlo, 149, 154, 140}, {RR_LE, Rhi, 149, 144, 150},
        {TT_GR, Tlo, 200, 205, 200}, {TT_LE, Thi, 200, 195, 210},
        {TB_GR, Tlo, 299, 304, 290}, {TB_LE, Thi, 299, 299, 300}, // TB_LE: no gap
        {BT_GR, Blo, 200, 200, 200}, {BT_LE, Bhi, 200, 195, 210}, // BT_GR: no gap
        {BB_GR, Blo, 299, 304, 290}, {BB_LE, Bhi, 299, 294, 300},
        {XX_GR, Xlo, 124, 129, 120}, {XX_LE, Xhi, 124, 119, 130},
        {YY_GR, Ylo, 249, 254, 240}, {YY_LE, Yhi, 249, 244, 250},
        {WW_GR, Wlo, 50, 55, 40},    {WW_LE, Whi, 50, 45, 50},
        {HH_GR, Hlo, 100, 105, 90},  {HH_LE, Hhi, 100, 95, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bit 0x" << std::hex << c.bit);
        const Raw open = Open();
        IRstr byRect = FromRaw(open), byGap = FromRaw(open), byRestriction = FromRaw(open);
        byRect.Update(b, c.bit);
        byGap.UpdateLL(b, c.bit, 5);
        byRestriction.Update(br, c.bit);
        EXPECT_EQ(RawOf(byRect)[c.pos], c.byRect);
        EXPECT_EQ(RawOf(byGap)[c.pos], c.byRectGap5);
        EXPECT_EQ(RawOf(byRestriction)[c.pos], c.byRestriction);
        for (int edge = Llo; edge <= Bhi; ++edge) {
            if (edge == c.pos)
                continue;
            EXPECT_EQ(RawOf(byRect)[edge], open[edge]) << "edge " << edge;
            EXPECT_EQ(RawOf(byGap)[edge], open[edge]) << "edge " << edge;
            EXPECT_EQ(RawOf(byRestriction)[edge], open[edge]) << "edge " << edge;
        }
    }
}

TEST(IRstr, UpdateLLKeepsNoGapForEqualRelations)
{
    const tagRect16 b{100, 200, 149, 299};
    IRstr eq = FromRaw(Open());
    eq.UpdateLL(b, LL_EQ, 5);
    EXPECT_EQ(RawOf(eq)[Llo], 100);
    EXPECT_EQ(RawOf(eq)[Lhi], 100);

    IRstr gr = FromRaw(Open());
    gr.UpdateLL(b, LL_GR, 5);
    EXPECT_EQ(RawOf(gr)[Llo], 105);

    IRstr le = FromRaw(Open());
    le.UpdateLL(b, LR_LE, 5);
    EXPECT_EQ(RawOf(le)[Lhi], 149);
}

// Both copies are taken before the update, so a restriction may be updated
// from itself: L.lo rises to its own R.lo.
TEST(IRstr, UpdateFromItself)
{
    Raw raw = Open();
    raw[Llo] = 0, raw[Lhi] = 50, raw[Rlo] = 20, raw[Rhi] = 80;
    IRstr r = FromRaw(raw);
    r.Update(r, LR_GR);
    EXPECT_EQ(RawOf(r)[Llo], 20);
    EXPECT_EQ(RawOf(r)[Rlo], 20);
}

TEST(IRstr, Squeeze)
{
    Raw raw = Open();
    raw[Llo] = 0, raw[Lhi] = 20, raw[Rlo] = 50, raw[Rhi] = 99;
    raw[Tlo] = 0, raw[Thi] = 20, raw[Blo] = 50, raw[Bhi] = 99;
    IRstr r = FromRaw(raw);
    r.SqueezeWidth(40);
    Raw expected = raw;
    expected[Llo] = 10, expected[Rhi] = 60; // edges at most 40 apart
    expected[Xlo] = 30, expected[Xhi] = 40;
    expected[Wlo] = 31, expected[Whi] = 40;
    // The height's centre and size ranges tighten too.
    expected[Ylo] = 25, expected[Yhi] = 59, expected[Hlo] = 31, expected[Hhi] = 100;
    EXPECT_EQ(RawOf(r), expected);

    r.SqueezeHeight(40);
    expected[Tlo] = 10, expected[Bhi] = 60;
    expected[Ylo] = 30, expected[Yhi] = 40, expected[Hlo] = 31, expected[Hhi] = 40;
    EXPECT_EQ(RawOf(r), expected);
}

TEST(IRstr, InvertedAndEmptyRectangles)
{
    struct Case {
        tagRect16 r;
        int lr, tb, check;
    };
    const Case cases[] = {
        {{5, 5, 5, 5}, 1, 1, 1},     // one pixel
        {{10, 10, 9, 20}, 0, 1, 0},  // empty: no column
        {{10, 10, 20, 9}, 1, 0, 0},  // empty: no row
        {{10, 10, 5, 2}, 0, 0, 0},   // inverted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom);
        const IRstr r(c.r);
        EXPECT_EQ(r.LRGood(), c.lr);
        EXPECT_EQ(r.TBGood(), c.tb);
        EXPECT_EQ(r.Check(c.r), c.check);
    }
}

// At the ends of the 16-bit range a bound stops at the end instead of
// wrapping round, and int arguments at their extremes do not overflow.
TEST(IRstr, SixteenBitExtremes)
{
    const tagRect16 all{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};
    IRstr r(all);
    EXPECT_EQ(RawOf(r)[Whi], INT16_MAX); // 65536 wide
    EXPECT_EQ(r.Check(all), 1);

    // Widening the whole range leaves it whole, not empty.
    r.Set(r, IRstrDelta(tagRect16{4, 4, 4, 4}, tagPoint16{4, 4}));
    EXPECT_EQ(RawOf(r)[Llo], INT16_MIN);
    EXPECT_EQ(RawOf(r)[Lhi], INT16_MAX);
    EXPECT_EQ(r.Good(), 1);
    EXPECT_EQ(r.Check(all), 1);

    // A rectangle wider than 32767 passes the restriction made from it.
    const tagRect16 wide{-20000, 0, 19999, 0};
    EXPECT_EQ(IRstr(wide).Check(wide), 1);

    // A raise past the top stops at the top.
    IRstr raised = FromRaw(Open());
    raised.UpdateLL(tagRect16{INT16_MAX, 0, INT16_MAX, 0}, LL_GR, 5);
    EXPECT_EQ(RawOf(raised)[Llo], INT16_MAX);
    IRstr lowered = FromRaw(Open());
    lowered.UpdateLL(tagRect16{INT16_MIN, 0, INT16_MIN, 0}, LL_LE, INT_MAX);
    EXPECT_EQ(RawOf(lowered)[Lhi], INT16_MIN);
    // A gap of INT_MIN makes LL_GR ask for nothing; LR_LE and the equal RR
    // take no gap at all.
    IRstr gapless = FromRaw(Open());
    gapless.UpdateLL(tagRect16{0, 0, 0, 0}, LL_GR | LR_LE | RR_EQ, INT_MIN);
    EXPECT_EQ(RawOf(gapless)[Llo], -1000);
    EXPECT_EQ(RawOf(gapless)[Lhi], 0);
    EXPECT_EQ(RawOf(gapless)[Rlo], 0);
    EXPECT_EQ(RawOf(gapless)[Rhi], 0);

    const IRstr box(kBox);
    EXPECT_EQ(box.Check(kBox, INT_MAX), 1);
    EXPECT_EQ(box.Check(kBox, INT_MIN), 0);
    EXPECT_EQ(box.Good(INT_MAX), 1);
    EXPECT_EQ(box.Good(INT_MIN), 0);

    IRstr squeezed(kBox);
    squeezed.SqueezeWidth(INT_MAX);
    squeezed.SqueezeHeight(INT_MAX);
    EXPECT_EQ(RawOf(squeezed), RawOf(box));
    squeezed.SqueezeWidth(INT_MIN);
    EXPECT_EQ(RawOf(squeezed)[Whi], INT16_MIN);
    EXPECT_EQ(RawOf(squeezed)[Llo], INT16_MAX);
    EXPECT_EQ(RawOf(squeezed)[Rhi], INT16_MIN);
    EXPECT_EQ(squeezed.LRGood(), 0);
}

} // namespace
