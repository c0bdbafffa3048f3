#include "last_error.h"

#include <hh/assertion.h>
#include <korvat/korvat.h>

namespace korvat::api {

namespace {

int16_t lastError = KORVAT_ER_NONE;

} // namespace

void Trace(std::source_location where)
{
    hhReportFailureAt(where);
}

int Traced(int result, std::source_location where)
{
    if (!result)
        Trace(where);
    return result;
}

void SetLastError(int16_t code, std::source_location where)
{
    if (lastError != KORVAT_ER_NONE)
        hhReportAssertion("__LastErr == ER_NONE", hhSourceFileName(where), static_cast<int>(where.line()));
    lastError = code;
    Trace(where);
}

void ClearLastError()
{
    lastError = KORVAT_ER_NONE;
}

int16_t PeekLastError()
{
    return lastError;
}

int16_t TakeLastError()
{
    const int16_t code = lastError;
    lastError = KORVAT_ER_NONE;
    return code;
}

} // namespace korvat::api
