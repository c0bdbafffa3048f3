// Two prints into one folder: a page file the second print does not write
// must not leave the first print's file under its name, where it would pass
// for the second applicant's page.

#include "print_ex_fixture.h"

#include <engine_testing/console_lines.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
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

class EarlierPageFiles : public PrintFormEx {
protected:
    // Applicant `names[k]` on page k of a document of `type`, PDF and HTML;
    // -1 when a page's call gave -1, else 1.
    int PrintDocument(int type, const std::vector<std::string>& names)
    {
        int result = 1;
        for (std::size_t k = 0; k < names.size(); ++k) {
            SetValues(type, {{"Name", names[k]}});
            if (Call(type, k == 0 ? kDocAndPage : kPage, kPdfAndHtml) < 0)
                result = -1;
        }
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
    std::string Named(const std::string& file) const { return base_.string() + "\\sub\\" + file; }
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
        // Root too: the HTML converter keeps a read-only page from every
        // user, and the PDF converter refuses the name.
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

} // namespace
