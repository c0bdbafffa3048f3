#pragma once
// A debug host's log call, as the libraries make it (a printf format and its
// arguments), kept as one line of text.

#include <cstdarg>
#include <cstdio>
#include <string>

namespace engine_testing {

inline std::string LogLine(const char* format, va_list args)
{
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    return line;
}

} // namespace engine_testing
