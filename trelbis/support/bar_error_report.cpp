/*
 * Keeps one process-wide last error, a code and a text, which later failures overwrite. Both
 * report functions store the code through BarSetErrorCode, but only BarReportError writes the
 * text, so after BarReportCode the text is still that of an earlier failure.
 */
#include "support/bar_error_report.h"

#include <trelbis/bar_error.h>

#include <baslo/baslo.h>

#include <cstdio>

namespace {

int16_t gErrorCode = 0;
char gErrorText[kBarErrorTextSize] = "";

} // namespace

void BarReportError(const char* module, int line, int code, const char* routine, const char* reason, BarLogLine log)
{
    basloConsole("*** File %s, line %d", module, line);
    std::snprintf(gErrorText, sizeof gErrorText, "%s %s", routine, reason);
    BarSetErrorCode(code);
    if (log)
        log("Err=%s", gErrorText);
}

void BarReportCode(const char* module, int line, int code)
{
    basloConsole("*** File %s, line %d", module, line);
    BarSetErrorCode(code);
}

// Only the low 16 bits are kept: 40000 reads back as -25536.
void BarSetErrorCode(int code) { gErrorCode = static_cast<int16_t>(code); }

int16_t BarErrorCode() { return gErrorCode; }

const char* BarErrorText() { return gErrorText; }

int16_t BAR_GetErrorCode(void) { return gErrorCode; }
