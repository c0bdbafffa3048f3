// Atom handles and the two link tables.

#include <climits>
#include <random>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <korvat/restriction/link_mask.h>

#include <engine_testing/report_recorder.h>
#include "form_building.h"
#include "form_container.h"

namespace {

using hh_testing::ReportRecorder;
using korvat::FormContainer;
using korvat_testing::Add;
using korvat_testing::Copy;
using korvat_testing::IdOf;
using korvat_testing::MakeLink;

// Relations the automatic path always sets: bits that carry none.
constexpr uint32_t kNoRelationBits = 0xF000F000;

TEST(AtomHandles, NumberedInSectionOrderDeletedOnesToo)
{
    FormContainer form;
    Add<tagKorvatPict>(form, "P");
    Add<tagKorvatLabel>(form, "A");
    Add<tagKorvatLine>(form, "L1");
    Add<tagKorvatLine>(form, "L2");
    form.DeleteAtom(form.FindAtom("L2"));
    ASSERT_TRUE(form.ArrangeAtoms());
    EXPECT_TRUE(form.IsModified());
    ASSERT_EQ(form.GetHandlesCount(), 4);

    const std::vector<std::string> order{"L1", "L2", "A", "P"};
    for (int h = 1; h <= 4; ++h) {
        EXPECT_EQ(IdOf(form.GetAtomByHandle(h)), order[static_cast<std::size_t>(h - 1)]);
        EXPECT_EQ(Copy(form.FindAtom(order[static_cast<std::size_t>(h - 1)].c_str())->__hnd), static_cast<uint32_t>(h));
    }
    const tagKorvatHAtom entry = form.Handles().GetData()[2];
    EXPECT_EQ(entry.tp, FT_LABEL);
    EXPECT_EQ(entry.index, 0u);
}

TEST(AtomHandles, LookupsOutsideTheTableAreRefused)
{
    ReportRecorder reports;
    FormContainer form;
    Add<tagKorvatLine>(form, "L1");
    Add<tagKorvatLine>(form, "L2");
    Add<tagKorvatMark>(form, "M");
    ASSERT_TRUE(form.ArrangeAtoms());
    for (int h : {0, -1, 4, INT_MAX, INT_MIN})
        EXPECT_EQ(form.GetAtomByHandle(h), nullptr) << h;
    EXPECT_EQ(reports.assertions.size(), 5u);

    // Stripped without rebuilding: entry 2 names a line that is gone.
    form.DeleteAtom(form.FindAtom("L1"));
    form.StripDeleted();
    reports.clear();
    EXPECT_EQ(form.GetAtomByHandle(2), nullptr);
    EXPECT_EQ(IdOf(form.GetAtomByHandle(1)), "L2") << "found, though it carries handle 2";
    EXPECT_EQ(reports.expressions(), (std::vector<std::string>{"pa != nullptr", "pa->__hnd == hnd"}));

    // A table as a file might hold it: a position beyond the section.
    form.Handles().GetData()[2].index = 0xFFFFFFFF;
    EXPECT_EQ(form.GetAtomByHandle(3), nullptr);
}

TEST(LinkTables, AutomaticLinksMeasureEveryPair)
{
    FormContainer form;
    // Two lines six pixels apart and a label over the first line's place.
    Add<tagKorvatLine>(form, "L1", {0, 0, 100, 2});
    Add<tagKorvatLine>(form, "L2", {0, 6, 100, 8});
    Add<tagKorvatLabel>(form, "A", {0, 6, 100, 8});
    ASSERT_TRUE(form.ArrangeAtoms());
    ASSERT_TRUE(form.BuildLinks());
    EXPECT_EQ(form.TransMasks().GetCurCnt(), 9);
    EXPECT_EQ(form.BaseMasks().GetCurCnt(), 0) << "the automatic path leaves the base table alone";

    for (int a = 1; a <= 3; ++a) {
        EXPECT_EQ(form.GetLMaskTrans(a, a), LINK_SELF);
        for (int b = 1; b <= 3; ++b) {
            if (a == b)
                continue;
            const uint32_t mask = form.GetLMaskTrans(a, b);
            EXPECT_EQ(mask & kNoRelationBits, kNoRelationBits) << a << "-" << b;
            EXPECT_EQ(form.GetLMaskTrans(b, a), LinkMaskMirror(mask)) << a << "-" << b;
        }
    }
    // Two lines take the strict check: six pixels are more than the smaller
    // tolerance, 4, so L1 lies above L2.
    EXPECT_EQ(form.GetLMaskTrans(1, 2) & TT_EQ, TT_LE);
    EXPECT_EQ(form.GetLMaskTrans(1, 2) & (LL_EQ | RR_EQ | WW_EQ | HH_EQ), LL_EQ | RR_EQ | WW_EQ | HH_EQ);
    // A line and a label take the soft check: the tolerances add up to 8.
    EXPECT_EQ(form.GetLMaskTrans(1, 3) & TT_EQ, TT_EQ);
    EXPECT_EQ(form.GetLMaskTrans(1, 3) & (BB_EQ | YY_EQ), BB_EQ | YY_EQ);
}

TEST(LinkTables, IdenticalAtomsStandAsAnAtomWithItself)
{
    FormContainer form;
    Add<tagKorvatText>(form, "F", {0, 0, 9, 9});
    Add<tagKorvatMark>(form, "M", {0, 0, 9, 9});
    Add<tagKorvatPict>(form, "P", {0, 0, 8, 8});
    Add<tagKorvatPict>(form, "Q", {0, 0, 8, 8});
    ASSERT_TRUE(form.ArrangeAtoms());
    ASSERT_TRUE(form.BuildLinks());
    EXPECT_EQ(form.GetLMaskTrans(1, 2), LINK_SELF | kNoRelationBits);
    EXPECT_EQ(form.GetLMaskTrans(3, 3), LINK_SELF);
    // Nine wide: each left edge lies within 4 + 4 of the other's right edge,
    // so left-of-right holds both ways.
    EXPECT_EQ(form.GetLMaskTrans(3, 4) & (LR_EQ | RL_EQ | TB_EQ | BT_EQ), LR_EQ | RL_EQ | TB_EQ | BT_EQ);
    EXPECT_EQ(form.GetLMaskTrans(2, 3) & (LR_EQ | RL_EQ), LR_EQ | RL_GR) << "ten wide against nine";
}

TEST(LinkTables, RecordsChainExceptLeftOfRightAndTopOfBottom)
{
    FormContainer form;
    for (const char* id : {"A", "B", "C", "D", "E"})
        Add<tagKorvatLabel>(form, id);
    const tagKorvatLink links[] = {
        MakeLink("K1", "A", "B", LL_LE | TT_EQ),
        MakeLink("K2", "B", "C", LL_LE | TT_LE),
        MakeLink("K3", "C", "D", LR_LE | TB_LE),
        MakeLink("K4", "D", "E", LR_LE | TB_LE),
    };
    for (const tagKorvatLink& link : links)
        ASSERT_TRUE(form.AddLink(&link));
    ASSERT_TRUE(form.ArrangeAtoms());
    ASSERT_TRUE(form.BuildLinks());

    EXPECT_EQ(form.GetLMaskTrans(1, 3), LL_LE | TT_LE) << "A-C through B";
    EXPECT_EQ(form.GetLMaskTrans(3, 1), LL_GR | TT_GR);
    EXPECT_EQ(form.GetLMaskTrans(1, 4), 0u) << "C-D shares nothing that chains with A-C";
    EXPECT_EQ(form.GetLMaskTrans(3, 5), 0u) << "LR_LE and TB_LE do not chain";
    EXPECT_EQ(form.GetLMaskTrans(3, 4), LR_LE | TB_LE) << "but stay where they were given";

    // The base table holds the records as given.
    EXPECT_EQ(form.GetLMaskBase(1, 2), LL_LE | TT_EQ);
    EXPECT_EQ(form.GetLMaskBase(1, 3), 0u);
    EXPECT_EQ(form.GetLMaskBase(2, 2), LINK_SELF);
}

TEST(LinkTables, ClosureFollowsLongChainsBothWays)
{
    FormContainer form;
    const int n = 70; // more columns than one block of the closure holds
    for (int i = 0; i < n; ++i)
        Add<tagKorvatLine>(form, "L" + std::to_string(i));
    // Given out of order, so that a closure that looked at each pair once
    // would miss links.
    for (int i = n - 2; i >= 0; i -= 2) {
        const tagKorvatLink link = MakeLink(("K" + std::to_string(i)).c_str(), ("L" + std::to_string(i)).c_str(),
                                            ("L" + std::to_string(i + 1)).c_str(), BB_LE | XX_EQ);
        ASSERT_TRUE(form.AddLink(&link));
    }
    for (int i = 1; i < n - 1; i += 2) {
        const tagKorvatLink link = MakeLink(("K" + std::to_string(i)).c_str(), ("L" + std::to_string(i)).c_str(),
                                            ("L" + std::to_string(i + 1)).c_str(), BB_LE | XX_EQ);
        ASSERT_TRUE(form.AddLink(&link));
    }
    ASSERT_TRUE(form.ArrangeAtoms());
    ASSERT_TRUE(form.BuildLinks());
    for (int a = 1; a <= n; ++a) {
        for (int b = a + 1; b <= n; ++b) {
            EXPECT_EQ(form.GetLMaskTrans(a, b), BB_LE | XX_EQ) << a << "-" << b;
            EXPECT_EQ(form.GetLMaskTrans(b, a), BB_GR | XX_EQ) << a << "-" << b;
        }
    }
}

// The closure as plainly as it can be written: through each intermediate i
// in order, for every j and k other than i.
std::vector<uint16_t> PlainClosure(std::vector<uint16_t> t, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t k = 0; k < n; ++k) {
                const uint16_t a = t[j * n + i] & 0xFFBB;
                const uint16_t b = t[i * n + k] & 0xFFBB;
                if (j != i && k != i && a && b)
                    t[j * n + k] = static_cast<uint16_t>(t[j * n + k] | (a & b));
            }
    return t;
}

TEST(LinkTables, ClosureOfRandomRecordsMatchesThePlainOne)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        FormContainer form;
        const int n = 90;
        for (int i = 0; i < n; ++i)
            Add<tagKorvatMark>(form, "M" + std::to_string(i));
        for (int l = 0; l < 150; ++l) {
            const int a = static_cast<int>(random() % n);
            const int b = static_cast<int>(random() % n); // now and then an atom with itself
            const uint32_t mask = random() & random() & LINK_RELATIONS;
            const tagKorvatLink link = MakeLink(("K" + std::to_string(l)).c_str(), ("M" + std::to_string(a)).c_str(),
                                                ("M" + std::to_string(b)).c_str(), mask);
            ASSERT_TRUE(form.AddLink(&link));
        }
        ASSERT_TRUE(form.ArrangeAtoms());
        ASSERT_TRUE(form.BuildLinks());
        // The base table holds the records as given: the closure's start.
        const uint16_t* base = form.BaseMasks().GetData();
        const std::vector<uint16_t> expected = PlainClosure(std::vector<uint16_t>(base, base + n * n), n);
        const uint16_t* trans = form.TransMasks().GetData();
        EXPECT_EQ(std::vector<uint16_t>(trans, trans + n * n), expected) << "seed " << seed;
    }
}

TEST(LinkTables, AFormAskingForAutomaticLinksIgnoresItsRecords)
{
    FormContainer form;
    Add<tagKorvatLine>(form, "A", {0, 0, 50, 2});
    Add<tagKorvatLine>(form, "B", {0, 100, 50, 102});
    const tagKorvatLink link = MakeLink("K", "A", "B", WW_GR);
    ASSERT_TRUE(form.AddLink(&link));
    // A base table as read from a file.
    ASSERT_TRUE(form.BaseMasks().Create(4, 4));
    form.BaseMasks().GetData()[1] = 0x1234;
    form.Info()->form.st |= FS_FORM_AUTOLINKS;

    ASSERT_TRUE(form.ArrangeAtoms());
    ASSERT_TRUE(form.BuildLinks());
    EXPECT_EQ(form.GetLMaskTrans(1, 2) & TT_EQ, TT_LE) << "measured";
    EXPECT_EQ(form.GetLMaskTrans(1, 2) & WW_EQ, WW_EQ) << "not the record's WW_GR alone";
    EXPECT_EQ(form.GetLMaskBase(1, 2), 0x12340000u) << "the base table as it was";
}

TEST(LinkTables, BrokenRecordsAndStaleHandlesAreReportedAndSkipped)
{
    ReportRecorder reports;
    FormContainer form;
    Add<tagKorvatLabel>(form, "A");
    Add<tagKorvatLabel>(form, "B");
    const tagKorvatLink good = MakeLink("K1", "A", "B", HH_EQ);
    ASSERT_TRUE(form.AddLink(&good));
    // As a file might hold them: a link to an atom that is not there.
    tagKorvatLink ghost = MakeLink("K2", "A", "Nobody", WW_EQ);
    ASSERT_TRUE(form.Section<tagKorvatLink>().Push(&ghost));

    ASSERT_TRUE(form.ArrangeAtoms());
    Add<tagKorvatLabel>(form, "Late"); // after numbering: its handle is 0
    const tagKorvatLink late = MakeLink("K3", "A", "Late", WW_EQ);
    ASSERT_TRUE(form.AddLink(&late));
    form.FindAtom("B")->__hnd = 99; // a handle beyond the table

    ASSERT_TRUE(form.BuildLinks());
    EXPECT_EQ(reports.expressions(),
              (std::vector<std::string>{"atom_cnt == GetAtomsTotalCount()", "hnd_b<=atom_cnt", "atom_b", "hnd_b",
                                        "atom_cnt == GetAtomsTotalCount()", "hnd_b<=atom_cnt", "atom_b", "hnd_b"}));
    EXPECT_EQ(form.GetLMaskTrans(1, 2), 0u);
    reports.clear();
    EXPECT_EQ(form.GetLMaskTrans(1, 3), 0u) << "handle 3 is outside the table of 2";
    EXPECT_EQ(form.GetLMaskBase(0, 1), 0u);
    EXPECT_EQ(reports.expressions(), (std::vector<std::string>{"hnd2 > 0 && hnd2 <= n", "hnd1"}));
}

TEST(LinkTables, QueriesOnTablesOfAnotherSizeGiveNothing)
{
    FormContainer form;
    Add<tagKorvatLabel>(form, "A");
    Add<tagKorvatLabel>(form, "B");
    ASSERT_TRUE(form.ArrangeAtoms());
    // Tables read from a file that was built for three atoms.
    ASSERT_TRUE(form.TransMasks().Create(9, 9));
    form.TransMasks().Fill(0xFF);
    EXPECT_EQ(form.GetLMaskTrans(1, 2), 0u);
    EXPECT_EQ(form.GetLMaskBase(1, 2), 0u);
    EXPECT_EQ(form.GetLMaskTrans(2, 2), LINK_SELF);
}

TEST(LinkTables, AFormTooLargeForItsTablesFailsCleanly)
{
    ReportRecorder reports;
    FormContainer form;
    // 32768 handles: 2^30 words of 2 bytes each would not fit a table.
    XStack<tagKorvatLine>& lines = form.Section<tagKorvatLine>();
    ASSERT_TRUE(lines.Create(32768, 32768));
    form.Totals()->lines = 32768;
    ASSERT_TRUE(form.ArrangeAtoms());
    EXPECT_EQ(form.GetHandlesCount(), 32768);
    EXPECT_EQ(form.BuildLinks(), 0);
    EXPECT_EQ(form.TransMasks().GetCurCnt(), 0);
    EXPECT_EQ(reports.console.back(), "Create autolinks: CreateTransLinksTbl() failed");
}

} // namespace
