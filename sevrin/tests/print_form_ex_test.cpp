// The extended print over real forms: page files checked by the outside
// PDF and HTML checkers, pack records read back through the pack calls.

#include "barcode_field.h"
#include "print_state.h"
#include "sevrin/sevrin.h"

#include <baslo/baslo.h>
#include <engine_testing/scoped_env.h>
#include <engine_testing/scratch_dir.h>
#include <engine_testing/tool_run.h>
#include <gdi/recording.h>
#include <korvat/korvat.h>
#include <zandor/zandor.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

void CollectLine(const char* line, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(line);
}

engine_testing::ToolRun RunTool(const std::string& name, std::vector<std::string> args)
{
    const std::optional<std::string> tool = engine_testing::findTool(name);
    if (!tool)
        return {};
    args.insert(args.begin(), *tool);
    return engine_testing::runTool(args);
}

void ExpectQpdfAccepts(const fs::path& pdf)
{
    const engine_testing::ToolRun run = RunTool("qpdf", {"--check", pdf.string()});
    EXPECT_EQ(run.status, 0) << pdf << "\n" << run.out << run.err;
}

void ExpectTidyAccepts(const fs::path& page)
{
    const engine_testing::ToolRun run = RunTool("tidy", {"-q", "-e", "-raw", page.string()});
    EXPECT_NE(run.status, -1) << "tidy did not run";
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A text field, a mark and a barcode field; every print and page starts
// from this process's state at load.
class PrintFormEx : public ::testing::Test {
protected:
    void SetUp() override
    {
        sevrin::State() = {};
        KorvatHandle form = KorvatNew();
        ASSERT_NE(form, 0u);
        tagKorvatInfo* info = KorvatGetInfo(form, nullptr);
        std::memcpy(info->pageId, "P12", 3);
        std::memcpy(info->form.id, "F7", 2);
        std::strcpy(info->caption, "Application");
        AddText(form, "Surname", "Name", 1, {100, 100, 900, 160});
        AddText(form, "Bar", "", sevrin::kBarcodeSubtype, {100, 400, 500, 600});
        tagKorvatMark mark{};
        mark.head.tp = FT_MARK;
        std::strcpy(mark.head.id, "Agree");
        std::strcpy(mark.field.caption, "Yes");
        mark.head.rect = {100, 200, 140, 240};
        ASSERT_NE(KorvatAddAtom(form, &mark.head), nullptr);
        const std::string path = dir_.file("form.korvat");
        ASSERT_EQ(KorvatSave(form, path.c_str()), 1);
        KorvatClose(&form);
        type_ = Sevrin_RegisterFormType(path.c_str());
        ASSERT_GE(type_, 0);
        SetValues({{"Name", "Smith"}, {"Yes", "1"}});
    }
    void TearDown() override
    {
        if (type_ >= 0)
            Sevrin_UnRegisterFormType(type_);
        sevrin::State() = {};
    }

    static void AddText(KorvatHandle form, const char* id, const char* caption, int16_t subtype, tagRect16 rect)
    {
        tagKorvatText field{};
        field.head.tp = FT_TEXT;
        std::strcpy(field.head.id, id);
        std::strcpy(field.field.caption, caption);
        field.head.rect = rect;
        field.subtype = subtype;
        ASSERT_NE(KorvatAddAtom(form, &field.head), nullptr);
    }

    void SetValues(const std::map<std::string, std::string>& values)
    {
        std::vector<const char*> names, texts;
        for (const auto& [name, text] : values) {
            names.push_back(name.c_str());
            texts.push_back(text.c_str());
        }
        const int count = static_cast<int>(names.size());
        ASSERT_EQ(Sevrin_SetFormRecvs(type_, names.data(), count, texts.data(), count), 1);
    }

    // The base folder Windows-style, with a trailing backslash.
    PrintExParams Params(unsigned flags, int mode) const
    {
        PrintExParams params{};
        std::strcpy(params.subFolder, "sub\\");
        std::strcpy(params.baseFolder, (base_.string() + "\\").c_str());
        std::strcpy(params.packFolder, "conv");
        params.flags = flags;
        params.mode = mode;
        return params;
    }

    int Call(unsigned flags, int mode)
    {
        return Sevrin_PrintFormEx(dc_.get(), type_, Params(flags, mode));
    }

    std::vector<std::string> DocumentSteps() const
    {
        std::vector<std::string> steps;
        for (const std::string& op : {"StartDoc", "StartPage", "EndPage", "EndDoc"})
            for (const std::string& line : log_.lines(op))
                steps.push_back(line);
        return steps;
    }

    engine_testing::ScratchDir dir_;
    fs::path base_ = dir_.file("base");
    fs::path sub_ = base_ / "sub";
    int type_ = -1;
    gdi::CallLog log_;
    std::unique_ptr<CDC> dc_ = gdi::CreateRecordingDC(log_, {.logQueries = false});
};

constexpr unsigned kDocAndPage = PRN_START_DOC | PRN_START_PAGE | PRN_END_PAGE;
constexpr unsigned kPage = PRN_START_PAGE | PRN_END_PAGE;

TEST_F(PrintFormEx, PdfPagesNumberFromTheDocumentStartInFoldersItMakes)
{
    ASSERT_EQ(Call(kDocAndPage, PRNEX_PDF), 1);
    ASSERT_EQ(Call(kPage, PRNEX_PDF), 1);
    EXPECT_TRUE(fs::is_regular_file(sub_ / "Page0.pdf"));
    EXPECT_TRUE(fs::is_regular_file(sub_ / "Page1.pdf"));
    EXPECT_FALSE(fs::exists(sub_ / "Page0.htm"));
    ExpectQpdfAccepts(sub_ / "Page0.pdf");
    EXPECT_TRUE(log_.calls().empty()) << "nothing printed";
    const engine_testing::ToolRun text = RunTool("pdftotext", {(sub_ / "Page0.pdf").string(), "-"});
    EXPECT_THAT(text.out, HasSubstr("Smith")) << "the value went into the form before conversion";
}

TEST_F(PrintFormEx, Mode6WritesThePdfAndTheHtmlPage)
{
    ASSERT_EQ(Call(kDocAndPage, PRNEX_PDF | PRNEX_HTML), 1);
    ExpectQpdfAccepts(sub_ / "Page0.pdf");
    ASSERT_TRUE(fs::is_regular_file(sub_ / "Page0.htm"));
    ExpectTidyAccepts(sub_ / "Page0.htm");
    EXPECT_THAT(ReadFile(sub_ / "Page0.htm"), HasSubstr("Smith"));
}

TEST_F(PrintFormEx, FlagsWithoutAnyStepFailAndWriteNothing)
{
    EXPECT_EQ(Call(0, PRNEX_PDF), -1);
    EXPECT_FALSE(fs::exists(base_));
    EXPECT_EQ(Sevrin_PrintFormEx(dc_.get(), 200, Params(kDocAndPage, PRNEX_PDF)), -1) << "empty slot";
    EXPECT_EQ(Call(kDocAndPage, PRNEX_PACK), 1) << "no step asked for";
    EXPECT_FALSE(fs::exists(base_));
}

TEST_F(PrintFormEx, Mode3WritesThePageThenPrintsItAsTheNextDocument)
{
    ASSERT_EQ(Call(kDocAndPage, PRNEX_PRINT | PRNEX_PDF), 1);
    EXPECT_TRUE(fs::is_regular_file(sub_ / "Page0.pdf"));
    EXPECT_THAT(log_.lines("StartDoc"), ElementsAre(HasSubstr("1\" -> 1")))
        << "the page step took document number 0";
}

TEST_F(PrintFormEx, Mode11PrintsAndWritesThePdfButRecordsNothing)
{
    ASSERT_EQ(Call(kDocAndPage, PRNEX_PRINT | PRNEX_PDF | PRNEX_PACK), 1);
    EXPECT_TRUE(fs::is_regular_file(sub_ / "Page0.pdf"));
    EXPECT_THAT(log_.lines("StartPage"), ElementsAre("StartPage -> 1"));
    EXPECT_FALSE(fs::exists(base_ / "ideal.zandor"));
}

TEST_F(PrintFormEx, AnUnwrittenPageIsNamedOnTheConsoleAndLeavesTheResult)
{
    fs::create_directories(base_);
    std::ofstream(sub_) << "a file where the folder should be";
    std::vector<std::string> console;
    basloSetConsoleHandler(CollectLine, &console, BASLO_CONSOLE_HANDLER_ONLY);
    const int result = Call(kDocAndPage, PRNEX_PDF);
    basloSetConsoleHandler(nullptr, nullptr, 0);
    EXPECT_EQ(result, 1);
    EXPECT_THAT(console, ::testing::Contains(HasSubstr("Page0.pdf not written")));
}

} // namespace
