// Assertion reports and message boxes. The engine never opens a window of
// its own: both go to one handler that the program (or a test) installs.

#include "baslo/baslo.h"

namespace {

BasloReportHandler reportHandler = nullptr;
void* reportContext = nullptr;

// The answer a user gets by pressing Enter: the style's default button, or
// its first button when the default names one the style does not have.
int defaultAnswer(unsigned int style)
{
    struct Buttons {
        unsigned int count;
        int ids[3];
    };
    static const Buttons kStyles[] = {
        {1, {BASLO_IDOK}},
        {2, {BASLO_IDOK, BASLO_IDCANCEL}},
        {3, {BASLO_IDABORT, BASLO_IDRETRY, BASLO_IDIGNORE}},
        {3, {BASLO_IDYES, BASLO_IDNO, BASLO_IDCANCEL}},
        {2, {BASLO_IDYES, BASLO_IDNO}},
        {2, {BASLO_IDRETRY, BASLO_IDCANCEL}},
        {3, {BASLO_IDCANCEL, BASLO_IDTRYAGAIN, BASLO_IDCONTINUE}},
    };
    unsigned int kind = style & 0xF;
    const Buttons& buttons = kind < sizeof kStyles / sizeof kStyles[0] ? kStyles[kind] : kStyles[0];
    unsigned int which = (style >> 8) & 0xF;
    return buttons.ids[which < buttons.count ? which : 0];
}

int defaultHandler(const BasloReport* report)
{
    if (report->kind == BASLO_REPORT_ASSERT) {
        basloConsole("Assertion failed: %s, file %s, line %d", report->text, report->file, report->line);
        return 0;
    }
    basloConsole("%s: %s", report->caption, report->text);
    return report->defaultAnswer;
}

int dispatch(const BasloReport& report)
{
    return reportHandler ? reportHandler(&report, reportContext) : defaultHandler(&report);
}

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

int messageBox(const char* text, const char* caption, unsigned int style, int flags)
{
    BasloReport report{};
    report.kind = BASLO_REPORT_MESSAGE_BOX;
    report.text = orEmpty(text);
    report.caption = orEmpty(caption);
    report.file = "";
    report.style = style;
    report.defaultAnswer = defaultAnswer(style);
    report.reportFlags = flags;
    return dispatch(report);
}

} // namespace

extern "C" {

void basloSetReportHandler(BasloReportHandler handler, void* context)
{
    reportHandler = handler;
    reportContext = handler ? context : nullptr;
}

void basloAssert(const char* expression, const char* file, int line)
{
    BasloReport report{};
    report.kind = BASLO_REPORT_ASSERT;
    report.text = orEmpty(expression);
    report.caption = "";
    report.file = orEmpty(file);
    report.line = line;
    dispatch(report);
}

int basloMessageBox(const char* text, const char* caption, unsigned int style)
{
    return messageBox(text, caption, style, 0);
}

int basloRptMessageBox(const char* text, const char* caption, unsigned int style, int flags)
{
    return messageBox(text, caption, style, flags);
}

} // extern "C"
