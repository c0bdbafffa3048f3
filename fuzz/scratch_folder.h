#pragma once
// A private folder for the files a fuzz target writes, under TMPDIR when it
// is set (scripts/fuzz points it at a memory file system, where the fsync of
// every durable save costs nothing).

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string MakeScratchFolder(const char* name)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}
