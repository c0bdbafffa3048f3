#include "hh/assertion.h"

#include <baslo/baslo.h>

void hhReportAssertion(const char* expression, const char* file, int line)
{
    basloAssert(expression, file, line);
}

void hhReportFailure(const char* file, int line)
{
    basloConsole("*** File %s, line %d", file, line);
}
