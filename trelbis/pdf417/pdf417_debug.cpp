/*
 * Hands one function-local static state to the skip test, the error log and the node log, so all
 * three see the services and node set through the same reference.
 */
#include "pdf417/pdf417_debug.h"

#include <records/bar_tree.h>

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
    Pdf417Debug& d = Pdf417DebugState();
    va_list args;
    va_start(args, format);
    BarTreeLog(d.services, &d.node, format, args);
    va_end(args);
}
