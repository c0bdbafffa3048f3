#pragma once
// Raising errors inside the kit: each Error carries the module and the kit's
// source line, as the error list promises (__builtin_LINE, which GCC and
// Clang both have, where std::source_location is not yet everywhere).

#include <imagekit/error.h>

#include <string>

namespace imagekit::detail {

Error makeError(ErrorCode code, const char* module, std::string message,
                int line = __builtin_LINE());

// Appends to the calling thread's error list (public API entry points call it once per failure).
void recordError(const Error& error);
void recordWarning(const char* module, std::string message,
                   int line = __builtin_LINE());

// Records a failed result on its way out of a public call.
template <class R>
R recorded(R result)
{
    if (!result.ok())
        recordError(result.error());
    return result;
}

} // namespace imagekit::detail
