// A converted application run as a viewer runs it: the name tree's scripts
// and the open action on a mock viewer whose fields are the document's own,
// as pypdf reads them, then the page's open action and each text field's
// focus actions taken from the document.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <korvat/atom_records.h>
#include <pelkan/pelkan.h>

#include <cstring>
#include <sstream>
#include <string>

#include "common/cp1251_literal.h"
#include "conversion_testing.h"
#include "engine_testing/pdf_check.h"
#include "field_testing.h"
#include "engine_testing/scratch_dir.h"

using namespace common::literals;

namespace {


// Mode 1 has no lamps to light: only the opening is run; mode 2 runs the
// field events too.
class DocumentScripts : public ::testing::TestWithParam<int> {};

TEST_P(DocumentScripts, RunOnAViewerMadeOfTheDocumentsOwnFields)
{
    const int mode = GetParam();
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.openPrint("ZP21_print");
    ASSERT_NE(form, 0u);
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, FT_TEXT); atom; atom = KorvatGetNextAtom(form))
        KorvatSetValue(form, const_cast<tagKorvatAtom*>(atom), "Щукин"_cp1251.c_str());

    engine_testing::ScratchDir scratch;
    const std::string pdf = scratch.file("zp21.pdf");
    ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(&form, 1, pdf.c_str(), mode), 1);
    const std::string folder = scratch.path().string();
    const engine_testing::ToolRun scripts =
        pelkan_testing::readWithPypdf(pdf, pelkan_testing::kSaveScripts, {folder});
    ASSERT_EQ(scripts.status, 0) << scripts.err;
    const engine_testing::ToolRun viewer = pelkan_testing::readWithPypdf(pdf, pelkan_testing::kSaveViewer, {folder});
    ASSERT_EQ(viewer.status, 0) << viewer.err;
    std::istringstream counts(viewer.out);
    int fields = 0, events = 0;
    counts >> fields >> events;
    EXPECT_GT(fields, 50) << mode;
    EXPECT_GT(events, 20) << mode;

    const auto node = engine_testing::findTool("node");
    ASSERT_TRUE(node);
    const engine_testing::ToolRun run = engine_testing::runTool(
        {*node, PELKAN_TEST_JS_DIR "/run_document.js", folder, pelkan_testing::fileBytes(folder + "/fields.json"),
         mode == 2 ? pelkan_testing::fileBytes(folder + "/events.json") : "[]"});
    EXPECT_EQ(run.err, "") << mode;
    EXPECT_EQ(run.status, 0) << mode;
    std::istringstream lines(run.out);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(first, "Logic true") << mode;
    int reported = 0;
    for (std::string line; std::getline(lines, line);)
        ++reported;
    EXPECT_EQ(reported, mode == 2 ? events : 0) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Modes, DocumentScripts, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "mode" + std::to_string(info.param); });

// A date check on a field of a form, as the form's properties make it: the
// value must be a date written DD.MM.YYYY; an error, which keeps the focus.
void checkDate(KorvatHandle form, const char* id)
{
    auto* field = reinterpret_cast<tagKorvatText*>(KorvatGetAtom(form, id));
    ASSERT_NE(field, nullptr) << id;
    field->field.chk |= 0x8;
    field->field.err |= 0x8;
    field->valueKind = 2;
    std::memset(field->pattern, 0, sizeof field->pattern);
    std::strcpy(field->pattern, "DD.MM.YYYY");
}

// The front and the reverse of ZP21 share their page ID. Converted into
// one document, in either order, with a date check on a field of each: a
// bad date on either page's field lights that field's lamp alone and sends
// the focus back to it (the lamps speak; no box), a good one puts it out.
class SharedPageId : public ::testing::TestWithParam<bool> {};

TEST_P(SharedPageId, EachPagesCheckRunsOnItsOwnFieldAndLightsItsOwnLamp)
{
    const bool reverseFirst = GetParam();
    pelkan_testing::Forms forms;
    const KorvatHandle front = forms.openPrint("ZP21_print"), reverse = forms.openPrint("ZP21ob_print");
    ASSERT_NE(front, 0u);
    ASSERT_NE(reverse, 0u);
    checkDate(front, "F2");
    checkDate(reverse, "F16_1_4");
    const KorvatHandle pages[] = {reverseFirst ? reverse : front, reverseFirst ? front : reverse};
    engine_testing::ScratchDir scratch;
    const std::string pdf = scratch.file("zp21.pdf");
    ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(pages, 2, pdf.c_str(), 3), 1);
    const engine_testing::PdfCheck check = engine_testing::checkPdf(pdf);
    EXPECT_THAT(pelkan_testing::withoutButtonNotices(check.findings), ::testing::IsEmpty());

    const std::string onFront = std::string("P") + (reverseFirst ? "1" : "0") + ".ZP21.F2";
    const std::string onReverse = std::string("P") + (reverseFirst ? "0" : "1") + ".ZP21.F16_1_4";
    std::string events = "[", expected = "Logic true\n";
    for (const std::string& field : {onFront, onReverse})
        pelkan_testing::addVerdicts(field, "31.02.1978", "05.09.1978", events, expected);
    events += "]";
    const engine_testing::ToolRun run = pelkan_testing::runDocument(pdf, scratch.path().string(), events);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected);
}

INSTANTIATE_TEST_SUITE_P(Orders, SharedPageId, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "reverseFirst" : "frontFirst";
                         });

} // namespace
