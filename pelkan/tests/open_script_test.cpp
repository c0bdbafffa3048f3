// The document's open action as a script engine runs it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "conversion_testing.h"
#include "engine_testing/scratch_dir.h"
#include "pelkan/pelkan.h"

namespace {

// Parses the script as the oldest script dialect viewers run, then runs it
// once per page ID against a document of two pages whose first field under
// "P<n>" is "P<n>.<page ID>.Name", and prints each page ID it read back,
// or the error that stopped it, with the final Logic flag.
constexpr char kRunOpenScript[] = R"JS(
const fs = require('fs');
const vm = require('vm');
const acorn = require(ACORN);
const script = fs.readFileSync(process.argv[1], 'utf8');
acorn.parse(script, {ecmaVersion: 3});
for (const id of ['ZP21', 'ZP-21', 'ЗП21']) {
  const doc = {
    LumbrixTCTX: undefined,
    numPages: 2,
    getField: (name) => ({getArray: () => [{name: name + '.' + id + '.Name'}]}),
  };
  vm.createContext(doc);
  try {
    vm.runInContext(script, doc);
    console.log(id + ': ' + doc.LumbrixTCTX.PagesId.join(',') + ' ' + doc.LumbrixTCTX.Logic);
  } catch (error) {
    console.log(id + ': ' + error);
  }
}
)JS";

TEST(OpenScript, ReadsEveryPageIdBackAndTurnsTheChecksOn)
{
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.openPrint("ZP21_print");
    ASSERT_NE(form, 0u);
    engine_testing::ScratchDir scratch;
    const std::string pdf = scratch.file("page.pdf");
    const std::string script = scratch.file("open.js");
    ASSERT_EQ(PELKAN_ConvertKorvatH2Pdf(form, pdf.c_str()), 1);

    const engine_testing::ToolRun read = pelkan_testing::readWithPypdf(pdf, R"PY(
action = reader.trailer['/Root']['/OpenAction']
assert action['/S'] == '/JavaScript'
open(sys.argv[2], 'w', encoding='utf-8', newline='').write(action['/JS'])
)PY", {script});
    ASSERT_EQ(read.status, 0) << read.err;

    const engine_testing::ToolRun run = pelkan_testing::runNode(kRunOpenScript, {script});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "ZP21: ZP21,ZP21 true\nZP-21: ZP-21,ZP-21 true\nЗП21: ЗП21,ЗП21 true\n");
}

} // namespace
