#pragma once
// How the pack storage reports: a failed check writes the soft-assertion
// line "*** File %s, line %d" (our source file and line) to the standard
// services' console; a refused file or pack adds what is wrong with it,
// "*** File %s, line %d: %s"; an internal error goes through the standard
// services' assertion report with the condition that failed.

#include <hh/assertion.h>

namespace zandor {

void ReportDefectAt(const char* file, int line, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

} // namespace zandor

#define ZANDOR_FAIL() hhReportFailure(HH_SOURCE_FILE, __LINE__)
// True when `condition` holds; otherwise the soft-assertion line and false.
#define ZANDOR_CHECK(condition) ((condition) ? true : (ZANDOR_FAIL(), false))
#define ZANDOR_DEFECT(...) zandor::ReportDefectAt(HH_SOURCE_FILE, __LINE__, __VA_ARGS__)
#define ZANDOR_INTERNAL(condition) hhReportAssertion(condition, HH_SOURCE_FILE, __LINE__)
