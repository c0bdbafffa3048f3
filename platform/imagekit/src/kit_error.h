#pragma once
// Raising errors inside the kit: each Error carries the module and the kit's
// source line, as the error list promises.

#include <imagekit/error.h>

#include <source_location>
#include <string>

namespace imagekit::detail {

Error makeError(ErrorCode code, const char* module, std::string message,
                std::source_location where = std::source_location::current());

// Appends to the calling thread's error list (public API entry points call it once per failure).
void recordError(const Error& error);
void recordWarning(const char* module, std::string message,
                   std::source_location where = std::source_location::current());

// Records a failed result on its way out of a public call.
template <class R>
R recorded(R result)
{
    if (!result.ok())
        recordError(result.error());
    return result;
}

} // namespace imagekit::detail
