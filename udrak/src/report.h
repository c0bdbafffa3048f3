#pragma once
// A failure's one console line, as every library of the engine writes it:
// the source file and line of the check that failed. The shared classes
// already write it; we give it the value a failing call ends with.

#include "hh/assertion.h"

namespace udrak {

// Writes the line and returns 0, so a failing call can end with it.
inline int Report(const char* file, int line)
{
    hhReportFailure(file, line);
    return 0;
}

} // namespace udrak

#define UDRAK_REPORTED() ::udrak::Report(HH_SOURCE_FILE, __LINE__)
