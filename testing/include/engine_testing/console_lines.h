#pragma once
// What the standard services write to their console while a test runs, kept
// line by line instead of reaching stderr.

#include <string>
#include <vector>

#include <baslo/baslo.h>

namespace engine_testing {

// Console lines, kept while the object lives; the console is the default
// one again afterwards.
class ConsoleLines {
public:
    ConsoleLines() { basloSetConsoleHandler(&OnLine, this, BASLO_CONSOLE_HANDLER_ONLY); }
    ~ConsoleLines() { basloSetConsoleHandler(nullptr, nullptr, 0); }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    std::vector<std::string> lines;

private:
    static void OnLine(const char* line, void* self) { static_cast<ConsoleLines*>(self)->lines.push_back(line); }
};

} // namespace engine_testing
