// The extended print's page files, checked by the outside PDF and HTML
// checkers.

#include "fixture_files.h"
#include "print_ex_fixture.h"

#include <baslo/baslo.h>
#include <common/cp1251.h>
#include <common/cp1251_literal.h>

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

// A form folder made on Windows and unpacked here spells its names in
// UTF-8, while the form names its picture in Windows-1251: the picture
// reaches the PDF page, and the HTML page's copy of it beside the page.
TEST_F(PrintFormEx, APictureNamedInWindows1251ReachesBothPagesFromItsUtf8File)
{
    using namespace common::literals;
    WriteOnePixelBmp(dir_.file("Герб.bmp"), 0);
    const int type = RegisterForm("pictured.korvat", nullptr, "Герб.bmp"_cp1251.c_str());
    ASSERT_GE(type, 0);
    ASSERT_EQ(Call(type, kDocAndPage, PRNEX_PDF | PRNEX_HTML), 1);
    ExpectQpdfAccepts(sub_ / "Page0.pdf");
    const engine_testing::ToolRun images = RunTool("pdfimages", {"-list", (sub_ / "Page0.pdf").string()});
    EXPECT_THAT(images.out, ::testing::ContainsRegex("\n +1 +0 +image +1 +1 ")) << images.out;
    EXPECT_THAT(ReadFile(sub_ / "Page0.htm"), HasSubstr("<img src='%C3%E5%F0%E1.bmp'"));
    EXPECT_TRUE(fs::is_regular_file(sub_ / "Герб.bmp"_cp1251.c_str()));
    ExpectTidyAccepts(sub_ / "Page0.htm");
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

// The value of every field of `pdf` as qpdf reads it: a text string as
// "u:" and its UTF-8.
std::vector<std::string> FieldValues(const fs::path& pdf)
{
    // Status 3 is qpdf's success with warnings: judging the file is
    // ExpectQpdfAccepts's part, reading the values this one's.
    const engine_testing::ToolRun json =
        engine_testing::runTool({"qpdf", "--json=2", "--json-key=acroform", pdf.string()});
    EXPECT_TRUE(json.status == 0 || json.status == 3) << json.err;
    const engine_testing::ToolRun run = engine_testing::runPython(
        {"-c", "import json, sys\nfor f in json.load(sys.stdin)['acroform']['fields']: print(f['value'])"}, json.out);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> values;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        values.push_back(line);
    return values;
}

// The page files are the converters' own: a value comes out of both as its
// one-line field shows it, a line break a blank, and the PDF is not written
// where its reader would read the value otherwise, the page file named on
// the console after the converter's line; the HTML page holds it as given.
TEST_F(PrintFormEx, EachPageFileHoldsTheValueAsItsFieldShowsItOrThePdfIsNotWritten)
{
    using namespace common::literals;
    const std::string petrov = std::string("Пет"_cp1251) + "\x1Bru\x1B" + std::string("ров"_cp1251);
    const struct {
        std::string value, shown, pdfRefused;
    } cases[] = {
        {"A\r\nB", "A B", ""},
        {"Blue\rsky\n", "Blue sky ", ""},
        {std::string("«Ёлка» № 5 — „т“\tд"_cp1251), std::string("«Ёлка» № 5 — „т“\tд"_cp1251), ""},
        {petrov, petrov,
         std::string("holds field \"Surname\" with the value \"Пет\\x1Bru\\x1Bров\", which a PDF reader reads as "
                     "\"Петров\""_cp1251)},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        const std::string what = "case " + std::to_string(k);
        fs::remove_all(base_);
        SetValues({{"Name", c.value}});
        std::vector<std::string> console;
        basloSetConsoleHandler(CollectLine, &console, BASLO_CONSOLE_HANDLER_ONLY);
        const int result = Call(kDocAndPage, PRNEX_PDF | PRNEX_HTML);
        basloSetConsoleHandler(nullptr, nullptr, 0);
        EXPECT_EQ(result, 1) << what;
        const fs::path pdf = sub_ / "Page0.pdf";
        if (!c.pdfRefused.empty()) {
            EXPECT_FALSE(fs::exists(pdf)) << what;
            EXPECT_EQ(console, (std::vector<std::string>{
                                   "PDF " + pdf.string() + ": page 1 " + c.pdfRefused + "; not written",
                                   "extended print: page file " + base_.string() + "\\sub\\Page0.pdf not written"}))
                << what;
        } else {
            EXPECT_EQ(console, std::vector<std::string>{}) << what;
            ExpectQpdfAccepts(pdf);
            EXPECT_THAT(FieldValues(pdf), ::testing::Contains("u:" + common::cp1251ToUtf8(c.shown))) << what;
        }
        EXPECT_THAT(ReadFile(sub_ / "Page0.htm"), HasSubstr(" value='" + c.shown + "'")) << what;
    }
}

} // namespace
