// The exported conversion calls on the forms of the applications: the file's
// frame byte for byte, what outside readers make of it, and what stays on
// disk when it cannot be written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <locale>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "conversion_testing.h"
#include "engine_testing/console_lines.h"
#include "engine_testing/link_in_the_way.h"
#include "engine_testing/pdf_check.h"
#include "engine_testing/scratch_dir.h"
#include "pelkan/pelkan.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

namespace {

using pelkan_testing::fileBytes;
using pelkan_testing::Forms;

// What the cross-reference table and the trailer of a written file say.
struct FileFrame {
    std::vector<long> offsets;  // of the "n" entries, in order
    int freeEntries = 0;
    long xrefAt = -1;           // where "xref" begins
    long startxref = -1;        // what the trailer says
    int size = -1;
    int root = -1;
    int info = -1;
};

FileFrame frameOf(const std::string& bytes)
{
    FileFrame frame;
    frame.xrefAt = static_cast<long>(bytes.rfind("xref\r0 "));
    if (frame.xrefAt < 0)
        return frame;
    std::smatch m;
    const std::string tail = bytes.substr(static_cast<std::size_t>(frame.xrefAt));
    static const std::regex entry("(\\d{10}) (\\d{5}) ([fn])\r\n");
    for (auto it = std::sregex_iterator(tail.begin(), tail.end(), entry); it != std::sregex_iterator(); ++it) {
        if ((*it)[3] == "f")
            ++frame.freeEntries;
        else
            frame.offsets.push_back(std::stol((*it)[1]));
    }
    if (std::regex_search(tail, m, std::regex("/Size (\\d+) \r/Root (\\d+) 0 R \r/Info (\\d+) 0 R \r"))) {
        frame.size = std::stoi(m[1]);
        frame.root = std::stoi(m[2]);
        frame.info = std::stoi(m[3]);
    }
    if (std::regex_search(tail, m, std::regex("startxref\r(\\d+)\r%%EOF$")))
        frame.startxref = std::stol(m[1]);
    return frame;
}

// The dictionary text of object `number`, from "N 0 obj" to "endobj".
std::string objectText(const std::string& bytes, const FileFrame& frame, int number)
{
    if (number < 1 || number > static_cast<int>(frame.offsets.size()))
        return "<no object " + std::to_string(number) + ">";
    const auto at = static_cast<std::size_t>(frame.offsets[number - 1]);
    return bytes.substr(at, bytes.find("endobj", at) - at);
}

std::string pdfinfo(const std::string& path)
{
    const auto tool = engine_testing::findTool("pdfinfo");
    return tool ? engine_testing::runTool({*tool, path}).out : "pdfinfo is not installed";
}

TEST(ConvertKorvatH2Pdf, WritesTheDocumentFrameOfAFormOfTheRunFolder)
{
    Forms forms;
    const KorvatHandle form = forms.openPrint("ZP21_print");
    ASSERT_NE(form, 0u);
    engine_testing::ScratchDir scratch;
    const std::string path = scratch.file("page.pdf");

    ASSERT_EQ(PELKAN_ConvertKorvatH2Pdf(form, path.c_str()), 1);

    const std::string bytes = fileBytes(path);
    EXPECT_EQ(bytes.substr(0, 16), std::string("%PDF-1.4\r%\xE2\xE3\xCF\xD3\r\n", 16));
    EXPECT_THAT(bytes, testing::EndsWith("%%EOF"));
    const FileFrame frame = frameOf(bytes);
    EXPECT_EQ(frame.freeEntries, 1);
    ASSERT_GE(frame.offsets.size(), 8u);
    for (std::size_t i = 0; i < frame.offsets.size(); ++i)
        EXPECT_EQ(bytes.compare(static_cast<std::size_t>(frame.offsets[i]), std::to_string(i + 1).size() + 7,
                                std::to_string(i + 1) + " 0 obj\r"),
                  0)
            << "entry " << i + 1;
    EXPECT_EQ(frame.size, static_cast<int>(frame.offsets.size()) + 1);
    EXPECT_EQ(frame.startxref, frame.xrefAt);
    EXPECT_EQ(frame.root, 1);
    EXPECT_EQ(frame.info, frame.size - 1);
    const std::string size = std::to_string(frame.size);
    const std::string xrefHead = "xref\r0 " + size + "\r0000000000 65535 f\r\n0000000016 00000 n\r\n";
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(frame.xrefAt), xrefHead.size()), xrefHead);
    EXPECT_THAT(bytes, testing::EndsWith("trailer\r<< \r/Size " + size + " \r/Root 1 0 R \r/Info " +
                                         std::to_string(frame.size - 1) + " 0 R \r>> \rstartxref\r" +
                                         std::to_string(frame.xrefAt) + "\r%%EOF"));

    EXPECT_THAT(objectText(bytes, frame, 1), StartsWith("1 0 obj\r<< \r/Type /Catalog \r/AcroForm 2 0 R \r"
                                                        "/Names 3 0 R \r/Pages 5 0 R \r/OpenAction "));
    // Every font of the document, ZapfDingbats first, as the fields' defaults.
    const std::string acroForm = objectText(bytes, frame, 2);
    // The one page's root field is the form's only top-level field.
    EXPECT_THAT(acroForm, MatchesRegex("2 0 obj\r<< \r/Fields \\[ [0-9]+ 0 R \\] \r/DR << /Font << /ZaDb 10 0 R /F.*"));
    EXPECT_THAT(acroForm, HasSubstr(" >> /Encoding /Win1251Encoding >> \r/DA (/ZaDb 0 Tf 0 g) \r"
                                    "/NeedAppearances true \r>> \r"));
    EXPECT_THAT(objectText(bytes, frame, 3), HasSubstr("<< \r/JavaScript 4 0 R \r>>"));
    // The standard script comes right after the page tree, before the page.
    EXPECT_THAT(objectText(bytes, frame, 4), HasSubstr(" (!STD) 6 0 R ] \r>>"));
    EXPECT_THAT(objectText(bytes, frame, 5), HasSubstr("/Type /Pages \r/Count 1 \r/Kids [ 8 0 R ] \r"));
    EXPECT_THAT(objectText(bytes, frame, 6), StartsWith("6 0 obj\r<< \r/S /JavaScript \r/JS 7 0 R \r"));
    EXPECT_THAT(objectText(bytes, frame, 8), StartsWith("8 0 obj\r<< \r/Type /Page \r/Parent 5 0 R \r"));
    // The open action comes just before the information dictionary.
    const int openAction = frame.info - 1;
    EXPECT_EQ(objectText(bytes, frame, openAction),
              std::to_string(openAction) +
                  " 0 obj\r<< \r/S /JavaScript \r/JS (if \\( LumbrixTCTX == undefined \\)  LumbrixTCTX = new Object;"
                  "\\rLumbrixTCTX.Logic = false;\\rLumbrixTCTX.PagesId = new Array\\(\\);\\r"
                  "LumbrixTCTX.P_Val = new Array\\(\\);\\rLumbrixTCTX.P_Ebl = new Array\\(\\);\\r"
                  "for \\( var i=0; i<this.numPages; i++ \\)\\r{\\r"
                  "  LumbrixTCTX.PagesId[i] = this.getField\\(\"P\"+i\\).getArray\\(\\)[0].name.split\\(\".\"\\)[1];"
                  "\\r}\\rLumbrixTCTX.Logic = true;) \r>> \r");
    EXPECT_THAT(objectText(bytes, frame, 1), HasSubstr("/OpenAction " + std::to_string(openAction) + " 0 R \r"));
    const std::string info = objectText(bytes, frame, frame.info);
    EXPECT_THAT(info, HasSubstr("/Producer (Pelkan) \r/Creator (Pelkan form conversion) \r/ModDate (D:"));

    const engine_testing::PdfCheck check = engine_testing::checkPdf(path);
    EXPECT_THAT(check.findings, IsEmpty());
    EXPECT_EQ(check.pages, 1);
    EXPECT_THAT(pdfinfo(path), HasSubstr("594.96 x 841.68 pts"));
}

// Runs `body` in a child process, so that what it changes of the process
// (limits, user, locale, time zone, the font counter) ends with it; the
// child's exit status, or -1 when it did not exit.
int inChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Resource name -> object number of each page's fonts, as pypdf reads them.
std::vector<std::map<std::string, int>> pageFonts(const std::string& path)
{
    const engine_testing::ToolRun run = pelkan_testing::readWithPypdf(path, R"PY(
for index, page in enumerate(reader.pages):
    for name, ref in page['/Resources']['/Font'].items():
        print(index, name, ref.idnum)
)PY");
    std::vector<std::map<std::string, int>> pages;
    std::istringstream lines(run.out);
    std::size_t index = 0;
    std::string name;
    int number = 0;
    while (lines >> index >> name >> number) {
        pages.resize(std::max(pages.size(), index + 1));
        pages[index][name] = number;
    }
    EXPECT_EQ(run.err, "");
    return pages;
}

int countOf(const std::string& bytes, const std::string& text)
{
    int count = 0;
    for (std::size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1))
        ++count;
    return count;
}

TEST(ConvertKorvatsH2Pdf, MakesEachFontOnceAndNamesItOnEveryPageThatUsesIt)
{
    Forms forms;
    // The reverse of ZP12 has only the regular face; the signature blank
    // adds the bold one.
    const KorvatHandle pages[] = {forms.openPrint("ZP12ob_print"), forms.openPrint("zp08_p")};
    ASSERT_NE(pages[0], 0u);
    ASSERT_NE(pages[1], 0u);
    // The same form twice: the second page uses no font of its own.
    const KorvatHandle twice[] = {forms.openPrint("ZP21_print"), forms.openPrint("ZP21_print")};
    engine_testing::ScratchDir scratch;
    const std::string newFont = scratch.file("new_font.pdf");
    const std::string sameFonts = scratch.file("same_fonts.pdf");

    ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(pages, 2, newFont.c_str(), 1), 1);
    ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(twice, 2, sameFonts.c_str(), 1), 1);

    for (const std::string& path : {newFont, sameFonts}) {
        const engine_testing::PdfCheck check = engine_testing::checkPdf(path);
        EXPECT_THAT(check.findings, IsEmpty()) << path;
        EXPECT_EQ(check.pages, 2) << path;
    }

    // ZapfDingbats and the regular face are made with the first page; the
    // bold face, first used on the second page, takes 100 + the counter.
    const std::vector<std::map<std::string, int>> fonts = pageFonts(newFont);
    ASSERT_EQ(fonts.size(), 2u);
    ASSERT_EQ(fonts[0].size(), 2u);
    ASSERT_TRUE(fonts[0].count("/ZaDb"));
    const auto regular = std::find_if(fonts[0].begin(), fonts[0].end(),
                                      [](const auto& font) { return font.first != "/ZaDb"; });
    const int counter = std::stoi(regular->first.substr(2));
    const std::string bold = "/F" + std::to_string(100 + counter + 1);
    ASSERT_TRUE(fonts[1].count(bold)) << "no " << bold << " on page 2";
    EXPECT_EQ(fonts[1].size(), 3u);
    EXPECT_EQ(fonts[1].at("/ZaDb"), fonts[0].at("/ZaDb"));
    EXPECT_EQ(fonts[1].at(regular->first), regular->second);
    EXPECT_GT(fonts[1].at(bold), regular->second);
    const std::string bytes = fileBytes(newFont);
    EXPECT_EQ(countOf(bytes, "/Type /Font \r"), 3);
    EXPECT_THAT(bytes, HasSubstr("/BaseFont /TimesNewRomanCyr,Bold \r"));

    const std::vector<std::map<std::string, int>> same = pageFonts(sameFonts);
    ASSERT_EQ(same.size(), 2u);
    EXPECT_EQ(same[1], same[0]);
    EXPECT_EQ(countOf(fileBytes(sameFonts), "/Type /Font \r"), static_cast<int>(same[0].size()));
}

TEST(ConvertKorvatsH2Pdf, ModeDecidesTheOpenAction)
{
    Forms forms;
    const KorvatHandle pages[] = {forms.openPrint("ZP21_print"), forms.openPrint("ZP21ob_print")};
    engine_testing::ScratchDir scratch;
    struct Case {
        int mode;
        bool openAction;
        bool stdScript;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, true}, Case{2, true, true}, Case{3, true, true},
                         Case{4, false, true}}) {
        const std::string path = scratch.file("mode" + std::to_string(c.mode) + ".pdf");
        ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(pages, 2, path.c_str(), c.mode), 1) << c.mode;
        const std::string bytes = fileBytes(path);
        const FileFrame frame = frameOf(bytes);
        EXPECT_EQ(objectText(bytes, frame, 1).find("/OpenAction ") != std::string::npos, c.openAction) << c.mode;
        // The rules' handlers are compiled whatever the mode; the pages'
        // open actions and the fields' event scripts come with the scripts.
        EXPECT_EQ(countOf(bytes, "/S /JavaScript \r") - countOf(bytes, "/JS (pdf") -
                      countOf(bytes, "/JS (if \\(LumbrixTCTX.Logic\\) pdfFieldChange\\(\\);)") -
                      countOf(bytes, "/JS (ceOnFormOpen\\(\\);)"),
                  (c.openAction ? 1 : 0) + (c.stdScript ? 1 : 0) + 1)
            << c.mode;
        EXPECT_EQ(countOf(bytes, "/JS (ceOnFormOpen\\(\\);)"), c.mode == 0 ? 0 : 2) << c.mode;
        EXPECT_EQ(countOf(bytes, "(!STD)"), c.stdScript ? 1 : 0) << c.mode;
        EXPECT_THAT(objectText(bytes, frame, 5), HasSubstr("/Count 2 \r")) << c.mode;
    }
}

TEST(ConversionCalls, RefuseWhatTheyCannotConvertAndWriteNothing)
{
    Forms forms;
    const KorvatHandle front = forms.openPrint("ZP21_print");
    const KorvatHandle noPageId = forms.openPrint("ZP21ob_print");
    ASSERT_NE(front, 0u);
    ASSERT_NE(noPageId, 0u);
    pelkan_testing::setPageId(noPageId, "");
    KorvatHandle closed = forms.openPrint("ZP21_print");
    const KorvatHandle stale = closed;
    KorvatClose(&closed);
    engine_testing::ScratchDir scratch;
    const std::string path = scratch.file("never.pdf");

    const KorvatHandle emptySecond[] = {front, noPageId};
    const KorvatHandle zeroSecond[] = {front, 0};
    const KorvatHandle staleFirst[] = {stale, front};
    const std::function<unsigned char()> refused[] = {
        [&] { return PELKAN_ConvertKorvatsH2Pdf(emptySecond, 2, path.c_str(), 1); },
        [&] { return PELKAN_ConvertKorvatsH2Pdf(zeroSecond, 2, path.c_str(), 1); },
        [&] { return PELKAN_ConvertKorvatsH2Pdf(staleFirst, 2, path.c_str(), 1); },
        [&] { return PELKAN_ConvertKorvatsH2Pdf(emptySecond, 0, path.c_str(), 1); },
        [&] { return PELKAN_ConvertKorvatsH2Pdf(nullptr, 1, path.c_str(), 1); },
        [&] { return PELKAN_ConvertKorvatH2Pdf(0, path.c_str()); },
        [&] { return PELKAN_ConvertKorvatH2Pdf(stale, path.c_str()); },
        [&] { return PELKAN_ConvertKorvatH2Pdf(front, nullptr); },
    };
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        EXPECT_EQ(refused[i](), 0) << "case " << i;
        // A handle that names no form leaves the form model's last error.
        KorvatGetError();
    }
    EXPECT_EQ(PELKAN_ConvertKorvat2Pdf(nullptr, nullptr), 1);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));

    // One form alone goes through with its empty page ID.
    EXPECT_EQ(PELKAN_ConvertKorvatH2Pdf(noPageId, path.c_str()), 1);
    EXPECT_TRUE(std::filesystem::exists(path));
}

// What a folder holds: its file names.
std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(ConversionCalls, AFileThatCannotBeWrittenWholeLeavesTheFormerOne)
{
    Forms forms;
    const KorvatHandle form = forms.openPrint("ZP21_print");
    ASSERT_NE(form, 0u);
    engine_testing::ScratchDir scratch;
    const std::filesystem::path folder = scratch.path() / "out";
    std::filesystem::create_directory(folder);
    const std::string path = (folder / "page.pdf").string();
    const std::vector<unsigned char> former = {'f', 'o', 'r', 'm', 'e', 'r'};
    engine_testing::writeBytes(path, former);

    // The file stops growing at 4 KiB: a write fails half way.
    const int cutShort = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 99;
        return static_cast<int>(PELKAN_ConvertKorvatH2Pdf(form, path.c_str()));
    });
    EXPECT_EQ(cutShort, 0);
    EXPECT_EQ(engine_testing::readBytes(path), former);
    EXPECT_THAT(namesIn(folder), ElementsAre("page.pdf"));

    // A folder that takes no new file; root may write anywhere, so the child
    // gives up its rights first.
    ::chmod(scratch.path().c_str(), 0755);
    ::chmod(folder.c_str(), 0555);
    const int unwritable = inChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 99;
        const KorvatHandle both[] = {form, form};
        return PELKAN_ConvertKorvatH2Pdf(form, path.c_str()) + 2 * PELKAN_ConvertKorvatsH2Pdf(both, 2, path.c_str(), 1);
    });
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(unwritable, 0);
    EXPECT_EQ(engine_testing::readBytes(path), former);
    EXPECT_THAT(namesIn(folder), ElementsAre("page.pdf"));

    // And where it can be written, it replaces the former file.
    EXPECT_EQ(PELKAN_ConvertKorvatH2Pdf(form, path.c_str()), 1);
    EXPECT_THAT(fileBytes(path), StartsWith("%PDF-1.4"));
    EXPECT_THAT(namesIn(folder), ElementsAre("page.pdf"));
}

// A file the user made read-only, by its permission bits alone, stays for
// every user, root too; a link there is judged as a link, and replaced by
// the document, while the file it names stays as it was; a writable file is
// replaced by whoever may write in its folder.
TEST(ConversionCalls, AReadOnlyFileStaysForRootAndEveryUser)
{
    Forms forms;
    const KorvatHandle form = forms.openPrint("ZP21_print");
    ASSERT_NE(form, 0u);
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        mode_t fileMode;
        mode_t folderMode;
        bool link; // the page is a link to the file, beside it
        bool replacedByRoot;
        bool replacedByUser;
    } cases[] = {
        {"read-only, in a folder open to all", 0444, 0777, false, false, false},
        {"read-only, in a read-only folder", 0444, 0555, false, false, false},
        {"a link to a read-only file", 0444, 0777, true, true, true},
        {"readable by its group alone", 0040, 0777, false, false, false},
        {"writable by its owner alone", 0200, 0777, false, true, true},
        {"writable", 0644, 0777, false, true, true},
        {"writable, in a read-only folder", 0644, 0555, false, true, false},
    };
    const std::vector<unsigned char> former = {'f', 'o', 'r', 'm', 'e', 'r'};
    for (const auto& c : cases) {
        for (const bool asRoot : {true, false}) {
            if (asRoot && !root)
                continue;
            SCOPED_TRACE(testing::Message() << c.what << (asRoot ? ", as root" : ", as a user"));
            engine_testing::ScratchDir scratch;
            const std::filesystem::path folder = scratch.path() / "out";
            std::filesystem::create_directory(folder);
            const std::filesystem::path file = folder / (c.link ? "kept.pdf" : "page.pdf");
            const std::string path = (folder / "page.pdf").string();
            engine_testing::writeBytes(file.string(), former);
            if (c.link)
                std::filesystem::create_symlink("kept.pdf", path);
            ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
            ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
            ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);

            // Root keeps its rights here; a user is this process's own, or
            // what root becomes in a child.
            const KorvatHandle both[] = {form, form};
            const auto convert = [&] {
                return PELKAN_ConvertKorvatH2Pdf(form, path.c_str()) +
                       2 * PELKAN_ConvertKorvatsH2Pdf(both, 2, path.c_str(), 1);
            };
            const auto asUser = [&] { return ::setgid(65534) == 0 && ::setuid(65534) == 0 ? convert() : 99; };
            engine_testing::ConsoleLines console;
            const int written = !asRoot && root ? inChild(asUser) : convert();
            ::chmod(folder.c_str(), 0755);

            const bool replaced = asRoot ? c.replacedByRoot : c.replacedByUser;
            EXPECT_EQ(written, replaced ? 3 : 0);
            if ((c.fileMode & 0222) == 0 && !c.link && (asRoot || !root)) {
                EXPECT_THAT(console.lines, Contains("PDF " + path + ": the file is read-only; not written").Times(2));
            }
            EXPECT_EQ(std::filesystem::is_symlink(path), c.link && !replaced);
            EXPECT_EQ(std::filesystem::status(file).permissions(), static_cast<std::filesystem::perms>(c.fileMode));
            // A user who is not root reads back its own file of mode 0200 or
            // 0040 only once it may.
            ASSERT_EQ(::chmod(file.c_str(), c.fileMode | S_IRUSR), 0);
            if (replaced) {
                EXPECT_THAT(fileBytes(path), StartsWith("%PDF-1.4"));
            }
            if (!replaced || c.link) {
                EXPECT_EQ(engine_testing::readBytes(file.string()), former);
            }
            // The document in a link's place is a file of its own, which the
            // next conversion may replace.
            if (c.link) {
                EXPECT_NE(std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write,
                          std::filesystem::perms::none);
            }
        }
    }
}

// Another user who may write in the folder puts a link to a file of their
// choosing under the converter's temporary file, just after it is made or
// once it is written: no byte of the document reaches the file it names,
// and the page is never left as the link.
TEST(ConversionCalls, ALinkPutUnderTheTemporaryFileGetsNothing)
{
    using engine_testing::LinkInTheWay;
    Forms forms;
    const KorvatHandle form = forms.openPrint("ZP21_print");
    ASSERT_NE(form, 0u);
    engine_testing::ScratchDir scratch;
    const std::string victim = scratch.file("notes.txt");
    const std::string path = scratch.file("page.pdf");
    const std::vector<unsigned char> notes = {'n', 'o', 't', 'e', 's'};
    const std::vector<unsigned char> former = {'f', 'o', 'r', 'm', 'e', 'r'};
    engine_testing::writeBytes(victim, notes);
    engine_testing::writeBytes(path, former);
    const KorvatHandle both[] = {form, form};
    const std::function<unsigned char()> calls[] = {
        [&] { return PELKAN_ConvertKorvatH2Pdf(form, path.c_str()); },
        [&] { return PELKAN_ConvertKorvatsH2Pdf(both, 2, path.c_str(), 1); },
    };
    for (const LinkInTheWay::Moment moment : {LinkInTheWay::kCreated, LinkInTheWay::kRenaming}) {
        for (std::size_t i = 0; i < std::size(calls); ++i) {
            SCOPED_TRACE(testing::Message() << "moment " << moment << ", call " << i);
            LinkInTheWay link(moment, victim);
            EXPECT_EQ(calls[i](), 0);
            EXPECT_EQ(link.swaps(), 1);
            EXPECT_EQ(engine_testing::readBytes(victim), notes);
            EXPECT_FALSE(std::filesystem::is_symlink(path));
            EXPECT_EQ(engine_testing::readBytes(path), former);
        }
    }

    // The links left beside it are no hindrance to the next document.
    EXPECT_EQ(PELKAN_ConvertKorvatH2Pdf(form, path.c_str()), 1);
    EXPECT_THAT(engine_testing::checkPdf(path).findings, IsEmpty());
    EXPECT_EQ(engine_testing::readBytes(victim), notes);
}

// A decimal comma and grouped thousands, as some users' locales have them.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

std::string withoutDates(std::string bytes)
{
    return std::regex_replace(bytes, std::regex("D:\\d{14}[-+Z]\\d\\d'\\d\\d'"), "D:<date>");
}

TEST(ConversionCalls, BytesDoNotDependOnTheLocaleAndDatesCarryTheZone)
{
    Forms forms;
    const KorvatHandle form = forms.openPrint("ZP21_print");
    ASSERT_NE(form, 0u);
    engine_testing::ScratchDir scratch;
    const std::string plain = scratch.file("plain.pdf");
    const std::string comma = scratch.file("comma.pdf");
    const std::string moscow = scratch.file("moscow.pdf");

    // Each in a child, so that each starts from the same font counter.
    EXPECT_EQ(inChild([&] { return static_cast<int>(PELKAN_ConvertKorvatH2Pdf(form, plain.c_str())); }), 1);
    EXPECT_EQ(inChild([&] {
                  std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
                  return static_cast<int>(PELKAN_ConvertKorvatH2Pdf(form, comma.c_str()));
              }),
              1);
    EXPECT_EQ(inChild([&] {
                  ::setenv("TZ", "MSK-3", 1);
                  ::tzset();
                  return static_cast<int>(PELKAN_ConvertKorvatH2Pdf(form, moscow.c_str()));
              }),
              1);

    const std::string bytes = fileBytes(plain);
    ASSERT_THAT(bytes, StartsWith("%PDF-1.4"));
    EXPECT_TRUE(withoutDates(bytes) == withoutDates(fileBytes(comma)));
    std::smatch dates;
    const std::string zoned = fileBytes(moscow);
    const std::regex stamps("/ModDate \\((D:\\d{14}\\+03'00')\\) \r/CreationDate \\((D:[^)]*)\\) \r");
    ASSERT_TRUE(std::regex_search(zoned, dates, stamps));
    EXPECT_EQ(dates[1], dates[2]);
}

} // namespace
