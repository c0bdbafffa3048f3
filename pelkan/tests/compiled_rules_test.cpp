// The compiled rules of the converted forms as document-level scripts, read
// back by pypdf and run on the mock viewer in node.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <string>

#include "conversion_testing.h"
#include "engine_testing/scratch_dir.h"
#include "pelkan/pelkan.h"
#include "rule_testing.h"

namespace {

// Form ZP12 of a file in `folder`: a required field F1, and from its
// dependency file a comparison of F1 with F2.
void makeZp12(mirsol_testing::RuleForm& form, const std::string& folder)
{
    KorvatSetPathName(form.form, (folder + "/").c_str());
    form.AddText("F1", [](tagKorvatText& r) {
        r.field.chk = 0x1;
        r.field.err = 0x1;
        r.subtype = 0;
    });
    form.AddText("F2", [](tagKorvatText&) {});
    std::ofstream(folder + "/ZP12.gpd", std::ios::binary)
        << "[Form Properties]\r\nCorrFunctionDLL=zprules.dll\r\nCallType=2\r\nProgId=Zp.Rules\r\nidLogPage=ZP12\r\n\r\n"
           "[Dependencies]\r\nId=STD_CMP_NUMBERS(1)\r\nFields=F1,F2\r\nFlags=EA,T\r\nParameters=>=\r\n"
           "Logic=IsCheck\r\nError=1\r\n\r\n[Errors]\r\nError1=Sum mismatch\r\n";
}

TEST(CompiledRules, EachPieceIsACompressedNamedScriptAndTheRulesRunInTheViewer)
{
    engine_testing::ScratchDir scratch;
    mirsol_testing::RuleForm form("ZP12");
    makeZp12(form, scratch.path().string());
    const std::string pdf = scratch.file("zp12.pdf");
    ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(&form.form, 1, pdf.c_str(), 1), 1);

    const engine_testing::ToolRun read =
        pelkan_testing::readWithPypdf(pdf, pelkan_testing::kSaveScripts, {scratch.path().string()});
    ASSERT_EQ(read.status, 0) << read.err;
    // "!STD" comes first after the page tree; the rules' pieces follow the
    // page, two numbers each, in the order the compiler hands them out.
    std::istringstream lines(read.out);
    std::string name;
    int action = 0, stream = 0, last = 0;
    std::vector<std::string> names;
    while (lines >> name >> action >> stream) {
        names.push_back(name);
        EXPECT_EQ(stream, action + 1) << name;
        if (name != "!STD") {
            EXPECT_TRUE(last == 0 || action == last + 2) << name;
            last = action;
        }
    }
    EXPECT_THAT(names, ::testing::ElementsAre("!Handlers", "!STD", "ZP12_F1")) << read.out;

    const std::string fields = R"({"P0": {}, "P0.ZP12.F1": {"value": ""}, "P0.ZP12.F1__l_": {"display": 1},
                                  "P0.ZP12.F2": {"value": "5"}})";
    const engine_testing::ToolRun run = engine_testing::runTool(
        {"/usr/bin/node", PELKAN_TEST_JS_DIR "/run_document.js", scratch.path().string(), fields,
         R"([["P0.ZP12.F1", "pdfGetFocus();"], ["P0.ZP12.F1", "pdfKillFocus();"],)"
         R"( ["P0.ZP12.F1", "pdfGetFocus();"], ["P0.ZP12.F1", "pdfKillFocus();", "7"]])"});
    EXPECT_EQ(run.err, "");
    // Leaving F1 empty lights its lamp and tells the rule's message
    // ("the field must be filled in", Windows-1251 hex); filling it in puts
    // the lamp out.
    EXPECT_EQ(run.out, "Logic true\n"
                       "P0.ZP12.F1 pdfGetFocus(); lamp=off alerts=\n"
                       "P0.ZP12.F1 pdfKillFocus(); lamp=on alerts=cfeeebe520e4eeebe6edee20e1fbf2fc20e7e0efeeebede5edee\n"
                       "P0.ZP12.F1 pdfGetFocus(); lamp=on alerts=\n"
                       "P0.ZP12.F1 pdfKillFocus(); lamp=off alerts=\n");
}

} // namespace

namespace {

// Two user checks on F1, named B and A by the dependency file, whose
// function files hold `b` and `a`.
void makeUserChecks(mirsol_testing::RuleForm& form, const std::string& folder, const std::string& b,
                    const std::string& a)
{
    KorvatSetPathName(form.form, (folder + "/").c_str());
    form.AddText("F1", [](tagKorvatText& r) { r.subtype = 0; });
    std::ofstream(folder + "/ZP12.gpd", std::ios::binary)
        << "[Form Properties]\r\nCorrFunctionDLL=zprules.dll\r\nCallType=2\r\nProgId=Zp.Rules\r\nidLogPage=ZP12\r\n\r\n"
           "[Dependencies]\r\nId=Bcheck(1)\r\nFields=F1\r\nFlags=EA\r\nLogic=IsCheck\r\nError=1\r\n\r\n"
           "Id=Acheck(1)\r\nFields=F1\r\nFlags=EA\r\nLogic=IsCheck\r\nError=1\r\n\r\n[Errors]\r\nError1=Bad\r\n";
    std::filesystem::create_directories(folder + "/ZP12");
    std::ofstream(folder + "/ZP12/usrChk_Bcheck.js", std::ios::binary) << b;
    std::ofstream(folder + "/ZP12/usrChk_Acheck.js", std::ios::binary) << a;
}

} // namespace

// The user functions join "!User" in name order, each piece whole however
// long; they have no name-tree entries of their own.
TEST(CompiledRules, UserFunctionsJoinOneScriptInNameOrder)
{
    engine_testing::ScratchDir scratch;
    mirsol_testing::RuleForm form("ZP12");
    const std::string longLine = "var s = \"" + std::string(40000, 'x') + "\";";
    makeUserChecks(form, scratch.path().string(), "function ZP12_usrChk_Bcheck(fld) {\n" + longLine + "\nreturn true;\n}\n",
                   "function ZP12_usrChk_Acheck(fld) {\nreturn true;\n}\n");
    const std::string pdf = scratch.file("user.pdf");
    ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(&form.form, 1, pdf.c_str(), 1), 1);

    const engine_testing::ToolRun read =
        pelkan_testing::readWithPypdf(pdf, pelkan_testing::kSaveScripts, {scratch.path().string()});
    ASSERT_EQ(read.status, 0) << read.err;
    std::istringstream lines(read.out);
    std::string name;
    int action = 0, stream = 0;
    std::vector<std::string> names;
    while (lines >> name >> action >> stream)
        names.push_back(name);
    ASSERT_THAT(names, ::testing::ElementsAre("!Handlers", "!STD", "!User", "ZP12_F1")) << read.out;
    EXPECT_EQ(pelkan_testing::fileBytes(scratch.file("2.js")),
              "function ZP12_usrChk_Acheck(fld) {\rreturn true;\r}\r"
              "function ZP12_usrChk_Bcheck(fld) {\r" + longLine + "\rreturn true;\r}\r");
}
