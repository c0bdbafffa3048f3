#include "profile_file.h"

#include <common/regular_file.h>
#include <common/replace_file.h>

#include <cerrno>

namespace win_profile {

std::string localPath(const char* path)
{
    std::string out = path ? path : "";
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

ReadResult readProfileFile(const std::string& path, std::string& bytes)
{
    // Only a regular file is read, so a FIFO under the profile's name is
    // refused at once instead of stopping the program.
    const int error = common::readRegularFile(path.c_str(), bytes, kLargestProfile);
    if (error == 0)
        return ReadResult::Ok;
    bytes.clear();
    return error == ENOENT || error == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
}

bool replaceProfileFile(const std::string& path, const std::string& bytes)
{
    // Writing through a symbolic link of the user's own replaces the file it
    // names, not the link; a file the user made read-only stays.
    return common::replaceFile(path, bytes, common::kUsersFileOptions) == 0;
}

} // namespace win_profile
