#pragma once
// A failure's one console line, as every library of the engine writes it:
// the source file and line of the check that failed.

namespace udrak {

// Writes the line and returns 0, so a failing call can end with it.
int Report(const char* file, int line);

} // namespace udrak

#define UDRAK_REPORTED() ::udrak::Report(__FILE_NAME__, __LINE__)
