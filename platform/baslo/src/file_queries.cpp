// Tests on files and folders: existence, access, age.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "baslo/baslo.h"
#include "guard.h"
#include "path_normalizer.h"

namespace {

bool statPath(const char* path, struct stat& info)
{
    auto native = baslo::normalizeArgument(path);
    return native && ::stat(native->c_str(), &info) == 0;
}

// The run time's access modes happen to share the numbers of access(2);
// name them anyway, and refuse the rest as the run time does.
int accessMode(int mode)
{
    switch (mode) {
    case 0: return F_OK;
    case 2: return W_OK;
    case 4: return R_OK;
    case 6: return R_OK | W_OK;
    default: return -1;
    }
}

} // namespace

extern "C" {

int basloAccess(const char* path, int mode)
{
    int posixMode = accessMode(mode);
    auto native = baslo::normalizeArgument(path);
    if (posixMode < 0 || !native)
        return -1;
    return ::access(native->c_str(), posixMode) == 0 ? 0 : -1;
}

int basloCheckFile(const char* path)
{
    struct stat info;
    return statPath(path, info) && !S_ISDIR(info.st_mode) ? 1 : 0;
}

int basloCmpFileTime(const char* first, const char* second, int toleranceSeconds)
{
    struct stat a, b;
    if (!statPath(first, a) || !statPath(second, b))
        return -2;
    // Whole nanoseconds, so a copy that kept its time compares equal.
    long long diff = (static_cast<long long>(a.st_mtim.tv_sec) - b.st_mtim.tv_sec) * 1000000000LL
        + (a.st_mtim.tv_nsec - b.st_mtim.tv_nsec);
    long long tolerance = (toleranceSeconds > 0 ? toleranceSeconds : 0) * 1000000000LL;
    if (diff < -tolerance)
        return -1;
    if (diff > tolerance)
        return 1;
    return 0;
}

int basloCheckDirectory(const char* path, int create)
{
    auto native = baslo::normalizeArgument(path);
    if (!native || native->empty())
        return 0;
    return baslo::guarded(0, [&] {
        std::error_code ec;
        if (create)
            std::filesystem::create_directories(*native, ec);
        return std::filesystem::is_directory(*native, ec) ? 1 : 0;
    });
}

} // extern "C"
