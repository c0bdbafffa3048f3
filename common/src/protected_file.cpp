/*
 * Refuses to replace a regular file without write bits, judging a link itself.
 */
#include "common/protected_file.h"

namespace common {

bool isProtectedFile(const struct stat& file)
{
    return S_ISREG(file.st_mode) && (file.st_mode & 0222) == 0;
}

std::optional<ReplaceOptions> replacementOptions(const char* path)
{
    struct stat standing {};
    const bool stands = path && ::lstat(path, &standing) == 0;
    if (stands && isProtectedFile(standing))
        return std::nullopt;
    // Only a standing link turns this off; a null or missing path keeps it.
    return ReplaceOptions{.keepTargetMode = !(stands && S_ISLNK(standing.st_mode))};
}

} // namespace common
