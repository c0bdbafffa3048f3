// The extended print's page files, checked by the outside PDF and HTML
// checkers.

#include "print_ex_fixture.h"

#include <baslo/baslo.h>

namespace {

namespace fs = std::filesystem;
using namespace sevrin_testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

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
