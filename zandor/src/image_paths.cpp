/*
 * Splits paths where the file name starts and makes them absolute by working on the text, asking
 * the system only for the current folder. FolderPart and FileNamePart cut at the same index, so
 * their results joined give back the path. Since links are not looked up, ".." drops the part
 * written before it, wherever that part leads.
 */
#include "image_paths.h"

#include <filesystem>
#include <vector>

#include <baslo/baslo.h>
#include <common/ascii.h>

namespace zandor {

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

size_t DriveLength(std::string_view path)
{
    return path.size() >= 2 && common::asciiIsAlpha(path[0]) && path[1] == ':' ? 2 : 0;
}

// Where the file name starts.
size_t NameStart(std::string_view path)
{
    // Starting behind the drive splits "C:a.tif" into "C:" and "a.tif".
    size_t start = DriveLength(path);
    for (size_t i = start; i < path.size(); ++i) {
        if (IsSeparator(path[i]))
            start = i + 1;
    }
    return start;
}

} // namespace

std::string FolderPart(std::string_view path)
{
    return std::string(path.substr(0, NameStart(path)));
}

std::string FileNamePart(std::string_view path)
{
    return std::string(path.substr(NameStart(path)));
}

std::string BaseNamePart(std::string_view path)
{
    const std::string name = FileNamePart(path);
    // Only the last dot counts: "a.b.tif" gives "a.b", and ".tif" gives an empty name.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string AbsolutePath(std::string_view path)
{
    std::string root;
    std::string rest;
    const size_t drive = DriveLength(path);
    if (drive != 0) {
        root = std::string(path.substr(0, drive)) + "/";
        rest = path.substr(drive);
    } else if (!path.empty() && IsSeparator(path[0])) {
        root = "/";
        rest = path;
    } else {
        std::error_code error;
        const std::string here = std::filesystem::current_path(error).string();
        root = "/";
        rest = (error ? std::string() : here) + "/" + std::string(path);
    }
    std::vector<std::string> parts;
    std::string part;
    const bool trailing = rest.empty() || IsSeparator(rest.back());
    // Runs one step past the end, so that the last part is closed like those before a separator.
    // "/scans/./x/../a.tif" leaves "scans" and "a.tif"; doubled separators give empty parts, which
    // are dropped.
    for (size_t i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && !IsSeparator(rest[i])) {
            part += rest[i];
            continue;
        }
        if (part == "..") {
            // At the root there is nothing to drop, so "/../a" becomes "/a".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    std::string absolute = root;
    for (size_t i = 0; i < parts.size(); ++i)
        absolute += (i == 0 ? "" : "/") + parts[i];
    // With no parts left, the root already ends in a slash and must not get a second.
    if (trailing && !parts.empty())
        absolute += '/';
    return absolute;
}

bool PathExists(const std::string& path)
{
    return basloAccess(path.c_str(), 0) == 0;
}

} // namespace zandor
