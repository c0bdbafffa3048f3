// A form of 2,000 atoms through the passes that opening a form runs: strip
// the deleted atoms, number the rest, build the links, compute the line
// contexts; then saved and read back unchanged.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine_testing/large_form.h>
#include <engine_testing/scratch_dir.h>
#include <korvat/restriction/link_mask.h>

#include <engine_testing/report_recorder.h>
#include "form_building.h"
#include "form_container.h"

namespace {

using engine_testing::ScratchDir;
using hh_testing::ReportRecorder;
using korvat::FormContainer;
using korvat_testing::BuildLargeForm;
using korvat_testing::LargeAtomId;
using korvat_testing::LargeLinks;

constexpr int kAtoms = 2000;
constexpr int kDeleteEvery = 7;

int HandleOf(FormContainer& form, int atom)
{
    const tagKorvatAtom* a = form.FindAtom(LargeAtomId(atom).c_str());
    return a ? static_cast<int>(a->__hnd) : 0;
}

// Everything preprocessing writes, to compare a form with its reloaded copy.
void ExpectSameTables(FormContainer& a, FormContainer& b)
{
    ASSERT_EQ(a.GetHandlesCount(), b.GetHandlesCount());
    ASSERT_EQ(a.TransMasks().GetCurCnt(), b.TransMasks().GetCurCnt());
    ASSERT_EQ(a.BaseMasks().GetCurCnt(), b.BaseMasks().GetCurCnt());
    EXPECT_EQ(std::memcmp(a.Handles().GetData(), b.Handles().GetData(), 8u * a.GetHandlesCount()), 0);
    EXPECT_EQ(std::memcmp(a.TransMasks().GetData(), b.TransMasks().GetData(), 2u * a.TransMasks().GetCurCnt()), 0);
    EXPECT_EQ(std::memcmp(a.BaseMasks().GetData(), b.BaseMasks().GetData(), 2u * a.BaseMasks().GetCurCnt()), 0);
    ASSERT_EQ(a.Count<tagKorvatLine>(), b.Count<tagKorvatLine>());
    EXPECT_EQ(std::memcmp(a.Section<tagKorvatLine>().GetData(), b.Section<tagKorvatLine>().GetData(),
                          sizeof(tagKorvatLine) * a.Count<tagKorvatLine>()),
              0);
}

TEST(Preprocess, TwoThousandAtomsWithLinkRecords)
{
    ReportRecorder reports;
    FormContainer form;
    const auto linked = BuildLargeForm(form, kAtoms, LargeLinks::Rows, kDeleteEvery);
    ASSERT_EQ(form.GetAtomsTotalCount(), kAtoms);
    const int kept = kAtoms - (kAtoms + kDeleteEvery - 1 - kDeleteEvery / 2) / kDeleteEvery;
    ASSERT_EQ(form.GetLinksCount(), static_cast<int>(linked.size()));

    ASSERT_TRUE(korvat_testing::PreprocessForm(form));
    EXPECT_TRUE(reports.assertions.empty()) << reports.assertions.front().expression;
    EXPECT_EQ(form.GetAtomsTotalCount(), kept);
    ASSERT_EQ(form.GetHandlesCount(), kept);
    EXPECT_EQ(form.TransMasks().GetCurCnt(), kept * kept);
    EXPECT_EQ(form.BaseMasks().GetCurCnt(), kept * kept);
    for (int h = 1; h <= kept; ++h)
        ASSERT_EQ(korvat_testing::Copy(form.GetAtomByHandle(h)->__hnd), static_cast<uint32_t>(h));

    // Within a row every kept atom stands left of every later one, through
    // the chain of records; across rows nothing is known.
    for (int row = 0; row < kAtoms / 10; row += 37) {
        std::vector<int> handles;
        for (int i = row * 10; i < row * 10 + 10; ++i)
            if (!korvat_testing::LargeAtomDeleted(i, kDeleteEvery))
                handles.push_back(HandleOf(form, i));
        for (std::size_t a = 0; a < handles.size(); ++a) {
            for (std::size_t b = a + 1; b < handles.size(); ++b) {
                EXPECT_EQ(form.GetLMaskTrans(handles[a], handles[b]), korvat_testing::kLargeLinkMask);
                EXPECT_EQ(form.GetLMaskBase(handles[a], handles[b]),
                          b == a + 1 ? korvat_testing::kLargeLinkMask : 0u);
            }
        }
        int below = row * 10 + 10;
        while (korvat_testing::LargeAtomDeleted(below, kDeleteEvery))
            ++below;
        EXPECT_EQ(form.GetLMaskTrans(handles.front(), HandleOf(form, below)), 0u);
    }
    EXPECT_GT(korvat_testing::Copy(form.Totals()->hLinesLen), 0u);
    EXPECT_GT(korvat_testing::Copy(form.Totals()->vLinesLen), 0u);

    ScratchDir dir;
    const std::string path = dir.file("large.korvat");
    ASSERT_TRUE(form.SaveFile(path.c_str()));
    FormContainer back;
    ASSERT_TRUE(back.LoadFile(path.c_str()));
    ExpectSameTables(form, back);
}

TEST(Preprocess, TwoThousandAtomsWithMeasuredLinks)
{
    ReportRecorder reports;
    FormContainer form;
    BuildLargeForm(form, kAtoms, LargeLinks::None, kDeleteEvery);
    ASSERT_TRUE(korvat_testing::PreprocessForm(form));
    EXPECT_TRUE(reports.assertions.empty());
    const int n = form.GetHandlesCount();
    EXPECT_EQ(form.TransMasks().GetCurCnt(), n * n);
    for (int a = 1; a <= n; a += 97) {
        for (int b = 1; b <= n; b += 89) {
            const uint32_t mask = form.GetLMaskTrans(a, b);
            if (a != b) {
                EXPECT_EQ(mask & 0xF000F000, 0xF000F000u) << a << "-" << b;
            }
            EXPECT_EQ(form.GetLMaskTrans(b, a), LinkMaskMirror(mask)) << a << "-" << b;
        }
    }
}

} // namespace
