// Two prints into one folder: a page file the second print does not write
// must not leave the first print's file under its name, where it would pass
// for the second applicant's page.

#include "print_ex_fixture.h"

#include <engine_testing/console_lines.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;
using namespace sevrin_testing;
using ::testing::Contains;

constexpr int kPdfAndHtml = PRNEX_PDF | PRNEX_HTML;
const std::string kFirst = "Smithfield";
const std::string kSecond = "Kowalczyk";
// The PDF converter refuses it: a reader would read it without its ESC
// and the text between them.
const std::string kRefused = "Kowal\x1B"
                             "czyk";

// Whose page stands under `page`: "1" or "2" for the applicant whose name it
// shows (a PDF as pdftotext reads it), "none", "folder" for the folder a test
// made there with its file, or "?" for anything else.
std::string Whose(const fs::path& page)
{
    const fs::file_status status = fs::symlink_status(page);
    if (!fs::exists(status))
        return "none";
    if (fs::is_directory(status))
        return fs::is_regular_file(page / "notes.txt") ? "folder" : "?";
    const std::string text =
        page.extension() == ".pdf" ? RunTool("pdftotext", {page.string(), "-"}).out : ReadFile(page);
    if (text.find(kFirst) != std::string::npos)
        return "1";
    return text.find("Kowal") != std::string::npos ? "2" : "?";
}

const std::string kReadOnlyStays = "is read-only and stays";

// Read-only for everyone, as a user protects a file.
void MakeReadOnly(const fs::path& file)
{
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// A folder where a page file would go, holding a file of its own.
void MakeFolderAt(const fs::path& path)
{
    fs::remove(path);
    fs::create_directory(path);
    std::ofstream(path / "notes.txt") << "not a page";
}

struct Outcome {
    int result = -100;
    std::vector<std::string> console;
};

// The call in a child process that first takes `limit` (false: it could
// not, and the outcome says so), so that a limit or a user it takes ends
// with it; the call's result and console lines come back through a pipe.
Outcome InChild(const std::function<bool()>& limit, const std::function<int()>& call)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string report = "could not take the limit\n";
        if (limit()) {
            engine_testing::ConsoleLines console;
            report = std::to_string(call()) + "\n";
            for (const std::string& line : console.lines)
                report += line + "\n";
        }
        const bool sent = ::write(ends[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(ends[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    std::istringstream lines(report);
    Outcome outcome;
    std::string line;
    std::getline(lines, line);
    outcome.result = std::atoi(line.c_str());
    while (std::getline(lines, line))
        outcome.console.push_back(line);
    return outcome;
}

// The call in a child that takes `limit`, or here when there is none; the
// console lines of the extended print it gave.
Outcome RunCall(const std::function<bool()>& limit, const std::function<int()>& call)
{
    Outcome outcome;
    if (limit) {
        outcome = InChild(limit, call);
    } else {
        engine_testing::ConsoleLines console;
        outcome.result = call();
        outcome.console = console.lines;
    }
    std::erase_if(outcome.console, [](const std::string& line) { return !line.starts_with("extended print:"); });
    return outcome;
}

// How a document's last call ends it: not at all, with its last page, or
// in a call of its own after it.
enum class End { Open, WithLastPage, Alone };

class EarlierPageFiles : public PrintFormEx {
protected:
    // Applicant `names[k]` on page k of a document of `type` (a document of
    // no pages when `names` is empty), PDF and HTML unless `mode` says
    // otherwise; -1 when a call gave -1, else 1.
    int PrintDocument(int type, const std::vector<std::string>& names, End end = End::Open, int mode = kPdfAndHtml)
    {
        const std::size_t calls = std::max<std::size_t>(names.size(), 1);
        int result = 1;
        for (std::size_t k = 0; k < calls; ++k) {
            unsigned flags = k == 0 ? PRN_START_DOC : 0;
            if (k < names.size()) {
                SetValues(type, {{"Name", names[k]}});
                flags |= kPage;
            }
            if (end == End::WithLastPage && k + 1 == calls)
                flags |= PRN_END_DOC;
            if (Call(type, flags, mode) < 0)
                result = -1;
        }
        if (end == End::Alone && Call(type, PRN_END_DOC, mode) < 0)
            result = -1;
        return result;
    }

    // The scratch folders open to every user, the sub-folder with `sub`.
    void OpenFolders(fs::perms sub)
    {
        const fs::perms searchable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;
        fs::permissions(dir_.path(), searchable);
        fs::permissions(base_, searchable);
        fs::permissions(sub_, sub);
    }

    // Root may write any file and change any folder: a child gives up its
    // rights first, and runs as a user does.
    static bool AsAnotherUser() { return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0); }

    // How the console names a page file of the sub-folder.
    std::string Named(const std::string& file) const { return base_.string() + "\\" + subFolder_ + file; }
};

TEST_F(EarlierPageFiles, ThePdfConverterRefusingTheSecondApplicantLeavesNoPdfOfTheFirst)
{
    ASSERT_EQ(PrintDocument(type_, {kFirst}), 1);
    ASSERT_EQ(Whose(sub_ / "Page0.pdf"), "1");
    ASSERT_EQ(Whose(sub_ / "Page0.htm"), "1");

    engine_testing::ConsoleLines console;
    EXPECT_EQ(PrintDocument(type_, {kRefused}), 1);
    EXPECT_THAT(console.lines, Contains("extended print: page file " + Named("Page0.pdf") + " not written"));
    EXPECT_EQ(Whose(sub_ / "Page0.pdf"), "none");
    EXPECT_EQ(Whose(sub_ / "Page0.htm"), "2");
}

// After a first print of applicant 1, a second print of applicant 2 into the
// same folder. Each page file holds applicant 2, or is gone and named on the
// console as not written; only a folder in its place, a file the user made
// read-only or one the folder does not let go stays, and the console says
// so.
TEST_F(EarlierPageFiles, APageFileNotWrittenTakesTheEarlierOneAwayOrSaysItStays)
{
    const int charsetForm = RegisterForm("charset.korvat", "_charset_");
    ASSERT_GE(charsetForm, 0) << "a form whose field the HTML converter refuses";
    const auto readOnly = [this](const fs::path& sub) {
        OpenFolders(fs::perms::all);
        for (const char* file : {"Page0.pdf", "Page0.htm"})
            MakeReadOnly(sub / file);
    };
    const auto unchangeable = [this](const fs::path&) {
        OpenFolders(fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                    fs::perms::others_read | fs::perms::others_exec);
    };
    const auto diskFull = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{512, 512};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
    const struct {
        const char* what;
        int type;
        std::vector<std::string> names; // applicant 2's name on each page
        std::function<void(const fs::path& sub)> afterFirst;
        std::function<bool()> childLimit; // none: the print runs in this process
        std::vector<std::pair<std::string, std::string>> whose;
        std::string stays; // how the console says why applicant 1's file stays
    } cases[] = {
        {"the HTML converter refuses a field name, the PDF is written",
         charsetForm,
         {kSecond},
         {},
         {},
         {{"Page0.pdf", "2"}, {"Page0.htm", "none"}},
         {}},
        {"both converters refuse", charsetForm, {kRefused}, {}, {}, {{"Page0.pdf", "none"}, {"Page0.htm", "none"}}, {}},
        {"the second page of two is refused",
         type_,
         {kSecond, kRefused},
         {},
         {},
         {{"Page0.pdf", "2"}, {"Page0.htm", "2"}, {"Page1.pdf", "none"}, {"Page1.htm", "2"}},
         {}},
        {"a folder stands where the PDF goes",
         type_,
         {kSecond},
         [](const fs::path& sub) { MakeFolderAt(sub / "Page0.pdf"); },
         {},
         {{"Page0.pdf", "folder"}, {"Page0.htm", "2"}},
         {}},
        {"the earlier files are read-only",
         type_,
         {kSecond},
         readOnly,
         AsAnotherUser,
         {{"Page0.pdf", "1"}, {"Page0.htm", "1"}},
         kReadOnlyStays},
        // Root too: both converters keep a read-only page from every user.
        {"the earlier files are read-only, printed by this process's own user, root or not",
         type_,
         {kSecond},
         readOnly,
         {},
         {{"Page0.pdf", "1"}, {"Page0.htm", "1"}},
         kReadOnlyStays},
        // The HTML converter keeps a read-only page from every user, and the
        // PDF converter refuses the name.
        {"the earlier files are read-only, printed by this process's own user",
         type_,
         {kRefused},
         readOnly,
         {},
         {{"Page0.pdf", "1"}, {"Page0.htm", "1"}},
         kReadOnlyStays},
        {"the disk takes no more bytes",
         type_,
         {kSecond},
         {},
         diskFull,
         {{"Page0.pdf", "none"}, {"Page0.htm", "none"}},
         {}},
        {"the folder takes no change",
         type_,
         {kSecond},
         unchangeable,
         AsAnotherUser,
         {{"Page0.pdf", "1"}, {"Page0.htm", "1"}},
         "cannot be removed (errno " + std::to_string(EACCES) + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (fs::exists(sub_))
            fs::permissions(sub_, fs::perms::owner_all);
        fs::remove_all(base_);
        ASSERT_EQ(PrintDocument(type_, std::vector<std::string>(c.names.size(), kFirst)), 1);
        for (const auto& [file, whose] : c.whose)
            ASSERT_EQ(Whose(sub_ / file), "1") << file;
        std::ofstream(sub_ / "Page0.pdf.orig") << "the user's copy";
        if (c.afterFirst)
            c.afterFirst(sub_);

        const Outcome outcome = RunCall(c.childLimit, [&] { return PrintDocument(c.type, c.names); });

        EXPECT_EQ(outcome.result, 1);
        std::vector<std::string> expected;
        for (const auto& [file, whose] : c.whose) {
            EXPECT_EQ(Whose(sub_ / file), whose) << file;
            if (whose != "2")
                expected.push_back("extended print: page file " + Named(file) + " not written");
            if (whose == "1")
                expected.push_back("extended print: the earlier page file " + Named(file) + " " + c.stays);
        }
        EXPECT_EQ(outcome.console, expected);
        EXPECT_TRUE(fs::is_regular_file(sub_ / "Page0.pdf.orig")) << "only the page's own name goes";
    }
    fs::permissions(sub_, fs::perms::owner_all);
}

// Applicant 1's page files, each moved elsewhere with a link to it left
// under its name (or a link to a folder, or to nothing), then applicant 2's
// print into the folder, by this process and by another user. A link is
// judged as a link, whatever it names: applicant 2's page stands in its
// place, as a file of its own that the next print may replace, and what the
// link names keeps its bytes and mode. A page of a kind the print does not
// ask for keeps its link.
TEST_F(EarlierPageFiles, ALinkAtAPageNameGivesWayToThePage)
{
    enum class Named { File, Folder, Nothing };
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // Its owner's alone: no bit of it may reach applicant 2's page.
    const fs::perms writable = fs::perms::owner_read | fs::perms::owner_write;
    const fs::perms unchangeable = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const struct {
        const char* what;
        Named named;
        fs::perms fileMode = writable;
        fs::perms folderMode = fs::perms::all; // of the folder it lies in
        int mode = kPdfAndHtml;
    } cases[] = {
        {.what = "a read-only file", .named = Named::File, .fileMode = readOnly},
        {.what = "a writable file", .named = Named::File},
        {.what = "a file in a folder that takes no change", .named = Named::File, .folderMode = unchangeable},
        {.what = "a folder", .named = Named::Folder},
        {.what = "nothing", .named = Named::Nothing},
        {.what = "a read-only file, PDF pages only", .named = Named::File, .fileMode = readOnly, .mode = PRNEX_PDF},
        {.what = "a read-only file, HTML pages only", .named = Named::File, .fileMode = readOnly, .mode = PRNEX_HTML},
    };
    const fs::path elsewhere = base_ / "elsewhere";
    const std::string kinds[] = {"pdf", "htm"};
    for (const auto& c : cases) {
        for (const bool another : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (another ? ", printed by another user" : ""));
            if (fs::exists(elsewhere))
                fs::permissions(elsewhere, fs::perms::owner_all);
            fs::remove_all(base_);
            ASSERT_EQ(PrintDocument(type_, {kFirst}), 1);
            const fs::perms fresh = fs::status(sub_ / "Page0.pdf").permissions();
            OpenFolders(fs::perms::all);
            fs::create_directory(elsewhere);
            std::map<std::string, std::string> before; // what each named file held
            for (const std::string& kind : kinds) {
                const fs::path page = sub_ / ("Page0." + kind);
                const fs::path named = elsewhere / ("kept." + kind);
                if (c.named == Named::File) {
                    fs::rename(page, named);
                    fs::permissions(named, c.fileMode);
                    before[kind] = ReadFile(named);
                } else {
                    fs::remove(page);
                    if (c.named == Named::Folder)
                        MakeFolderAt(named);
                }
                fs::create_symlink(fs::path("..") / "elsewhere" / named.filename(), page);
            }
            fs::permissions(elsewhere, c.folderMode);

            const Outcome outcome = RunCall(another ? std::function<bool()>(AsAnotherUser) : nullptr,
                                            [&] { return PrintDocument(type_, {kSecond}, End::Open, c.mode); });

            EXPECT_EQ(outcome.result, 1);
            EXPECT_THAT(outcome.console, ::testing::IsEmpty());
            for (const std::string& kind : kinds) {
                SCOPED_TRACE(kind);
                const fs::path page = sub_ / ("Page0." + kind);
                const fs::path named = elsewhere / ("kept." + kind);
                const bool asked = (c.mode & (kind == "pdf" ? PRNEX_PDF : PRNEX_HTML)) != 0;
                EXPECT_EQ(fs::is_symlink(page), !asked);
                if (asked) {
                    EXPECT_EQ(Whose(page), "2");
                }
                if (asked && fs::is_regular_file(fs::symlink_status(page))) {
                    EXPECT_EQ(fs::status(page).permissions(), fresh);
                    if (kind == "pdf")
                        ExpectQpdfAccepts(page);
                    else
                        ExpectTidyAccepts(page);
                }
                if (c.named == Named::File) {
                    EXPECT_EQ(ReadFile(named), before[kind]);
                    EXPECT_EQ(fs::status(named).permissions(), c.fileMode);
                } else {
                    EXPECT_EQ(Whose(named), c.named == Named::Folder ? "folder" : "none");
                }
            }
        }
    }
    fs::permissions(elsewhere, fs::perms::owner_all);
}

// Applicant 1's document of more pages, then applicant 2's into the same
// folder, which ends. No page file of applicant 1 stands at or beyond
// applicant 2's pages, of any kind or letter case, whichever process printed
// it; a folder there, and a file the user made read-only, stay (the console
// names the file), and a link goes, not what it names. Files that are not
// page files stay.
TEST_F(EarlierPageFiles, TheEndOfADocumentTakesAwayTheEarlierPagesBeyondItsLast)
{
    const auto renamed = [](std::vector<std::pair<std::string, std::string>> names) {
        return [names](const fs::path& sub) {
            for (const auto& [from, to] : names)
                fs::rename(sub / from, sub / to);
        };
    };
    const auto copied = [](std::vector<std::pair<std::string, std::string>> names) {
        return [names](const fs::path& sub) {
            for (const auto& [from, to] : names)
                fs::copy_file(sub / from, sub / to);
        };
    };
    const auto readOnlyBeyond = [](const fs::path& sub) {
        MakeReadOnly(sub / "Page2.pdf");
        MakeReadOnly(sub / "Page2.htm");
    };
    const auto readOnlyBeyondForAnother = [this, readOnlyBeyond](const fs::path& sub) {
        OpenFolders(fs::perms::all);
        readOnlyBeyond(sub);
    };
    // The link is in the sub-folder; what it names, applicant 1's read-only
    // page, is beside it.
    const auto linkBeyond = [](const fs::path& sub) {
        fs::rename(sub / "Page2.pdf", sub / "../kept.pdf");
        MakeReadOnly(sub / "../kept.pdf");
        fs::create_symlink("../kept.pdf", sub / "Page2.pdf");
    };
    const std::vector<std::pair<std::string, std::string>> twoOfThree = {{"Page0.pdf", "2"},    {"Page0.htm", "2"},
                                                                         {"Page1.pdf", "2"},    {"Page1.htm", "2"},
                                                                         {"Page2.pdf", "none"}, {"Page2.htm", "none"}};
    const struct {
        const char* what;
        int firstPages = 3;
        int secondPages = 2;
        End end = End::WithLastPage;
        int mode = kPdfAndHtml;
        bool firstElsewhere = false; // applicant 1 printed by another process
        std::string subFolder = "sub\\";
        std::function<void(const fs::path& sub)> afterFirst{};
        std::function<bool()> secondLimit{}; // set: applicant 2 printed by a child that takes it
        std::vector<std::pair<std::string, std::string>> whose{};
        std::vector<std::string> readOnly{}; // named on the console as staying
    } cases[] = {
        {.what = "fewer pages after more", .whose = twoOfThree},
        {.what = "fewer pages after more, printed by another process", .firstElsewhere = true, .whose = twoOfThree},
        {.what = "the end in a call of its own",
         .firstPages = 4,
         .end = End::Alone,
         .whose = {{"Page1.htm", "2"},
                   {"Page2.pdf", "none"},
                   {"Page2.htm", "none"},
                   {"Page3.pdf", "none"},
                   {"Page3.htm", "none"}}},
        {.what = "as many pages", .firstPages = 2, .whose = twoOfThree},
        {.what = "more pages after fewer",
         .firstPages = 2,
         .secondPages = 3,
         .whose = {{"Page1.htm", "2"}, {"Page2.pdf", "2"}, {"Page2.htm", "2"}}},
        {.what = "no pages, the end in the call that starts",
         .secondPages = 0,
         .whose = {{"Page0.pdf", "none"}, {"Page0.htm", "none"}, {"Page2.pdf", "none"}}},
        {.what = "no pages, the end in a call of its own",
         .secondPages = 0,
         .end = End::Alone,
         .whose = {{"Page0.pdf", "none"}, {"Page1.htm", "none"}, {"Page2.htm", "none"}}},
        {.what = "PDF pages only",
         .mode = PRNEX_PDF,
         .whose = {{"Page1.pdf", "2"}, {"Page2.pdf", "none"}, {"Page2.htm", "none"}}},
        {.what = "HTML pages only",
         .mode = PRNEX_HTML,
         .whose = {{"Page1.htm", "2"}, {"Page2.pdf", "none"}, {"Page2.htm", "none"}}},
        {.what = "the sub-folder named in other case", .subFolder = "SUB\\", .whose = twoOfThree},
        {.what = "page files beyond in other case",
         .afterFirst = renamed({{"Page2.pdf", "PAGE2.PDF"}, {"Page2.htm", "page2.Htm"}}),
         .whose = {{"PAGE2.PDF", "none"}, {"page2.Htm", "none"}}},
        {.what = "page files far beyond",
         .afterFirst = copied({{"Page0.pdf", "Page10.pdf"}, {"Page0.htm", "Page2147483647.htm"}}),
         .whose = {{"Page10.pdf", "none"}, {"Page2147483647.htm", "none"}, {"Page2.pdf", "none"}}},
        {.what = "read-only page files beyond",
         .afterFirst = readOnlyBeyond,
         .whose = {{"Page1.pdf", "2"}, {"Page2.pdf", "1"}, {"Page2.htm", "1"}},
         .readOnly = {"Page2.pdf", "Page2.htm"}},
        {.what = "read-only page files beyond, printed by another user",
         .afterFirst = readOnlyBeyondForAnother,
         .secondLimit = AsAnotherUser,
         .whose = {{"Page1.pdf", "2"}, {"Page2.pdf", "1"}, {"Page2.htm", "1"}},
         .readOnly = {"Page2.pdf", "Page2.htm"}},
        {.what = "a folder beyond",
         .afterFirst = [](const fs::path& sub) { MakeFolderAt(sub / "Page2.pdf"); },
         .whose = {{"Page2.pdf", "folder"}, {"Page2.htm", "none"}}},
        {.what = "a link beyond",
         .afterFirst = linkBeyond,
         .whose = {{"Page2.pdf", "none"}, {"../kept.pdf", "1"}, {"Page2.htm", "none"}}},
    };
    // Names beside the pages that are no page files of any print.
    const std::vector<std::string> notPages = {"Page0.pdf.orig", "Page2.pdf.bak", "Page02.pdf", "Page2.html",
                                               "Page3.txt",      "Page-3.pdf",    "Page 3.htm", "MyPage3.pdf",
                                               "Page.pdf",       "Page3.pdf~",    "Page3x.htm", "Page9999999999.pdf"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (fs::exists(sub_))
            fs::permissions(sub_, fs::perms::owner_all);
        fs::remove_all(base_);
        subFolder_ = "sub\\";
        const auto first = [&] {
            return PrintDocument(type_, std::vector<std::string>(c.firstPages, kFirst), End::WithLastPage);
        };
        ASSERT_EQ(c.firstElsewhere ? InChild([] { return true; }, first).result : first(), 1);
        for (const std::string& name : notPages)
            std::ofstream(sub_ / name) << "the user's " << name;
        if (c.afterFirst)
            c.afterFirst(sub_);

        subFolder_ = c.subFolder;
        const Outcome outcome = RunCall(c.secondLimit, [&] {
            return PrintDocument(type_, std::vector<std::string>(c.secondPages, kSecond), c.end, c.mode);
        });

        EXPECT_EQ(outcome.result, 1);
        for (const auto& [file, whose] : c.whose)
            EXPECT_EQ(Whose(sub_ / file), whose) << file;
        std::vector<std::string> expected;
        for (const std::string& file : c.readOnly)
            expected.push_back("extended print: the earlier page file " + Named(file) + " " + kReadOnlyStays);
        EXPECT_THAT(outcome.console, ::testing::UnorderedElementsAreArray(expected));
        for (const std::string& name : notPages)
            EXPECT_EQ(ReadFile(sub_ / name), "the user's " + name) << name;
    }
    fs::permissions(sub_, fs::perms::owner_all);
}

// A process that ends a document it never started has no folder of pages:
// the working folder, where its pages would go, keeps every page file.
TEST_F(EarlierPageFiles, AnEndWithoutAStartTakesNothingAway)
{
    ASSERT_EQ(PrintDocument(type_, {kFirst, kFirst}, End::WithLastPage), 1);
    sevrin::State() = {};
    const Outcome outcome =
        InChild([this] { return ::chdir(sub_.c_str()) == 0; }, [this] { return Call(PRN_END_DOC, kPdfAndHtml); });
    EXPECT_EQ(outcome.result, 1);
    for (const char* file : {"Page0.pdf", "Page0.htm", "Page1.pdf", "Page1.htm"})
        EXPECT_EQ(Whose(sub_ / file), "1") << file;
}

} // namespace
