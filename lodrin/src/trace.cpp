#include "trace.h"

#include <cstdarg>
#include <cstdio>

#include "dmelk.h"

namespace {

// Long enough for a message with a full path and a name; a longer text is cut.
constexpr int kTraceTextSize = 1024;

void Trace(const char* node, bool line, const char* format, va_list args)
{
    if (LDMelk_IsNodeOff(node))
        return;
    char text[kTraceTextSize];
    std::vsnprintf(text, sizeof(text), format, args);
    if (line)
        LDMelk_PrintLine("%s", text);
    else
        LDMelk_Print("%s", text);
}

} // namespace

void LodrinTrace(const char* node, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Trace(node, false, format, args);
    va_end(args);
}

void LodrinTraceLine(const char* node, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Trace(node, true, format, args);
    va_end(args);
}
