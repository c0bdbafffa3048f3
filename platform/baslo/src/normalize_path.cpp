// The C entry point of the path normaliser, for libraries that map the
// engine's Windows-style paths themselves.

#include <cstring>

#include "baslo/baslo.h"
#include "path_normalizer.h"

extern "C" int basloNormalizePath(const char* in, char* out, size_t size)
{
    if (!out || size == 0)
        return -1;
    out[0] = '\0';
    auto native = baslo::normalizeArgument(in);
    if (!native || native->size() >= size)
        return -1;
    std::memcpy(out, native->c_str(), native->size() + 1);
    return static_cast<int>(native->size());
}
