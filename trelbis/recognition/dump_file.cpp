#include "recognition/dump_file.h"

#include "support/bar_files.h"

#include <common/file_name_case.h>

#include <cstring>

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

} // namespace

std::optional<std::string> BarNextDumpPath(const char* imagePath)
{
    if (!imagePath || !*imagePath)
        return std::nullopt;
    const std::string base = WithoutExtension(std::string(imagePath, strnlen(imagePath, kLongestPath)));
    if (!gNames.remembered) {
        gNames.image = base;
        gNames.remembered = true;
    } else if (common::FileNameKey(base).match(gNames.image) != common::NameMatch::None) {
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
