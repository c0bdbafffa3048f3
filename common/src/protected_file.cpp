#include "common/protected_file.h"

namespace common {

bool isProtectedFile(const struct stat& file)
{
    return S_ISREG(file.st_mode) && (file.st_mode & 0222) == 0;
}

bool isProtectedFile(const char* path)
{
    struct stat file {};
    return path && ::stat(path, &file) == 0 && isProtectedFile(file);
}

} // namespace common
