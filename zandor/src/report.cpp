/*
 * Formats the caller's message into a fixed buffer, cutting off what does not fit, and prints it
 * behind the source file and line.
 */
#include "report.h"

#include <cstdarg>
#include <cstdio>

#include <baslo/baslo.h>

namespace zandor {

void ReportDefectAt(const char* file, int line, const char* format, ...)
{
    char message[BASLO_CONSOLE_LINE_MAX];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    basloConsole("*** File %s, line %d: %s", file, line, message);
}

} // namespace zandor
