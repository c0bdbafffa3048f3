#include "form_folder.h"

#include <cstring>

#include <baslo/baslo.h>

namespace korvat::api {

namespace {

// Longest path considered at all; its folder must still fit a path record.
constexpr std::size_t kLongestPath = 4096;

bool EndsWithSeparator(const char* text)
{
    const std::size_t length = std::strlen(text);
    return length > 0 && (text[length - 1] == '/' || text[length - 1] == '\\');
}

} // namespace

bool FolderOf(const char* path, PathRecord& folder)
{
    char text[kLongestPath];
    if (!path || std::strlen(path) >= sizeof text)
        return false;
    std::strcpy(text, path);
    NormalizePath(text);
    // Checked here so that an over-long folder is a plain failure of the
    // caller rather than an assertion of the path record.
    if (std::strlen(text) >= PathRecord::kCapacity)
        return false;
    return folder.Set(text) != 0;
}

void SetNewFormFolder(PathRecord& folder)
{
    constexpr char kTmp[] = "tmp/";
    const char* home = basloGetHomeDirectory();
    PathRecord text;
    if (home && std::strlen(home) + 1 + std::strlen(kTmp) < PathRecord::kCapacity) {
        text.Set(home);
        if (*home && !EndsWithSeparator(home))
            text.Append("/");
    }
    text.Append(kTmp);
    folder = text;
}

} // namespace korvat::api
