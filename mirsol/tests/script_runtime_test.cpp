// A compiled form run end to end on the script templates of the engine
// home: the handlers the rules compiler wrote call the real standard rule
// functions, which talk to a stand-in host in node.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compile_testing.h"
#include "rules/script_names.h"

namespace {

using mirsol_testing::Hex;
using mirsol_testing::RunOnTemplates;
using mirsol_testing::W;
using Lines = std::vector<std::string>;

// ZP12 with a Submit button whose form sends to forms.example.
class Zp12OnTemplates : public ::testing::Test {
protected:
    Zp12OnTemplates() : form("ZP12", scratch.path().string())
    {
        mirsol_testing::MakeZp12(form);
        form.AddMark("Submit", true);
        form.SetTargets("forms.example", nullptr);
        program = mirsol_testing::HtmlSequence(form.form).script;
    }
    engine_testing::ScratchDir scratch;
    mirsol_testing::ConsoleLines console;
    mirsol_testing::FileForm form;
    std::string program;
    const std::string f1 = Hex("F1"), f2 = Hex("F2");
    // The message numbers of an error in an OK box: MESSAGE_TYPE_ERROR and
    // BUTTONGROUP_OK.
    const std::string errorBox = "|#0|#0";
};

TEST_F(Zp12OnTemplates, TheTemplatesLieInTheEngineHome)
{
    for (const char* name : {"stdHelpers.js", "StdChecks.js"})
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(TEMPLATE_DIR) / name)) << name;
}

TEST_F(Zp12OnTemplates, AnEmptyRequiredFieldIsMarkedAndKeepsTheFocus)
{
    const std::string required = Hex(W("Поле должно быть заполнено"));
    const Lines failing = {"caSetFieldError|" + f1 + "|" + required, "caMessage|" + required + errorBox,
                           "caSetFocus|" + f1, "result|#false", "CanSetFocus|" + f1};
    Lines expected = {"event 0"};
    expected.insert(expected.end(), failing.begin(), failing.end());
    expected.push_back("event 1");
    expected.insert(expected.end(), failing.begin(), failing.end());
    EXPECT_EQ(RunOnTemplates(program, R"({"F1": "", "F2": "7"})",
                             {"cpHandlerPassed(ceOnFieldKillFocus('F1'))", "cpHandlerPassed(ceOnFormSubmit())"}),
              expected);
}

TEST_F(Zp12OnTemplates, TheDependencyComparesTheTwoFields)
{
    const std::string sum = Hex(W("Сумма не сходится"));
    EXPECT_EQ(RunOnTemplates(program, R"({"F1": "5", "F2": "7"})", {"cpHandlerPassed(ceOnFieldKillFocus('F1'))"}),
              (Lines{"event 0", "caSetFieldNoErr|" + f1, "caSetFieldError|" + f1 + "|" + sum,
                     "caMessage|" + sum + errorBox, "result|#false", "CanSetFocus|#null"}));
    // A handler that passes returns nothing, which the run time takes as a pass.
    EXPECT_EQ(RunOnTemplates(program, R"({"F1": "9", "F2": "7"})",
                             {"ceOnFieldKillFocus('F1')", "cpHandlerPassed(ceOnFieldKillFocus('F1'))"}),
              (Lines{"event 0", "caSetFieldNoErr|" + f1, "caSetFieldNoErr|" + f1, "caSetFieldNoErr|" + f2,
                     "result|#undefined", "CanSetFocus|#null", "event 1", "caSetFieldNoErr|" + f1,
                     "caSetFieldNoErr|" + f1, "caSetFieldNoErr|" + f2, "result|#true", "CanSetFocus|#null"}));
}

TEST_F(Zp12OnTemplates, SubmitSendsTheFormToItsAddress)
{
    EXPECT_EQ(RunOnTemplates(program, R"({"F1": "9", "F2": "7"})",
                             {"cpHandlerPassed(ceOnFieldChange('Submit'))", "cpHandlerPassed(ceOnFormSubmit())"}),
              (Lines{"event 0", "caSubmitForm|" + Hex("http://forms.example/cgi-bin/getForm.cgi"), "result|#true",
                     "CanSetFocus|#null", "event 1", "caSetFieldNoErr|" + f1, "result|#true", "CanSetFocus|#null"}));
}

// Two pages with a field Name each: required on P1, upper-cased on P2.
TEST(PagesOnTemplates, RulesReachTheirFieldsByQualifiedNames)
{
    engine_testing::ScratchDir one, two;
    mirsol_testing::ConsoleLines console;
    mirsol_testing::FileForm p1("P1", one.path().string()), p2("P2", two.path().string());
    p1.AddRequired("Name", true);
    p2.AddText("Name", [](tagKorvatText& r) { r.conversion = 1; });
    std::string program;
    for (const auto& piece : mirsol_testing::PdfSequence({p1.form, p2.form}).handlers)
        program += piece.second;
    const std::string name1 = Hex("P1.Name"), required = Hex(W("Поле должно быть заполнено"));
    EXPECT_EQ(RunOnTemplates(program, R"({"P1.Name": "", "P2.Name": "ab"})",
                             {"cpHandlerPassed(ceOnFieldKillFocus('P2.Name'))", "P1_ceOnFormSubmit()"}),
              (Lines{"event 0", "caSetValue|" + Hex("P2.Name") + "|" + Hex("AB"), "result|#true", "CanSetFocus|#null",
                     "event 1", "caSetFieldError|" + name1 + "|" + required, "caMessage|" + required + "|#0|#0",
                     "caSetFocus|" + name1, "result|#false", "CanSetFocus|" + name1}));
}

// The PDF run time calls each page's submit function by the name the
// compiler gave it, spelling the page name as the compiler does: checked
// for a page name of each byte after a letter, and before none.
TEST(PagesOnTemplates, ThePdfRunTimeSpellsPageNamesAsTheCompilerDoes)
{
    std::vector<std::string> names{"ZP21", "ZP21#1", "ZP-21", "1A", W("ЗП№1"), ""};
    for (int byte = 1; byte < 256; ++byte) {
        names.push_back("x" + std::string(1, static_cast<char>(byte)));
        names.push_back(std::string(1, static_cast<char>(byte)));
    }
    std::string arguments, expected;
    for (const std::string& name : names) {
        arguments += (arguments.empty() ? "" : ",") + std::string("\"") + Hex(name) + "\"";
        expected += Hex(FormIdPart(name)) + "\n";
    }
    const engine_testing::ToolRun run = engine_testing::runNodeText(
        "const fs = require('fs'), vm = require('vm');\n"
        "const [hostFile, ...files] = process.argv.slice(2);\n"
        "const host = require(hostFile);\n"
        "const context = vm.createContext({});\n"
        "for (const file of files) vm.runInContext(host.decoder.decode(fs.readFileSync(file)), context);\n"
        "const names = [" + arguments + "];\n"
        "for (const name of names) {\n"
        "  const text = host.decoder.decode(Buffer.from(name, 'hex'));\n"
        "  console.log(host.hex(context.pdfIdentifierPart(text)));\n"
        "}\n",
        {std::string(MIRSOL_TEST_DIR) + "/script_host.js", std::string(TEMPLATE_DIR) + "/stdHelpers.js",
         std::string(TEMPLATE_DIR) + "/PDF_ctx.js"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected);
}

} // namespace
