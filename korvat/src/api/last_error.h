#pragma once
// The library's one last error, shared by all forms, and the trace line that
// every failure path of the exported functions writes.

#include <cstdint>
#include <source_location>

namespace korvat::api {

// The console line "*** File %s, line %d" naming the failing place, so that
// the console shows the chain of failing calls.
void Trace(std::source_location where = std::source_location::current());

// Passes `result` on; a failure (0) gets the trace line of the caller's place.
int Traced(int result, std::source_location where = std::source_location::current());

// Stores `code` as the last error and writes the trace line. A code still
// pending is a caller's slip (every failure should be read with
// KorvatGetError): it raises the assertion "__LastErr == ER_NONE" and is
// replaced.
void SetLastError(int16_t code, std::source_location where = std::source_location::current());

// Forgets a pending code without the check; only the calls that start afresh
// (open, reopen, save) do this.
void ClearLastError();

int16_t PeekLastError();
int16_t TakeLastError();

} // namespace korvat::api
