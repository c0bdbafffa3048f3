/*
 * Turns a caller's path into the native path of a file to be written, and has the parent folder
 * checked when the caller gave a drive path.
 */
#include "support/bar_files.h"

#include <baslo/baslo.h>

#include <filesystem>
#include <vector>

namespace {

constexpr size_t kLongestPath = 4096;

bool IsDrivePath(const char* path)
{
    const char letter = path[0];
    // Evaluation stops at a terminator, so path[2] is not read for "c". "c:temp" is no drive path
    // here, as the slash is required.
    return ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')) && path[1] == ':' &&
           (path[2] == '\\' || path[2] == '/');
}

} // namespace

std::optional<std::string> BarPathForWriting(const char* path)
{
    if (!path || !*path)
        return std::nullopt;
    std::vector<char> native(kLongestPath);
    if (basloNormalizePath(path, native.data(), native.size()) <= 0)
        return std::nullopt;
    std::string result(native.data());
    if (IsDrivePath(path)) {
        const std::string folder = std::filesystem::path(result).parent_path().string();
        if (!folder.empty())
            basloCheckDirectory(folder.c_str(), 1);
    }
    return result;
}
