// The extended print's page files, checked by the outside PDF and HTML
// checkers.

#include "fixture_files.h"
#include "print_ex_fixture.h"

#include <baslo/baslo.h>
#include <common/cp1251.h>
#include <common/cp1251_literal.h>
#include <engine_testing/scoped_env.h>

#include <algorithm>
#include <sstream>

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
// reaches the PDF page, and the HTML page's copy of it beside the page,
// which is spelled as its file is.
TEST_F(PrintFormEx, APictureNamedInWindows1251ReachesBothPagesFromItsUtf8File)
{
    using namespace common::literals;
    WriteOnePixelBmp(dir_.file("Герб.bmp"), 0);
    const int type = RegisterForm("pictured.korvat", nullptr, {"Герб.bmp"_cp1251.c_str()});
    ASSERT_GE(type, 0);
    ASSERT_EQ(Call(type, kDocAndPage, PRNEX_PDF | PRNEX_HTML), 1);
    ExpectQpdfAccepts(sub_ / "Page0.pdf");
    const engine_testing::ToolRun images = RunTool("pdfimages", {"-list", (sub_ / "Page0.pdf").string()});
    EXPECT_THAT(images.out, ::testing::ContainsRegex("\n +1 +0 +image +1 +1 ")) << images.out;
    EXPECT_THAT(ReadFile(sub_ / "Page0.htm"), HasSubstr("<img src='%D0%93%D0%B5%D1%80%D0%B1.bmp'"));
    EXPECT_EQ(ReadFile(sub_ / "Герб.bmp"), ReadFile(dir_.file("Герб.bmp")));
    ExpectTidyAccepts(sub_ / "Page0.htm");
}

// The srcs of a page's pictures, in page order, as they stand in it.
std::vector<std::string> PictureSrcs(const std::string& page)
{
    std::vector<std::string> srcs;
    const std::string open = "<img src='";
    for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
        const std::size_t from = at + open.size();
        srcs.push_back(page.substr(from, page.find('\'', from) - from));
    }
    return srcs;
}

// One name in UTF-8 and again in Windows-1251, a file of each spelling in
// the form's folder: both pages show each picture from its own file, the
// first print and the next. pdfimages lists the PDF's pictures in page
// order, and each copy beside the HTML page holds its own file's bytes.
TEST_F(PrintFormEx, OneNameInTwoSpellingsShowsTwoFilesOnBothPages)
{
    using namespace common::literals;
    const std::string utf8 = "Оба.bmp", cp1251 = "Оба.bmp"_cp1251.c_str();
    WriteRowBmp(dir_.file(utf8), 2, 0);
    WriteRowBmp(dir_.file(cp1251), 3, 255);
    const int type = RegisterForm("both.korvat", nullptr, {utf8, cp1251});
    ASSERT_GE(type, 0);
    for (const int print : {1, 2}) {
        SCOPED_TRACE("print " + std::to_string(print));
        ASSERT_EQ(Call(type, kDocAndPage, PRNEX_PDF | PRNEX_HTML), 1);
        const engine_testing::ToolRun images = RunTool("pdfimages", {"-list", (sub_ / "Page0.pdf").string()});
        EXPECT_THAT(images.out, ::testing::ContainsRegex("\n +1 +0 +image +2 +1 .*\n +1 +1 +image +3 +1 "))
            << images.out;
        const std::string page = ReadFile(sub_ / "Page0.htm");
        EXPECT_THAT(PictureSrcs(page), ElementsAre("%D0%9E%D0%B1%D0%B0.bmp", "%CE%E1%E0.bmp"));
        EXPECT_EQ(ReadFile(sub_ / utf8), ReadFile(dir_.file(utf8)));
        EXPECT_EQ(ReadFile(sub_ / cp1251), ReadFile(dir_.file(cp1251)));
    }
}

// The width of each picture of a PDF page, in page order, as pdfimages
// lists them.
std::vector<int> PdfPictureWidths(const fs::path& pdf)
{
    const engine_testing::ToolRun images = RunTool("pdfimages", {"-list", pdf.string()});
    EXPECT_EQ(images.status, 0) << images.err;
    std::istringstream lines(images.out);
    std::vector<int> widths;
    std::string line;
    for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
    }
    while (std::getline(lines, line)) {
        std::istringstream columns(line);
        int page = 0, number = 0, width = 0;
        std::string type;
        if (columns >> page >> number >> type >> width)
            widths.push_back(width);
    }
    return widths;
}

// Names that find two files, a name of the form's own folder and one the
// HTML page copies by its bare name (climbing out, a drive, two
// backslashes): both pages show each picture from its own file, the first
// print and the next, also where the page goes into the form's own folder,
// whose file no copy replaces.
TEST_F(PrintFormEx, NamesOfTwoFilesShowTwoFilesOnBothPages)
{
    const engine_testing::ScopedEnv drives("BASLO_DRIVE_ROOT", dir_.file("drives"));
    std::string unc = "\\\\" + dir_.file("elsewhere/y3.bmp").substr(1);
    std::replace(unc.begin(), unc.end(), '/', '\\');
    struct Picture {
        std::string name, file; // as the form names it, and its file from the scratch folder
    };
    struct Case {
        std::string form; // its file from the scratch folder
        std::vector<Picture> pictures;
    };
    const Case cases[] = {
        {"forms/f1/f1.korvat", {{"..\\y.bmp", "forms/y.bmp"}, {"y.bmp", "forms/f1/y.bmp"}}},
        {"forms/f2/f2.korvat", {{"C:\\p\\y2.bmp", "drives/c/p/y2.bmp"}, {"y2.bmp", "forms/f2/y2.bmp"}}},
        {"forms/f3/f3.korvat", {{unc, "elsewhere/y3.bmp"}, {"y3.bmp", "forms/f3/y3.bmp"}}},
        {"base/sub/f4.korvat", {{"y4.bmp", "base/sub/y4.bmp"}, {"..\\y4.bmp", "base/y4.bmp"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        std::vector<std::string> names, originals;
        for (const Picture& picture : c.pictures) {
            fs::create_directories(fs::path(dir_.file(picture.file)).parent_path());
            WriteRowBmp(dir_.file(picture.file), static_cast<uint32_t>(2 + names.size()), 0);
            names.push_back(picture.name);
            originals.push_back(ReadFile(dir_.file(picture.file)));
        }
        fs::create_directories(fs::path(dir_.file(c.form)).parent_path());
        const int type = RegisterForm(c.form, nullptr, names);
        ASSERT_GE(type, 0);
        for (const int print : {1, 2}) {
            SCOPED_TRACE("print " + std::to_string(print));
            ASSERT_EQ(Call(type, kDocAndPage, PRNEX_PDF | PRNEX_HTML), 1);
            EXPECT_THAT(PdfPictureWidths(sub_ / "Page0.pdf"), ElementsAre(2, 3));
            const std::vector<std::string> srcs = PictureSrcs(ReadFile(sub_ / "Page0.htm"));
            ASSERT_EQ(srcs.size(), 2u);
            EXPECT_NE(srcs[0], srcs[1]);
            for (std::size_t i = 0; i < srcs.size(); ++i) {
                EXPECT_TRUE(ReadFile(sub_ / srcs[i]) == originals[i]) << srcs[i];
                EXPECT_TRUE(ReadFile(dir_.file(c.pictures[i].file)) == originals[i]) << c.pictures[i].file;
            }
        }
    }
}

// A picture's name that begins with one backslash leads from the form's
// folder, to the PDF page and to the HTML page alike, whose copy goes into
// the page's folder by the name's folders.
TEST_F(PrintFormEx, APictureNameOfOneLeadingBackslashShowsTheFormsFileOnBothPages)
{
    fs::create_directories(dir_.file("pics"));
    WriteRowBmp(dir_.file("pics/lead.bmp"), 2, 0);
    const int type = RegisterForm("lead.korvat", nullptr, {"\\pics\\lead.bmp"});
    ASSERT_GE(type, 0);
    ASSERT_EQ(Call(type, kDocAndPage, PRNEX_PDF | PRNEX_HTML), 1);
    const engine_testing::ToolRun images = RunTool("pdfimages", {"-list", (sub_ / "Page0.pdf").string()});
    EXPECT_THAT(images.out, ::testing::ContainsRegex("\n +1 +0 +image +2 +1 ")) << images.out;
    EXPECT_THAT(PictureSrcs(ReadFile(sub_ / "Page0.htm")), ElementsAre("pics/lead.bmp"));
    EXPECT_EQ(ReadFile(sub_ / "pics" / "lead.bmp"), ReadFile(dir_.file("pics/lead.bmp")));
}

// The texts of `script`'s output lines, for `file`, run by a python3 that
// has `module`.
std::string PythonLines(const std::string& module, const std::string& script, const fs::path& file)
{
    const engine_testing::ToolRun run = engine_testing::runTool(
        engine_testing::pythonCommand({"-c", script, file.string()}, engine_testing::pythonWith(module)));
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// The choices of each combo box of a PDF page as pypdf reads them, a line
// for each box, "," between them.
std::string PdfChoices(const fs::path& pdf)
{
    return PythonLines("pypdf", R"PY(
import sys
from pypdf import PdfReader
sys.stdout.reconfigure(encoding='utf-8')
for annot in PdfReader(sys.argv[1]).pages[0]['/Annots']:
    annot = annot.get_object()
    if annot.get('/FT') == '/Ch':
        print(','.join(str(pair[1]) for pair in annot['/Opt']))
)PY",
                       pdf);
}

// The options of each list of an HTML page as Python's HTML parser reads
// them, the blank first one left out: a line for each list.
std::string PageOptions(const fs::path& page)
{
    return PythonLines("html.parser", R"PY(
import sys
from html.parser import HTMLParser
sys.stdout.reconfigure(encoding='utf-8')
class Lists(HTMLParser):
    def __init__(self):
        super().__init__()
        self.option, self.lists = False, []
    def handle_starttag(self, tag, attrs):
        self.option = tag == 'option'
        if tag == 'select':
            self.lists.append([])
    def handle_endtag(self, tag):
        self.option = False
    def handle_data(self, data):
        if self.option and data.strip():
            self.lists[-1].append(data)
lists = Lists()
lists.feed(open(sys.argv[1], encoding='cp1251').read())
for words in lists.lists:
    print(','.join(words))
)PY",
                       page);
}

// A form's word list whose name the lists folder holds in more than one
// spelling or letter case fills the PDF page's combo box and the HTML
// page's list from one file: the one the path rule opens.
TEST_F(PrintFormEx, AWordListOfSeveralSpellingsFillsBothPagesFromOneFile)
{
    using namespace common::literals;
    const fs::path home = dir_.file("home"), lists = fs::path(dir_.file("vocs")) / "usr";
    fs::create_directories(home);
    fs::copy(std::string(basloGetHomeDirectory()) + "TPL", home / "TPL", fs::copy_options::recursive);
    const engine_testing::ScopedEnv homeEnv("BASLO_HOME", home.string() + "/");
    const std::string cp1251 = "Список.di2"_cp1251.c_str(), cp1251Capitals = "СПИСОК.di2"_cp1251.c_str();
    struct Case {
        std::vector<std::pair<std::string, std::string>> files; // each name and its one word
        std::string words;
    };
    const Case cases[] = {
        {{{cp1251, "Тверь"}, {"Список.di2", "Москва"}}, "Тверь\n"},
        {{{cp1251Capitals, "Тверь"}, {"Список.di2", "Москва"}}, "Тверь\n"},
        {{{"СПИСОК.di2", "Тверь"}, {"Список.di2", "Москва"}}, "Тверь\n"},
        {{{"Список.di2", "Москва"}}, "Москва\n"},
    };
    const int type = RegisterForm("listed.korvat", "Town", {}, "#" + std::string("Список"_cp1251.c_str()));
    ASSERT_GE(type, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.front().first);
        fs::remove_all(lists);
        fs::create_directories(lists);
        for (const auto& [file, word] : c.files)
            std::ofstream(lists / file, std::ios::binary) << common::utf8ToCp1251(word).bytes << "\r\n";
        ASSERT_EQ(Call(type, kDocAndPage, PRNEX_PDF | PRNEX_HTML), 1);
        EXPECT_EQ(PdfChoices(sub_ / "Page0.pdf"), c.words);
        EXPECT_EQ(PageOptions(sub_ / "Page0.htm"), c.words);
    }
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
