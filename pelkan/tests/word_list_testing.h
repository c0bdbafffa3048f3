#pragma once
// Helpers of the word-list tests: an engine home with a lists folder beside
// it, text fields that name a list, the open action of a written document,
// and the mock viewer that runs it.

#include <korvat/korvat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "conversion_testing.h"
#include "engine_testing/scoped_env.h"
#include "engine_testing/scratch_dir.h"

namespace pelkan_testing {

// The engine home of one test; its user word lists lie in "../vocs/usr/".
class WordListHome {
public:
    WordListHome() : env_("BASLO_HOME", (dir_.path() / "home").string())
    {
        std::filesystem::create_directories(dir_.path() / "home");
        std::filesystem::create_directories(dir_.path() / "vocs" / "usr");
    }
    // A list file holding `bytes` (Windows-1251 lines).
    void addList(const std::string& file, const std::string& bytes)
    {
        std::ofstream(dir_.path() / "vocs" / "usr" / file, std::ios::binary) << bytes;
    }
    const std::filesystem::path& root() const { return dir_.path(); }

private:
    engine_testing::ScratchDir dir_;
    engine_testing::ScopedEnv env_;
};

// A text field under the form's last one, its list field set to
// `vocabulary` (at most ten bytes) and its list flags to `vocBits`.
inline tagKorvatText* addListField(KorvatHandle form, const char* id, const char* vocabulary, uint8_t vocBits,
                                   uint32_t state = 0)
{
    int16_t row = 0;
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, FT_TEXT); atom; atom = KorvatGetNextAtom(form))
        ++row;
    const int16_t top = static_cast<int16_t>(300 + 120 * row);
    tagKorvatText* field = addAtom<tagKorvatText>(form, id, {300, top, 1200, static_cast<int16_t>(top + 80)}, state);
    std::memset(field->vocabulary, 0, sizeof field->vocabulary);
    std::memcpy(field->vocabulary, vocabulary, std::min(std::strlen(vocabulary), sizeof field->vocabulary));
    field->vocBits = vocBits;
    return field;
}

// Writes the document's open action, as pypdf reads it, to `script` (UTF-8),
// printing how many characters it wrote; what went wrong (how the reader
// ended and what it said), or "".
inline std::string saveOpenAction(const std::string& pdf, const std::string& script)
{
    const engine_testing::ToolRun read = readWithPypdf(pdf, R"PY(
action = reader.trailer['/Root']['/OpenAction']
assert action['/S'] == '/JavaScript'
print(open(sys.argv[2], 'w', encoding='utf-8', newline='').write(action['/JS']))
)PY", {script});
    const ::testing::AssertionResult ended = engine_testing::judged(read, {0}, engine_testing::Prints::Always);
    return ended ? "" : ended.message() + read.out;
}

// Parses the script (UTF-8) as ECMAScript 3, runs it on the mock viewer
// with the document fields of `fieldsJson`, and prints one JSON line per
// field whose name holds a point: [name, items, value, defaultValue or
// null], then "Logic " and the script context's flag.
inline engine_testing::ToolRun runMockViewer(const std::string& script, const std::string& fieldsJson)
{
    return runNode(R"JS(
const fs = require('fs');
const vm = require('vm');
const acorn = require(ACORN);
const { makeViewer } = require(process.argv[1] + '/mock_viewer.js');
const text = fs.readFileSync(process.argv[2], 'utf8');
acorn.parse(text, {ecmaVersion: 3});
const fields = JSON.parse(process.argv[3]);
const viewer = makeViewer(fields);
viewer.context.LumbrixTCTX = undefined;
vm.runInContext(text, viewer.context);
for (const name of Object.keys(fields).filter(n => n.includes('.'))) {
  const field = viewer.table[name];
  const start = field.defaultValue === undefined ? null : field.defaultValue;
  console.log(JSON.stringify([name, field.items, field.value, start]));
}
console.log('Logic ' + vm.runInContext('LumbrixTCTX && LumbrixTCTX.Logic', viewer.context));
)JS",
                   {PELKAN_TEST_JS_DIR, script, fieldsJson});
}

} // namespace pelkan_testing
