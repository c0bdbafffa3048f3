/*
 * Decides whether a path is absolute and puts the home folder before one that is not.
 */
#include "home_path.h"

#include <baslo/baslo.h>

namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAbsolutePath(const char* path)
{
    // An empty path is relative: the letter test fails first, so path[1] is not read.
    return path[0] == '/' || path[0] == '\\' || (IsAsciiLetter(path[0]) && path[1] == ':');
}

} // namespace

std::string PathFromHome(const char* path)
{
    if (IsAbsolutePath(path))
        return path;
    const char* home = basloGetHomeDirectory();
    return home ? std::string(home) + path : std::string(path);
}
