// The authors' functions: files beside the form, stubs for missing ones.

#include "compile/user_strategies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "access/rules_access.h"
#include "compile_testing.h"
#include "mirsol/xtxtread.h"

namespace {

namespace fs = std::filesystem;
using mirsol_testing::CrLines;
using mirsol_testing::FileForm;
using mirsol_testing::Hex;
using mirsol_testing::Piece;
using mirsol_testing::Pieces;
using mirsol_testing::ReadText;
using mirsol_testing::WriteText;

class ListAccess : public CKorvatRulesAccess {
public:
    explicit ListAccess(ARuleList list) { rules = std::move(list); }
};

// Every file under a folder, relative to it.
std::vector<std::string> FilesUnder(const fs::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

class UserFunctions : public ::testing::Test {
protected:
    UserFunctions() : form("ZP12", scratch.path().string()) { form.AddRequired("F1", true); }

    ARule User(uint32_t kind, const std::string& base)
    {
        ARule rule;
        rule.kind = kind | RULE_USER;
        rule.baseName = base;
        rule.form = form.form;
        rule.formId = "ZP12";
        rule.AddField({"F1", 0x101});
        rule.eventFields.push_back({"F1", 0x100});
        rule.events = EV_FIELD_KILL_FOCUS;
        rule.BuildFunctionName();
        return rule;
    }

    engine_testing::ScratchDir scratch;
    mirsol_testing::ConsoleLines console;
    FileForm form;
};

TEST_F(UserFunctions, AMissingFunctionGetsAStubThatDeclaresTheCalledName)
{
    form.WriteGpd({"Id=MyChk(1)", "Fields=F1", "Flags=EA", "Logic=IsCheck", "Error=1", "",
                   "Id=MyCnv(1)", "Fields=F1", "Flags=A", "Logic=IsConvert"},
                  {"Error1=Bad"});
    const std::string check = CrLines({"function ZP12_usrChk_MyChk(fld) {", "return true;", "}"});
    const std::string convert = CrLines({"function ZP12_usrCnv_MyCnv(fld) {", "}"});

    const mirsol_testing::HtmlRun run = mirsol_testing::HtmlSequence(form.form);
    EXPECT_EQ(run.user, (Pieces{{"ZP12_usrChk_MyChk", check}, {"ZP12_usrCnv_MyCnv", convert}}));
    EXPECT_EQ(ReadText(scratch.file("ZP12/usrChk_MyChk.js")), check);
    EXPECT_EQ(ReadText(scratch.file("ZP12/usrCnv_MyCnv.js")), convert);

    // The handlers call the stubs by the names they declare: the check
    // passes instead of failing for want of its function.
    std::string program = run.script;
    for (const auto& piece : run.user)
        program += piece.second;
    EXPECT_TRUE(mirsol_testing::ProgramsParse({program, check, convert}));
    const auto events = mirsol_testing::RunHandlers(program, R"({"stdChk_notEmpty": true})", {"ceOnFieldKillFocus('F1')"});
    EXPECT_EQ(events, (std::vector<std::string>{"event 0", "stdChk_notEmpty|" + Hex("F1"), "caSetFieldNoErr|" + Hex("F1"),
                                                "caSetFieldNoErr|" + Hex("F1"), "result|#undefined",
                                                "CanSetFocus|#null"}));
}

TEST_F(UserFunctions, AWrittenFunctionIsReadLineByLine)
{
    fs::create_directories(scratch.path() / "ZP12");
    WriteText(scratch.file("ZP12/usrChk_MyChk.js"), "A\n\nB\n");
    std::string text;
    EXPECT_EQ(LoadUserFunction(text, User(RULE_CHECK, "MyChk")), 1);
    EXPECT_EQ(text, "A\rB\r");
    WriteText(scratch.file("ZP12/usrFil_Empty.js"), "");
    EXPECT_EQ(LoadUserFunction(text, User(RULE_FILL | RULE_CONVERT, "Empty")), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(FilesUnder(scratch.path()), (std::vector<std::string>{"ZP12/usrChk_MyChk.js", "ZP12/usrFil_Empty.js"}));
}

TEST_F(UserFunctions, NothingIsWrittenOverAFileOrOutsideTheFormsFolder)
{
    // A file that cannot be read as text stays as it is; its stub is used.
    fs::create_directories(scratch.path() / "ZP12");
    const std::string huge = scratch.file("ZP12/usrChk_Huge.js");
    mirsol_testing::WriteSparse(huge, kWholeTextFileMax + 1);
    std::string text;
    LoadUserFunction(text, User(RULE_CHECK, "Huge"));
    EXPECT_EQ(text, CrLines({"function ZP12_usrChk_Huge(fld) {", "return true;", "}"}));
    EXPECT_EQ(fs::file_size(huge), static_cast<std::uintmax_t>(kWholeTextFileMax + 1));

    // Form IDs that are no plain name, and a form without a folder, write
    // nothing and read nothing.
    engine_testing::ScratchDir outer;
    const fs::path inner = outer.path() / "forms";
    fs::create_directories(inner);
    FileForm other("x", inner.string());
    for (const char* formId : {"..\\x", "../x", "..", ".", "a:b", ""}) {
        ARule rule = User(RULE_CHECK, "N");
        rule.form = other.form;
        rule.formId = formId;
        EXPECT_EQ(UserFunctionFile(rule), "") << formId;
        EXPECT_EQ(LoadUserFunction(text, rule), 1);
        EXPECT_EQ(text, UserFunctionStub(rule)) << formId;
    }
    KorvatSetPathName(other.form, "");
    ARule unsaved = User(RULE_CHECK, "N");
    unsaved.form = other.form;
    LoadUserFunction(text, unsaved);
    EXPECT_EQ(text, CrLines({"function ZP12_usrChk_N(fld) {", "return true;", "}"}));
    EXPECT_TRUE(FilesUnder(outer.path()).empty());
}

TEST_F(UserFunctions, PiecesByCalledNameAndOneTextByBaseName)
{
    fs::create_directories(scratch.path() / "ZP12");
    WriteText(scratch.file("ZP12/usrChk_Same.js"), "check\n");
    WriteText(scratch.file("ZP12/usrCnv_Same.js"), "convert\n");
    WriteText(scratch.file("ZP12/usrFil_Z.js"), "fill\n");
    ARule noKind = User(0, "Lost");
    ListAccess access({User(RULE_CHECK, "Same"), User(RULE_FILL, "Z"), User(RULE_CHECK, "Same"),
                       User(RULE_CONVERT, "Same"), noKind});
    EXPECT_EQ(noKind.functionName, "");

    CKorvatUserSingleFunctionCompileStrategy single;
    single.Compile(&access);
    Pieces pieces;
    single.SetFirstPiece();
    std::string name, text;
    while (int32_t result = single.GetNextPiece(&name, &text)) {
        EXPECT_EQ(result, 2);
        pieces.emplace_back(name, text);
    }
    EXPECT_EQ(pieces, (Pieces{{"ZP12_usrChk_Same", "check\r"}, {"ZP12_usrCnv_Same", "convert\r"},
                              {"ZP12_usrFil_Z", "fill\r"}}));
    std::string target = "kept?";
    single.AppendAll(&target);
    EXPECT_EQ(target, "");

    CKorvatUserCompileStrategy all;
    all.Compile(&access);
    target = "replaced";
    all.AppendAll(&target);
    EXPECT_EQ(target, "convert\rfill\r") << "the later rule of a base name wins";
    EXPECT_EQ(FilesUnder(scratch.path()),
              (std::vector<std::string>{"ZP12/usrChk_Same.js", "ZP12/usrCnv_Same.js", "ZP12/usrFil_Z.js"}))
        << "a rule of no kind has no file";
}

TEST_F(UserFunctions, TheSinglePieceUserIsHandedOutOncePerCursor)
{
    fs::create_directories(scratch.path() / "ZP12");
    WriteText(scratch.file("ZP12/usrChk_A.js"), "a\n");
    ListAccess access({User(RULE_CHECK, "A")});
    CKorvatUserCompileStrategy all;
    all.Compile(&access);
    std::string name, text;
    EXPECT_EQ(all.GetNextPiece(&name, &text), 0) << "no piece before SetFirstPiece";
    all.SetFirstPiece();
    EXPECT_EQ(all.GetNextPiece(&name, &text), 2);
    EXPECT_EQ(name, "User");
    EXPECT_EQ(text, "a\r");
    EXPECT_EQ(all.GetNextPiece(&name, &text), 0);

    all.SetFirstPiece();
    char nameBuffer[8], textBuffer[8];
    int32_t nameLen = 0, textLen = 0;
    EXPECT_EQ(all.GetNextPiece(nullptr, nameLen, nullptr, textLen), -1);
    EXPECT_EQ(nameLen, 4);
    EXPECT_EQ(textLen, 2);
    nameLen = textLen = 8;
    EXPECT_EQ(all.GetNextPiece(nameBuffer, nameLen, textBuffer, textLen), 6);
    EXPECT_STREQ(nameBuffer, "User");
    EXPECT_STREQ(textBuffer, "a\r");
    EXPECT_EQ(all.GetNextPiece(nullptr, nameLen, nullptr, textLen), 0);
}

// The program's forms are opened by a path relative to its start folder.
// Opened by an absolute path, by a relative one, and by a relative one
// written the Windows way, a form compiles to the same scripts, its
// author's function read from beside it; the stub of a missing function is
// written there too, and nothing under the engine's home folder.
TEST(UserFunctionFiles, AreFoundBesideTheFormHoweverItWasOpened)
{
    engine_testing::ScratchDir home, start;
    const fs::path forms = start.path() / "forms";
    fs::create_directories(forms / "ZP12");
    {
        FileForm form("ZP12", forms.string());
        form.AddRequired("F1", true);
        form.WriteGpd({"Id=MyChk(1)", "Fields=F1", "Flags=EA", "Logic=IsCheck", "Error=1", "", "Id=Missing(1)",
                       "Fields=F1", "Flags=EA", "Logic=IsCheck", "Error=1"},
                      {"Error1=Bad"});
        ASSERT_EQ(KorvatSave(form.form, (forms / "ZP12_print.korvat").c_str()), 1);
    }
    WriteText((forms / "ZP12" / "usrChk_MyChk.js").string(),
              "function ZP12_usrChk_MyChk(fld) {\nreturn fld[0] != \"\";\n}\n");
    const std::string body = CrLines({"function ZP12_usrChk_MyChk(fld) {", "return fld[0] != \"\";", "}"});

    mirsol_testing::ConsoleLines console;
    mirsol_testing::HomeAndCurrentFolder folders(home.path(), start.path());
    std::vector<mirsol_testing::PdfRun> pdf;
    std::vector<mirsol_testing::HtmlRun> html;
    for (const std::string& path : {(forms / "ZP12_print.korvat").string(), std::string("forms/ZP12_print.korvat"),
                                    std::string(".\\forms\\ZP12_print.korvat")}) {
        KorvatHandle form = KorvatOpen(path.c_str());
        ASSERT_NE(form, 0u) << path;
        pdf.push_back(mirsol_testing::PdfSequence({form}));
        html.push_back(mirsol_testing::HtmlSequence(form));
        KorvatClose(&form);
        ASSERT_EQ(pdf.back().user.size(), 2u) << path;
        EXPECT_EQ(pdf.back().user[0].first, "ZP12_usrChk_Missing");
        EXPECT_EQ(pdf.back().user[1], Piece("ZP12_usrChk_MyChk", body)) << path;
        EXPECT_EQ(html.back().user[1], pdf.back().user[1]) << path;
        EXPECT_EQ(pdf.back().handlers, pdf.front().handlers) << path;
        EXPECT_EQ(html.back().script, html.front().script) << path;
    }
    // The stub the first compile wrote is read by the later ones.
    EXPECT_EQ(ReadText((forms / "ZP12" / "usrChk_Missing.js").string()),
              CrLines({"function ZP12_usrChk_Missing(fld) {", "return true;", "}"}));
    EXPECT_EQ(pdf.back().user[0], html.back().user[0]);
    EXPECT_NE(html.front().script.find("ZP12_usrChk_MyChk(LumbrixTCTX.Vals)"), std::string::npos);
    EXPECT_EQ(FilesUnder(start.path()), (std::vector<std::string>{"forms/ZP12.gpd", "forms/ZP12/usrChk_Missing.js",
                                                                 "forms/ZP12/usrChk_MyChk.js", "forms/ZP12_print.korvat"}));
    EXPECT_TRUE(FilesUnder(home.path()).empty());
}

} // namespace
