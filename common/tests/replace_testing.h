#pragma once
// What the tests of file replacement read back: a file's bytes, and how
// many entries a folder holds.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace replace_testing {

inline std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::size_t entriesIn(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

} // namespace replace_testing
