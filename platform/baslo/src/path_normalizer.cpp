#include "path_normalizer.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <common/file_name_case.h>

#include "case_fold.h"

namespace fs = std::filesystem;

namespace baslo {

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDrivePath(std::string_view path)
{
    return path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == ':';
}

// lstat, not stat: a dangling link still is a name that exists.
bool nameExists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// "c:\x\y" -> "<drive root>/c/x/y". "c:x" (relative to the drive's current
// folder on Windows) is taken from the drive's root: there is no such folder
// to be relative to here.
std::string mapDrive(std::string_view path)
{
    char letter = static_cast<char>(foldCase(static_cast<unsigned char>(path[0])));
    std::string_view rest = path.substr(2);
    while (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    std::string mapped = join(driveRoot(), std::string_view(&letter, 1));
    mapped += '/';
    mapped += rest;
    return mapped;
}

// The entry of `folder` that `name` stands for when it is missing as
// written (common/file_name_case.h); one pass over the folder, however
// crowded, looks for it in both spellings, and takes each entry's name as
// the listing gives it: a folder may hold many thousands.
std::optional<std::string> findIgnoringCase(const std::string& folder, std::string_view name)
{
    common::EntryForName lookup(name);
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!listing)
        return std::nullopt;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view entryName = entry->d_name;
        if (entryName != "." && entryName != "..")
            lookup.offer(entryName);
    }
    return lookup.found();
}

std::vector<std::string_view> splitComponents(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Walks the path from its start, replacing each component that is missing
// as written by an entry that differs only in case or in spelling. Once a component matches
// nothing, the rest cannot exist and is kept as written (the name of a file
// about to be created, say).
std::string resolveCase(const std::string& path)
{
    std::string resolved = path.front() == '/' ? "/" : "";
    bool searching = true;
    for (std::string_view part : splitComponents(path)) {
        std::string next = join(resolved, part);
        if (searching && part != "." && part != ".." && !nameExists(next)) {
            if (auto match = findIgnoringCase(resolved, part))
                next = join(resolved, *match);
            else
                searching = false;
        }
        resolved = std::move(next);
    }
    if (path.back() == '/' && resolved.back() != '/')
        resolved += '/';
    return resolved;
}

void makeParentFolders(const std::string& path)
{
    fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty())
        fs::create_directories(parent, ec);
}

} // namespace

std::string join(const std::string& base, std::string_view name)
{
    if (base.empty())
        return std::string(name);
    std::string joined = base;
    if (joined.back() != '/')
        joined += '/';
    joined += name;
    return joined;
}

std::string driveRoot()
{
    if (const char* root = std::getenv("BASLO_DRIVE_ROOT"); root && *root)
        return root;
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec)
        temp = "/tmp";
    return (temp / "baslo-drives").string();
}

std::string normalizePath(std::string_view path, PathUse use)
{
    std::string slashed(path);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');

    const bool mapped = isDrivePath(slashed);
    if (mapped)
        slashed = mapDrive(slashed);

    std::string result = slashed.empty() || nameExists(slashed) ? slashed : resolveCase(slashed);
    if (mapped && use == PathUse::Write)
        makeParentFolders(result);
    return result;
}

std::optional<std::string> normalizeArgument(const char* path, PathUse use) noexcept
{
    if (!path)
        return std::nullopt;
    try {
        return normalizePath(path, use);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace baslo
