// Copying a file so that the destination is never seen half written.

#include <common/file_copy.h>

#include "baslo/baslo.h"
#include "guard.h"
#include "path_normalizer.h"

extern "C" int basloCopyFile(const char* dest, const char* src)
{
    auto nativeSrc = baslo::normalizeArgument(src);
    auto nativeDest = baslo::normalizeArgument(dest, baslo::PathUse::Write);
    if (!nativeSrc || !nativeDest || nativeDest->empty())
        return 0;
    return baslo::guarded(0, [&] { return common::copyFile(*nativeDest, *nativeSrc) ? 1 : 0; });
}
