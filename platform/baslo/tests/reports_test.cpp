#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "baslo/baslo.h"

namespace {

struct Recorded {
    BasloReportKind kind;
    std::string text, caption, file;
    int line;
    unsigned int style;
    int defaultAnswer;
    int flags;
};

struct ReportRecorder {
    explicit ReportRecorder(int answer = 0) : answer(answer) { basloSetReportHandler(&record, this); }
    ~ReportRecorder() { basloSetReportHandler(nullptr, nullptr); }

    static int record(const BasloReport* r, void* context)
    {
        auto* self = static_cast<ReportRecorder*>(context);
        self->reports.push_back(
            {r->kind, r->text, r->caption, r->file, r->line, r->style, r->defaultAnswer, r->reportFlags});
        return self->answer ? self->answer : r->defaultAnswer;
    }

    int answer;
    std::vector<Recorded> reports;
};

struct ConsoleRecorder {
    ConsoleRecorder() { basloSetConsoleHandler(&record, this, BASLO_CONSOLE_HANDLER_ONLY); }
    ~ConsoleRecorder() { basloSetConsoleHandler(nullptr, nullptr, 0); }
    static void record(const char* line, void* context) { static_cast<ConsoleRecorder*>(context)->lines.push_back(line); }
    std::vector<std::string> lines;
};

TEST(Reports, AssertionReachesTheHandlerAndReturns)
{
    ReportRecorder recorder;
    basloAssert("pVoc!=NULL", "vocreg.cpp", 77);
    basloAssert(nullptr, nullptr, 0);
    ASSERT_EQ(recorder.reports.size(), 2u);
    const auto& r = recorder.reports[0];
    EXPECT_EQ(r.kind, BASLO_REPORT_ASSERT);
    EXPECT_EQ(r.text, "pVoc!=NULL");
    EXPECT_EQ(r.file, "vocreg.cpp");
    EXPECT_EQ(r.line, 77);
    EXPECT_EQ(recorder.reports[1].text, "") << "NULL texts arrive as empty ones";
}

TEST(Reports, MessageBoxAnswersWhatTheHandlerAnswers)
{
    ReportRecorder recorder(BASLO_IDNO);
    EXPECT_EQ(basloMessageBox("\xCD\xE5\xE4\xEE\xF1\xF2\xE0\xF2\xEE\xF7\xED\xEE \xEF\xE0\xEC\xFF\xF2\xE8", "Lodrin", 0x24),
              BASLO_IDNO);
    EXPECT_EQ(basloRptMessageBox("Unable to synchronize vocabularies.", "Lodrin.dll", 16, 5), BASLO_IDNO);
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[0].kind, BASLO_REPORT_MESSAGE_BOX);
    EXPECT_EQ(recorder.reports[0].caption, "Lodrin");
    EXPECT_EQ(recorder.reports[0].style, 0x24u);
    EXPECT_EQ(recorder.reports[0].defaultAnswer, BASLO_IDYES);
    EXPECT_EQ(recorder.reports[0].flags, 0);
    EXPECT_EQ(recorder.reports[1].text, "Unable to synchronize vocabularies.");
    EXPECT_EQ(recorder.reports[1].flags, 5);
}

TEST(Reports, DefaultHandlerWritesToTheConsoleAndTakesTheDefaultButton)
{
    struct Case {
        unsigned int style;
        int answer;
    };
    const Case cases[] = {
        {0x0, BASLO_IDOK},      {0x10, BASLO_IDOK},       {0x1, BASLO_IDOK},      {0x101, BASLO_IDCANCEL},
        {0x2, BASLO_IDABORT},   {0x102, BASLO_IDRETRY},   {0x202, BASLO_IDIGNORE}, {0x3, BASLO_IDYES},
        {0x203, BASLO_IDCANCEL}, {0x104, BASLO_IDNO},     {0x204, BASLO_IDYES},   {0x105, BASLO_IDCANCEL},
        {0x206, BASLO_IDCONTINUE}, {0x303, BASLO_IDYES},  {0xF, BASLO_IDOK},
    };
    ConsoleRecorder console;
    for (const auto& c : cases)
        EXPECT_EQ(basloMessageBox("text", "caption", c.style), c.answer) << "style 0x" << std::hex << c.style;
    ASSERT_EQ(console.lines.size(), std::size(cases));
    EXPECT_EQ(console.lines[0], "caption: text");

    basloAssert("hnd==-1", "xfile.cpp", 42);
    EXPECT_EQ(console.lines.back(), "Assertion failed: hnd==-1, file xfile.cpp, line 42");
}

} // namespace
