#include "pdf417_debug.h"

#include <bar_tree.h>

#include <cstdarg>
#include <cstdio>

Pdf417Debug& Pdf417DebugState()
{
    static Pdf417Debug state;
    return state;
}

bool Pdf417DebugSkip()
{
    Pdf417Debug& d = Pdf417DebugState();
    return BarTreeSkip(d.services, &d.node);
}

BarLogLine Pdf417ErrorLog()
{
    const SkarboServices* services = Pdf417DebugState().services;
    return services ? services->log : nullptr;
}

void Pdf417NodeLog(const char* format, ...)
{
    if (Pdf417DebugSkip() || !Pdf417DebugState().services->log)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Pdf417DebugState().services->log("%s", line);
}
