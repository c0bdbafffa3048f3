#include "recognition/dump_file.h"

#include "support/bar_files.h"

#include <common/file_name_case.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kLongestPath = 4096;

struct DumpNames {
    std::string image;   // drive, folder and name of the last image dumped
    bool remembered = false;
    int counter = 0;
};

DumpNames gNames;

// The path without its extension: the name ends at its last '.' after the
// last '/' or '\'.
std::string WithoutExtension(std::string path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path;
}

// The components of a path, '/' and '\' alike between them.
std::vector<std::string_view> Components(std::string_view path)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find_first_of("/\\", start);
        parts.push_back(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Whether the path layer takes `path` for `earlier`: component by
// component, as it looks each up, so that a Windows-1251 name finds its
// UTF-8 spelling in a folder whose own name is spelled in UTF-8 too.
bool TakenFor(std::string_view path, std::string_view earlier)
{
    const std::vector<std::string_view> parts = Components(path);
    const std::vector<std::string_view> earlierParts = Components(earlier);
    if (parts.size() != earlierParts.size())
        return false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (common::FileNameKey(parts[i]).match(earlierParts[i]) == common::NameMatch::None)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> BarNextDumpPath(const char* imagePath)
{
    if (!imagePath || !*imagePath)
        return std::nullopt;
    const std::string base = WithoutExtension(std::string(imagePath, strnlen(imagePath, kLongestPath)));
    if (!gNames.remembered) {
        gNames.image = base;
        gNames.remembered = true;
    } else if (TakenFor(base, gNames.image)) {
        // A name the path layer takes for the last image's: its dump would
        // go into the last one's.
        ++gNames.counter;
    } else {
        gNames.image = base;
        gNames.counter = 0;
    }
    return BarPathForWriting((base + "_" + std::to_string(gNames.counter) + ".txt").c_str());
}

void BarResetDumpNames() { gNames = DumpNames{}; }
