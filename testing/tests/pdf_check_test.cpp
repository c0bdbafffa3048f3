// The PDF check's outside readers: a reader that does not run through is a
// failure of the test, saying so, and never a finding about the file.

#include "engine_testing/pdf_check.h"
#include "engine_testing/scoped_env.h"
#include "engine_testing/scoped_fake_tool.h"
#include "engine_testing/scratch_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine_testing::PdfFinding;
using testing::AllOf;
using testing::Contains;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// A one-page document that every reader takes without a word, at `path`.
void WriteOnePage(const std::string& path)
{
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << >> >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::string table = "xref\n0 4\n0000000000 65535 f \n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const std::string offset = std::to_string(pdf.size());
        table += std::string(10 - offset.size(), '0') + offset + " 00000 n \n";
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    pdf += table + "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(pdf.size()) + "\n%%EOF\n";
    engine_testing::writeBytes(path, {pdf.begin(), pdf.end()});
}

// The check of `pdf`, with the failures it reported instead of failing the test.
engine_testing::PdfCheck CheckCatchingFailures(const std::string& pdf, testing::TestPartResultArray& failures)
{
    const testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    return engine_testing::checkPdf(pdf);
}

TEST(PdfCheck, AReaderThatDoesNotRunFailsTheTestAndFindsNothing)
{
    const engine_testing::ScratchDir scratch;
    const std::string pdf = scratch.file("page.pdf");
    WriteOnePage(pdf);
    EXPECT_THAT(engine_testing::checkPdf(pdf).findings, IsEmpty()) << "every reader runs and takes the page";

    const struct {
        std::string tool;
        const char* program;
        const char* body; // what the stand-in does
        const char* says;
    } cases[] = {
        {"qpdf --check", "qpdf", "exit 127", "exit status 127"}, // a wrapper whose program is gone
        {"mutool draw", "mutool", "exit 126", "exit status 126"},
        {"gs", "gs", "kill -9 $$", "ended by signal 9"},
        {"pdffonts", "pdffonts", "echo 'error while loading shared libraries' >&2; exit 127",
         "error while loading shared libraries"},
        {"pdftotext", "pdftotext", "exit 2", "exit status 2"}, // its output could not be written
        // Readers that print whatever they read, ending well without a word.
        {"qpdf --check", "qpdf", "exit 0", "without a word"},
        {"pdffonts", "pdffonts", "exit 0", "without a word"},
        {"pypdf", "python3", "exit 0", "without a word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const engine_testing::ScopedFakeTool standIn(c.program, c.body);
        testing::TestPartResultArray failures;
        const engine_testing::PdfCheck check = CheckCatchingFailures(pdf, failures);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_THAT(failures.GetTestPartResult(0).message(),
                    AllOf(HasSubstr(c.tool + " did not run"), HasSubstr(c.says)));
        EXPECT_THAT(check.findings, Not(Contains(Field(&PdfFinding::tool, c.tool))));
    }
}

// pypdf is read by the first python3 on PATH that has it, past one that has
// not (as a pyenv's or a virtual environment's may not); where none has it,
// the reader does not run, which fails the test and finds nothing.
TEST(PdfCheck, PypdfRunsInAPython3OnPathThatHasIt)
{
    const engine_testing::ScratchDir scratch;
    const std::string pdf = scratch.file("page.pdf");
    WriteOnePage(pdf);
    const engine_testing::ToolRun interpreter =
        engine_testing::runPython({"-c", "import sys; sys.stdout.write(sys.executable)"});
    ASSERT_TRUE(engine_testing::succeeded(interpreter));
    // An interpreter without its site packages, where pypdf lies.
    std::string quoted = "'";
    for (const char c : interpreter.out)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const engine_testing::ScopedFakeTool bare("python3", "exec " + quoted + "' -S \"$@\"");

    const engine_testing::PdfCheck ahead = engine_testing::checkPdf(pdf);
    EXPECT_THAT(ahead.findings, IsEmpty());
    EXPECT_EQ(ahead.pages, 1);

    for (const char* tool : {"qpdf", "mutool", "gs", "pdffonts", "pdftotext"}) {
        const std::optional<std::string> found = engine_testing::findTool(tool);
        ASSERT_TRUE(found) << tool;
        std::filesystem::create_symlink(*found, bare.folder() / tool);
    }
    const engine_testing::ScopedEnv alone("PATH", bare.folder().string());
    testing::TestPartResultArray failures;
    const engine_testing::PdfCheck without = CheckCatchingFailures(pdf, failures);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_THAT(failures.GetTestPartResult(0).message(),
                AllOf(HasSubstr("pypdf did not run"), HasSubstr("No module named 'pypdf'")));
    EXPECT_THAT(without.findings, IsEmpty());
    EXPECT_EQ(without.pages, -1);
}

} // namespace
