#pragma once
// Soft assertions of the engine's shared classes. A failed check is reported
// (through the standard services' report hook) and the caller then goes on
// along its own failure path; nothing stops the program.

#include <cstring>
#include <source_location>

#include <hh_export.h>

// Reports a failed check: its expression as written, our source file and line.
HH_EXPORT void hhReportAssertion(const char* expression, const char* file, int line);

// Writes the console line "*** File %s, line %d" for a failure that has no
// expression to show (an allocation that failed, say).
HH_EXPORT void hhReportFailure(const char* file, int line);

#if defined(__FILE_NAME__)
#define HH_SOURCE_FILE __FILE_NAME__
#else
#define HH_SOURCE_FILE __FILE__
#endif

// True when `condition` holds; otherwise reports it and gives false, so that
// `if (!HH_CHECK(x)) return failure;` reads as the check it is.
#define HH_CHECK(condition) \
    ((condition) ? true : (hhReportAssertion(#condition, HH_SOURCE_FILE, __LINE__), false))

#define HH_REPORT_FAILURE() hhReportFailure(HH_SOURCE_FILE, __LINE__)

// The file part of a place's path, as HH_SOURCE_FILE gives it for our own lines.
inline const char* hhSourceFileName(const std::source_location& where)
{
    const char* slash = std::strrchr(where.file_name(), '/');
    return slash ? slash + 1 : where.file_name();
}

// hhReportFailure for a place handed down by the caller, so that a helper
// that fails on a caller's behalf can report the caller's line.
inline void hhReportFailureAt(const std::source_location& where)
{
    hhReportFailure(hhSourceFileName(where), static_cast<int>(where.line()));
}
