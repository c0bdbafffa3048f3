// A converted application run as a viewer runs it: the name tree's scripts
// and the open action on a mock viewer whose fields are the document's own,
// as pypdf reads them, then the page's open action and each text field's
// focus actions taken from the document.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <korvat/atom_records.h>
#include <pelkan/pelkan.h>

#include <sstream>
#include <string>

#include "common/cp1251_literal.h"
#include "conversion_testing.h"
#include "engine_testing/scratch_dir.h"

using namespace common::literals;

namespace {

// Writes fields.json (full name -> type, value, display, for the terminal
// fields and the page roots) and events.json ([field, script] for the
// page's open action, then the focus and blur actions of each value field
// that has a lamp) into sys.argv[2].
constexpr char kSaveViewer[] = R"PY(
import json, os
folder = sys.argv[2]
fields, events = {}, []
for name, field in reader.get_fields().items():
    widget = field.indirect_reference.get_object()
    if '/Kids' in widget and '.' in name:
        continue
    kind, flags, shown = field.get('/FT'), int(field.get('/Ff', 0)), int(widget.get('/F', 0))
    kind = 'button' if kind == '/Btn' and flags & 0x10000 else 'checkbox' if kind == '/Btn' else 'text'
    value = field.get('/V')
    display = 1 if shown & 2 else 3 if shown & 0x20 else 0 if shown & 4 else 2
    fields[name] = {'type': kind, 'value': '' if value is None else str(value).lstrip('/'), 'display': display}
    actions = widget.get('/AA')
    if kind == 'text' and actions and not name.endswith(('__g_', '__h_')) and '/Fo' in actions:
        events += [[name, actions[key].get_object()['/JS']] for key in ('/Fo', '/Bl')]
if events:
    events.insert(0, [events[0][0], reader.pages[0]['/AA']['/O'].get_object()['/JS']])
json.dump(fields, open(os.path.join(folder, 'fields.json'), 'w', encoding='utf-8'), ensure_ascii=False)
json.dump(events, open(os.path.join(folder, 'events.json'), 'w', encoding='utf-8'), ensure_ascii=False)
print(len(fields), len(events))
)PY";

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
    const engine_testing::ToolRun viewer = pelkan_testing::readWithPypdf(pdf, kSaveViewer, {folder});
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

} // namespace
