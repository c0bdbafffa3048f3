#include "grulen/assert_report.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <common/console_text.h>

#include "grulen/console.h"

namespace {

constexpr std::size_t kMessageBuffer = 512;

GrulenAssertHandler g_handler = grulenConsoleAssertHandler;
bool g_reporting = false;

// A breakpoint trap without a debugger would kill the process, which is not
// what "break, then go on" means; so trap only when someone is listening.
bool debuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::atoi(line.c_str() + 10) != 0;
    return false;
}

} // namespace

int grulenConsoleAssertHandler(const char* expression, const char* file, int line, const char*)
{
    CONSOLE("Assertion failed: %s file %s, line %d", expression, file, line);
    return GRULEN_ASSERT_CONTINUE;
}

GrulenAssertHandler grulenSetAssertHandler(GrulenAssertHandler handler)
{
    GrulenAssertHandler previous = g_handler;
    g_handler = handler ? handler : grulenConsoleAssertHandler;
    return previous;
}

int my_assert_fail(const char* expression, const char* file, int line)
{
    expression = expression ? expression : "";
    file = file ? file : "";

    // A handler whose own work fails a check must not recurse into itself.
    if (g_reporting) {
        const std::string report =
            "\nAssertion failed: " + std::string(expression) + " file " + file + ", line " + std::to_string(line);
        std::fputs(common::consoleText(report).c_str(), stderr);
        return GRULEN_ASSERT_CONTINUE;
    }

    char message[kMessageBuffer];
    std::snprintf(message, sizeof message, " %s file %s, line %d\n Continue (Yes),Breakpoint(No) or Cancel?",
                  expression, file, line);
    g_reporting = true;
    const int choice = g_handler(expression, file, line, message);
    g_reporting = false;

    if (choice == GRULEN_ASSERT_CANCEL)
        std::exit(GRULEN_ASSERT_EXIT_CODE);
    if (choice == GRULEN_ASSERT_BREAK && debuggerAttached())
        std::raise(SIGTRAP);
    return choice;
}
