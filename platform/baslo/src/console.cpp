// The engine's console: one diagnostic line at a time, to stderr in the
// user's character set and to the handler the program installs in the
// engine's own bytes.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <common/console_text.h>

#include "baslo/baslo.h"

namespace {

struct ConsoleTarget {
    BasloConsoleHandler handler = nullptr;
    void* context = nullptr;
    int flags = 0;
};

ConsoleTarget target;

} // namespace

extern "C" {

void basloSetConsoleHandler(BasloConsoleHandler handler, void* context, int flags)
{
    target = handler ? ConsoleTarget{handler, context, flags} : ConsoleTarget{};
}

int basloConsole(const char* format, ...)
{
    if (!format)
        return 0;
    char line[BASLO_CONSOLE_LINE_MAX];
    va_list args;
    va_start(args, format);
    int wanted = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (wanted < 0)
        return 0;

    // One line each: a caller's own line end is dropped, ours is added.
    std::size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        line[--length] = '\0';

    if (!(target.handler && (target.flags & BASLO_CONSOLE_HANDLER_ONLY))) {
        const bool cut = wanted >= static_cast<int>(sizeof line);
        std::fprintf(stderr, "%s\n", common::consoleText({line, length}, cut).c_str());
    }
    if (target.handler)
        target.handler(line, target.context);
    return static_cast<int>(length);
}

} // extern "C"
