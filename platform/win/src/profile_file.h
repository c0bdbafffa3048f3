#pragma once
// Reading and replacing a profile file as a whole.

#include <cstddef>
#include <string>

namespace win_profile {

// Profiles are small; a file beyond this is not one and is left alone.
inline constexpr std::size_t kLargestProfile = 16u << 20;

enum class ReadResult { Ok, Missing, Failed };

// A Windows-style path with '\' taken as the separator.
std::string localPath(const char* path);

ReadResult readProfileFile(const std::string& path, std::string& bytes);

// Replaces (or creates) the file through common::replaceFile, so a reader, a
// crash or a power loss never finds half a file. An existing file keeps
// its permission bits; a new one gets 0666 less the umask.
bool replaceProfileFile(const std::string& path, const std::string& bytes);

} // namespace win_profile
