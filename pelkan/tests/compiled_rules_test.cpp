// The compiled rules of the converted forms as document-level scripts, read
// back by pypdf and run on the mock viewer in node.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <string>

#include "conversion_testing.h"
#include "engine_testing/scratch_dir.h"
#include "pelkan/pelkan.h"
#include "cp1251_text.h"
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

    // The lamps speak for a rule that marks a field with one: leaving F1
    // empty lights its lamp and sends the focus back, without a box;
    // filling it in puts the lamp out. Without a lamp (a document converted
    // in mode 1 has none) the message is told in a box, which names the
    // field: "the field must be filled in", a line feed, F1 (Windows-1251
    // hex).
    const std::string events = R"([["P0.ZP12.F1", "pdfGetFocus();"], ["P0.ZP12.F1", "pdfKillFocus();"],)"
                               R"( ["P0.ZP12.F1", "pdfGetFocus();"], ["P0.ZP12.F1", "pdfKillFocus();", "7"]])";
    const std::string lamp = R"({"P0": {}, "P0.ZP12.F1": {"value": ""}, "P0.ZP12.F1__l_": {"display": 1},
                                "P0.ZP12.F2": {"value": "5"}})";
    const engine_testing::ToolRun fields =
        pelkan_testing::readWithPypdf(pdf, pelkan_testing::kSaveViewer, {scratch.path().string()});
    ASSERT_EQ(fields.status, 0) << fields.err;
    engine_testing::ToolRun run = pelkan_testing::runSavedDocument(scratch.path().string(), events, lamp);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Logic true\n"
                       "P0.ZP12.F1 pdfGetFocus(); lamps= alerts= calls=\n"
                       "P0.ZP12.F1 pdfKillFocus(); lamps=P0.ZP12.F1 alerts= calls=setFocus P0.ZP12.F1\n"
                       "P0.ZP12.F1 pdfGetFocus(); lamps=P0.ZP12.F1 alerts= calls=\n"
                       "P0.ZP12.F1 pdfKillFocus(); lamps= alerts= calls=\n");
    run = pelkan_testing::runSavedDocument(scratch.path().string(), events);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Logic true\n"
                       "P0.ZP12.F1 pdfGetFocus(); lamps= alerts= calls=\n"
                       "P0.ZP12.F1 pdfKillFocus(); lamps= alerts=cfeeebe520e4eeebe6edee20e1fbf2fc20e7e0efeeebede5edee0a4631"
                       " calls=setFocus P0.ZP12.F1\n"
                       "P0.ZP12.F1 pdfGetFocus(); lamps= alerts= calls=\n"
                       "P0.ZP12.F1 pdfKillFocus(); lamps= alerts= calls=\n");
}

// ZP12 with a required F1, a date F2 (both checked when the form is sent
// too), and Submit and Mail buttons that send it to forms.example and to
// a@forms.example.
void makeSender(mirsol_testing::RuleForm& form, const std::string& folder)
{
    KorvatSetPathName(form.form, (folder + "/").c_str());
    form.AddText("F1", [](tagKorvatText& r) {
        r.field.chk = r.field.err = 0x1;
        r.subtype = 0;
    });
    form.AddText("F2", [](tagKorvatText& r) {
        r.field.chk = r.field.err = 0x8;
        r.valueKind = 2;
        std::strcpy(r.pattern, "DD.MM.YYYY");
        r.subtype = 0;
    });
    form.AddMark("Submit", true);
    form.AddMark("Mail", true);
    form.SetTargets("forms.example", "a@forms.example");
}

// The buttons send the form only once the form's submit checks have
// passed: a required field left empty or a bad date stops them with a box
// that names the field, its lamp lit and the focus sent back to it; good
// values send the form once.
TEST(CompiledRules, SubmitAndMailSendOnlyAFormThatPassesItsChecks)
{
    engine_testing::ScratchDir scratch;
    mirsol_testing::RuleForm form("ZP12");
    makeSender(form, scratch.path().string());
    const std::string pdf = scratch.file("send.pdf");
    ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(&form.form, 1, pdf.c_str(), 3), 1);
    const std::string folder = scratch.path().string();
    const engine_testing::ToolRun read = pelkan_testing::saveDocument(pdf, folder);
    ASSERT_EQ(read.status, 0) << read.err;

    using mirsol_testing::Hex;
    using mirsol_testing::W;
    const std::string required = Hex(W("Поле должно быть заполнено\nF1"));
    const std::string badDate = Hex(W("Неверная дата или формат значения\nF2"));
    struct Case {
        const char* f1;
        const char* f2;
        std::string outcome; // after the button's field name and action
    };
    const Case cases[] = {
        {"", "05.09.1978", "lamps=P0.ZP12.F1 alerts=" + required + " calls=setFocus P0.ZP12.F1"},
        {"Ann", "31.02.1978", "lamps=P0.ZP12.F2 alerts=" + badDate + " calls=setFocus P0.ZP12.F2"},
        {"Ann", "", "lamps= alerts= calls=%s"},
        {"Ann", "05.09.1978", "lamps= alerts= calls=%s"},
    };
    const std::pair<std::string, std::string> buttons[] = {
        {"Submit", "submitForm http://forms.example/cgi-bin/getForm.cgi"}, {"Mail", "mailForm a@forms.example"}};
    for (const auto& [button, sent] : buttons) {
        for (const Case& c : cases) {
            const std::string events = std::string(R"([["P0.ZP12.F1", "", ")") + c.f1 + R"("], ["P0.ZP12.F2", "", ")" +
                                       c.f2 + R"("], ["P0.ZP12.)" + button + R"(", "@D"]])";
            const engine_testing::ToolRun run = pelkan_testing::runSavedDocument(folder, events);
            EXPECT_EQ(run.err, "");
            std::string outcome = c.outcome;
            if (const auto at = outcome.find("%s"); at != std::string::npos)
                outcome.replace(at, 2, sent);
            const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
            EXPECT_EQ(last, "P0.ZP12." + button + " @D " + outcome + "\n") << c.f1 << " " << c.f2 << "\n" << run.out;
        }
    }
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
