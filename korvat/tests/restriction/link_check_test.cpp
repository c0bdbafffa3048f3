#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <baslo/baslo.h>
#include <korvat/restriction/link_check.h>

#include "restriction/link_mask_of.h"

namespace {

// Collects the expressions of assertion reports while it lives.
class AssertionCatcher {
public:
    AssertionCatcher() { basloSetReportHandler(&OnReport, this); }
    ~AssertionCatcher() { basloSetReportHandler(nullptr, nullptr); }
    AssertionCatcher(const AssertionCatcher&) = delete;
    AssertionCatcher& operator=(const AssertionCatcher&) = delete;

    std::vector<std::string> expressions;

private:
    static int OnReport(const BasloReport* report, void* context)
    {
        if (report->kind == BASLO_REPORT_ASSERT)
            static_cast<AssertionCatcher*>(context)->expressions.push_back(report->text);
        return report->defaultAnswer;
    }
};

IRstrDelta Tol(int16_t edge, int16_t centre, int16_t size)
{
    return IRstrDelta(tagRect16{edge, edge, edge, edge}, tagPoint16{centre, centre}, tagPoint16{size, size});
}

IRstrDelta Uniform(int16_t t)
{
    return Tol(t, t, t);
}

// Tolerances for one edge or point member only, to show which side's which
// tolerance a relation takes.
IRstrDelta Only(tagRect16 edge, tagPoint16 centre = {0, 0}, tagPoint16 size = {0, 0})
{
    return IRstrDelta(edge, centre, size);
}

using Check = uint32_t (*)(const tagRect16&, const tagRect16&, const IRstrDelta&, const IRstrDelta&, uint32_t);

struct Case {
    const char* what;
    uint32_t asked;
    tagRect16 a, b;
    IRstrDelta da, db;
    uint32_t failed;
};

void RunCases(Check check, const std::vector<Case>& cases)
{
    AssertionCatcher catcher;
    for (const Case& c : cases)
        EXPECT_EQ(check(c.a, c.b, c.da, c.db, c.asked), c.failed) << c.what;
    EXPECT_TRUE(catcher.expressions.empty());
}

TEST(LinkCheck, SoftLetsTolerancesAddUp)
{
    const tagRect16 a{10, 10, 20, 20};
    RunCases(KorvatCheckLinkSoft, {
        {"LL_GR within 3 + 3", LL_GR, a, {16, 0, 30, 30}, Uniform(3), Uniform(3), 0},
        {"LL_GR one past", LL_GR, a, {17, 0, 30, 30}, Uniform(3), Uniform(3), LL_GR},
        {"LL_LE within", LL_LE, a, {4, 0, 30, 30}, Uniform(3), Uniform(3), 0},
        {"LL_LE one past", LL_LE, a, {3, 0, 30, 30}, Uniform(3), Uniform(3), LL_LE},
        {"LL_EQ within", LL_EQ, a, {16, 0, 30, 30}, Uniform(3), Uniform(3), 0},
        {"LL_EQ above", LL_EQ, a, {3, 0, 30, 30}, Uniform(3), Uniform(3), LL_LE},
        {"LL_EQ below", LL_EQ, a, {17, 0, 30, 30}, Uniform(3), Uniform(3), LL_GR},
        {"LL_EQ, tolerances that cancel", LL_EQ, a, {10, 0, 30, 30}, Uniform(5), Uniform(-5), 0},
        // A's left and B's right take A's left and B's right tolerances.
        {"LR_GR within", LR_GR, a, {0, 0, 16, 30}, Only({3, 0, 0, 0}), Only({0, 0, 3, 0}), 0},
        {"LR_GR past", LR_GR, a, {0, 0, 17, 30}, Only({3, 0, 0, 0}), Only({0, 0, 3, 0}), LR_GR},
        {"RL_LE within", RL_LE, a, {14, 0, 30, 30}, Only({0, 0, 3, 0}), Only({3, 0, 0, 0}), 0},
        {"RL_LE past", RL_LE, a, {13, 0, 30, 30}, Only({0, 0, 3, 0}), Only({3, 0, 0, 0}), RL_LE},
        {"TB_GR within", TB_GR, a, {0, 0, 30, 16}, Only({0, 3, 0, 0}), Only({0, 0, 0, 3}), 0},
        {"TB_GR past", TB_GR, a, {0, 0, 30, 17}, Only({0, 3, 0, 0}), Only({0, 0, 0, 3}), TB_GR},
        {"BT_LE past", BT_LE, a, {0, 13, 30, 30}, Only({0, 0, 0, 3}), Only({0, 3, 0, 0}), BT_LE},
        {"BB_GR past", BB_GR, a, {0, 0, 30, 27}, Only({0, 0, 0, 3}), Only({0, 0, 0, 3}), BB_GR},
        // Centres (15, 15) against (19, 15) and (20, 15), tolerances 2 + 2.
        {"XX_GR within", XX_GR, a, {14, 10, 24, 20}, Only({}, {2, 0}), Only({}, {2, 0}), 0},
        {"XX_GR past", XX_GR, a, {15, 10, 25, 20}, Only({}, {2, 0}), Only({}, {2, 0}), XX_GR},
        {"YY_LE within", YY_LE, a, {10, 6, 20, 16}, Only({}, {0, 2}), Only({}, {0, 2}), 0},
        {"YY_LE past", YY_LE, a, {10, 5, 20, 15}, Only({}, {0, 2}), Only({}, {0, 2}), YY_LE},
        // Widths 11 against 15 and 16, heights likewise; x is width, y height.
        {"WW_GR within", WW_GR, a, {0, 0, 14, 10}, Only({}, {}, {2, 0}), Only({}, {}, {2, 0}), 0},
        {"WW_GR past", WW_GR, a, {0, 0, 15, 10}, Only({}, {}, {2, 0}), Only({}, {}, {2, 0}), WW_GR},
        {"HH_GR past", HH_GR, a, {0, 0, 10, 15}, Only({}, {}, {0, 2}), Only({}, {}, {0, 2}), HH_GR},
        {"HH_LE past", HH_LE, a, {0, 0, 10, 5}, Only({}, {}, {0, 2}), Only({}, {}, {0, 2}), HH_LE},
    });
}

TEST(LinkCheck, StrictAllowsTheSmallerToleranceOnly)
{
    // Left edges 10 against b; the other relations are not asked.
    auto left = [](int16_t l) { return tagRect16{l, 0, static_cast<int16_t>(l + 30), 30}; };
    const tagRect16 a = left(10);
    RunCases(KorvatCheckLinkStrict, {
        {"LL_EQ: 4 > min(5, 3), a < b", LL_EQ, a, left(14), Uniform(5), Uniform(3), LL_GR},
        {"LL_EQ: a > b", LL_EQ, left(14), a, Uniform(5), Uniform(3), LL_LE},
        {"LL_EQ within 3", LL_EQ, a, left(13), Uniform(5), Uniform(3), 0},
        {"LL_EQ, negative tolerance, equal", LL_EQ, a, a, Uniform(-1), Uniform(-1), 0},
        {"LL_GR alone demands a margin", LL_GR, a, a, Uniform(3), Uniform(5), LL_GR},
        {"LL_GR alone, no tolerance", LL_GR, a, a, Uniform(0), Uniform(0), 0},
        {"LL_GR alone, margin met", LL_GR, left(13), a, Uniform(3), Uniform(3), 0},
        {"LL_LE alone demands a margin", LL_LE, a, a, Uniform(3), Uniform(3), LL_LE},
        {"LL_LE alone, margin met", LL_LE, left(7), a, Uniform(3), Uniform(3), 0},
        // A's left against B's right 10.
        {"LR_LE accepts overlap up to t", LR_LE, {12, 0, 40, 30}, {0, 0, 10, 30}, Uniform(3), Uniform(3), 0},
        {"LR_LE past the overlap", LR_LE, {14, 0, 40, 30}, {0, 0, 10, 30}, Uniform(3), Uniform(3), LR_LE},
        {"LR_GR demands a margin", LR_GR, {12, 0, 40, 30}, {0, 0, 10, 30}, Uniform(3), Uniform(3), LR_GR},
        {"LR_GR margin met", LR_GR, {13, 0, 40, 30}, {0, 0, 10, 30}, Uniform(3), Uniform(3), 0},
        // A's right against B's left 10.
        {"RL_GR accepts overlap up to t", RL_GR, {0, 0, 8, 30}, {10, 0, 40, 30}, Uniform(3), Uniform(3), 0},
        {"RL_GR past the overlap", RL_GR, {0, 0, 6, 30}, {10, 0, 40, 30}, Uniform(3), Uniform(3), RL_GR},
        {"RL_LE accepts overlap up to t", RL_LE, {0, 0, 13, 30}, {10, 0, 40, 30}, Uniform(3), Uniform(3), 0},
        {"RL_LE past the overlap", RL_LE, {0, 0, 14, 30}, {10, 0, 40, 30}, Uniform(3), Uniform(3), RL_LE},
        // The same for top and bottom.
        {"TB_LE past the overlap", TB_LE, {0, 14, 30, 40}, {0, 0, 30, 10}, Uniform(3), Uniform(3), TB_LE},
        {"TB_GR demands a margin", TB_GR, {0, 12, 30, 40}, {0, 0, 30, 10}, Uniform(3), Uniform(3), TB_GR},
        {"BT_GR accepts overlap", BT_GR, {0, 0, 30, 8}, {0, 10, 30, 40}, Uniform(3), Uniform(3), 0},
        {"BT_LE past the overlap", BT_LE, {0, 0, 30, 14}, {0, 10, 30, 40}, Uniform(3), Uniform(3), BT_LE},
        // Centres and sizes take their own tolerances, not the edges'.
        {"XX_EQ: centres 4 apart", XX_EQ, {0, 0, 10, 10}, {4, 0, 14, 10}, Tol(9, 2, 9), Tol(9, 2, 9), XX_GR},
        {"WW_GR alone, equal widths", WW_GR, {0, 0, 10, 10}, {5, 5, 15, 15}, Tol(9, 9, 2), Tol(9, 9, 2), WW_GR},
        {"WW_GR alone, margin met", WW_GR, {0, 0, 10, 10}, {5, 5, 13, 15}, Tol(9, 9, 2), Tol(9, 9, 2), 0},
        {"HH_EQ within 2", HH_EQ, {0, 0, 10, 10}, {0, 0, 10, 12}, Tol(0, 0, 2), Tol(0, 0, 2), 0},
    });
}

// The mask of an atom with itself, as the links table keeps it for every
// atom: like quantities equal, and each edge no further than the opposite one.
TEST(LinkCheck, SelfMask)
{
    AssertionCatcher catcher;
    const tagRect16 box{0, 0, 9, 9};
    const IRstrDelta none = Uniform(0);
    EXPECT_EQ(KorvatCheckLinkSoft(box, box, none, none, LINK_ASK_ALL), LR_GR | RL_LE | TB_GR | BT_LE);
    EXPECT_EQ(~KorvatCheckLinkSoft(box, box, none, none, LINK_ASK_ALL) & LINK_RELATIONS, 0x0FDD0FDDu);
    EXPECT_EQ(LINK_SELF, 0x0FDD0FDDu);

    // The automatic links' tolerance of 4, both checks, rectangles over 8 wide.
    const IRstrDelta four(tagRect16{4, 4, 4, 4}, tagPoint16{4, 4});
    const tagRect16 rects[] = {{0, 0, 9, 9}, {100, 50, 400, 70}, {-500, -300, -20, -10}, {32700, -32768, 32767, -32700}};
    for (const tagRect16& r : rects) {
        for (auto check : {korvat::LinkCheck::Soft, korvat::LinkCheck::Strict}) {
            const uint32_t mask = korvat::LinkMaskOf(r, r, four, four, check);
            EXPECT_EQ(mask, LINK_SELF | 0xF000F000u) << r.left << "," << r.top;
            EXPECT_EQ(mask & LINK_RELATIONS, LINK_SELF);
        }
    }
    EXPECT_TRUE(catcher.expressions.empty());
}

// Rectangles and tolerances for the sweeps, the 16-bit extremes included.
const std::vector<tagRect16>& SweepRects()
{
    static const std::vector<tagRect16> rects{
        {0, 0, 9, 9},       {5, 3, 30, 12},          {-20, -20, -10, 40}, {10, 10, 9, 9}, {10, 10, 5, 2},
        {INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX}, {INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN},
        {INT16_MAX, INT16_MIN, INT16_MAX, INT16_MIN},
    };
    return rects;
}

const std::vector<IRstrDelta>& SweepTolerances()
{
    static const std::vector<IRstrDelta> tolerances{
        Uniform(0), Uniform(4), Uniform(-3), Tol(1, 2, 3), Uniform(INT16_MIN), Uniform(INT16_MAX),
    };
    return tolerances;
}

std::vector<uint32_t> SweepMasks()
{
    std::vector<uint32_t> masks{0, LINK_ASK_ALL, 0xF000F000, LINK_RELATIONS, LINK_GROUP_LR, LINK_GROUP_TB,
                                LINK_GROUP_XY, LINK_GROUP_HW, LINK_SELF};
    for (int bit = 0; bit < 32; ++bit)
        masks.push_back(uint32_t{1} << bit);
    return masks;
}

inline constexpr uint32_t kEqualBits[] = {LL_EQ, LR_EQ, RL_EQ, RR_EQ, TT_EQ, TB_EQ,
                                          BT_EQ, BB_EQ, XX_EQ, YY_EQ, HH_EQ, WW_EQ};

// Asked bits only, relation bits only; the soft check judges every bit on its
// own and the strict one every relation on its own, so asking fewer never
// changes the answer for the rest.
TEST(LinkCheck, ReturnsOnlyAskedRelationBits)
{
    AssertionCatcher catcher;
    const std::vector<uint32_t> masks = SweepMasks();
    for (const tagRect16& a : SweepRects())
        for (const tagRect16& b : SweepRects())
            for (const IRstrDelta& da : SweepTolerances())
                for (const IRstrDelta& db : SweepTolerances()) {
                    const uint32_t softAll = KorvatCheckLinkSoft(a, b, da, db, LINK_ASK_ALL);
                    const uint32_t strictAll = KorvatCheckLinkStrict(a, b, da, db, LINK_ASK_ALL);
                    ASSERT_EQ(softAll & ~LINK_RELATIONS, 0u);
                    ASSERT_EQ(strictAll & ~LINK_RELATIONS, 0u);
                    for (uint32_t mask : masks) {
                        ASSERT_EQ(KorvatCheckLinkSoft(a, b, da, db, mask), softAll & mask);
                        const uint32_t strict = KorvatCheckLinkStrict(a, b, da, db, mask);
                        ASSERT_EQ(strict & ~mask, 0u);
                        // Whole relations asked: the same answer as asking all.
                        uint32_t whole = 0;
                        for (uint32_t eq : kEqualBits)
                            whole |= (mask & eq) == eq ? eq : 0;
                        ASSERT_EQ(strict & whole, strictAll & whole);
                    }
                }
    EXPECT_TRUE(catcher.expressions.empty());
}

// The mask of B against A is that of A against B with its halves exchanged:
// what the two n x n tables rely on.
TEST(LinkCheck, MirroredPairGivesSwappedHalves)
{
    for (const tagRect16& a : SweepRects())
        for (const tagRect16& b : SweepRects())
            for (const IRstrDelta& da : SweepTolerances())
                for (const IRstrDelta& db : SweepTolerances())
                    for (auto check : {korvat::LinkCheck::Soft, korvat::LinkCheck::Strict}) {
                        const uint32_t ab = korvat::LinkMaskOf(a, b, da, db, check);
                        const uint32_t ba = korvat::LinkMaskOf(b, a, db, da, check);
                        ASSERT_EQ(ab, LinkMaskMirror(ba));
                        ASSERT_EQ(ab & 0xF000F000u, 0xF000F000u);
                    }
}

TEST(LinkPrint, NamesInOrder)
{
    struct Case {
        uint32_t mask;
        const char* text;
    };
    const Case cases[] = {
        {0x0FDD0FDD, " LL_EQ LR_LE RL_GR RR_EQ TT_EQ TB_LE BT_GR BB_EQ XX_EQ YY_EQ HH_EQ WW_EQ "},
        {0, " "},
        {0xF000F000, " "},
        {LINK_ASK_ALL, " LL_EQ LR_EQ RL_EQ RR_EQ TT_EQ TB_EQ BT_EQ BB_EQ XX_EQ YY_EQ HH_EQ WW_EQ "},
        {LR_GR | RL_LE, " LR_GR RL_LE "},
        {WW_LE | LL_GR | HH_GR, " LL_GR HH_GR WW_LE "},
        {BT_LE | TB_GR | YY_EQ, " TB_GR BT_LE YY_EQ "},
    };
    for (const auto& c : cases) {
        // Exactly the room promised, on the heap so that an overrun is caught.
        std::vector<char> buf(KORVAT_LINK_TEXT_SIZE, 'x');
        EXPECT_EQ(KorvatPrintLink(c.mask, buf.data()), buf.data());
        EXPECT_STREQ(buf.data(), c.text) << std::hex << c.mask;
    }
}

TEST(LinkPrint, NullBufferIsReported)
{
    AssertionCatcher catcher;
    EXPECT_EQ(KorvatPrintLink(LINK_SELF, nullptr), nullptr);
    EXPECT_EQ(catcher.expressions, std::vector<std::string>{"buf"});
}

} // namespace
