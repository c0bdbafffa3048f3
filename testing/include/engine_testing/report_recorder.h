/*
 * While a recorder lives, the two static callbacks get its address back as their context and
 * append to its public vectors, which tests read and may clear between steps. Its end sets both
 * handlers to null rather than to earlier ones, so recorders must not overlap: when an inner one
 * goes, the outer hears nothing more.
 */
#pragma once
// Catches what the shared classes report: assertion reports through the
// standard services' report hook and lines written to their console.

#include <string>
#include <vector>

#include <baslo/baslo.h>

namespace hh_testing {

struct Assertion {
    std::string expression;
    std::string file;
    int line;
};

class ReportRecorder {
public:
    ReportRecorder()
    {
        basloSetReportHandler(&onReport, this);
        basloSetConsoleHandler(&onConsole, this, BASLO_CONSOLE_HANDLER_ONLY);
    }
    ~ReportRecorder()
    {
        basloSetReportHandler(nullptr, nullptr);
        basloSetConsoleHandler(nullptr, nullptr, 0);
    }
    // The handlers hold this object's address, and a copy's end would unhook them.
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    std::vector<std::string> expressions() const
    {
        std::vector<std::string> texts;
        for (const auto& a : assertions)
            texts.push_back(a.expression);
        return texts;
    }
    void clear()
    {
        assertions.clear();
        console.clear();
    }

    std::vector<Assertion> assertions;
    std::vector<std::string> console;

private:
    static int onReport(const BasloReport* report, void* context)
    {
        auto* self = static_cast<ReportRecorder*>(context);
        // Reports of other kinds go unrecorded, yet still get their default answer below.
        if (report->kind == BASLO_REPORT_ASSERT)
            self->assertions.push_back({report->text, report->file, report->line});
        return report->defaultAnswer;
    }
    static void onConsole(const char* line, void* context) { static_cast<ReportRecorder*>(context)->console.push_back(line); }
};

} // namespace hh_testing
