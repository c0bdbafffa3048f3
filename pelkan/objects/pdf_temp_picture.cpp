/*
 * Reserves a unique file name by letting mkstemps create the file, then closes it and hands on
 * just the path.
 */
#include "objects/pdf_temp_picture.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

bool MakeTempPicture(const std::string& suffix, PathRecord& path)
{
    path.Clear();
    if (suffix.find('/') != std::string::npos || suffix.find('\\') != std::string::npos)
        return false;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        return false;
    const std::string tail = "pdf_" + suffix;
    std::string name = (folder / ("XXXXXX" + tail)).string();
    if (name.size() >= PathRecord::kCapacity)
        return false;
    std::vector<char> buffer(name.begin(), name.end());
    // mkstemps replaces the X's in place and needs a terminated, writable buffer.
    buffer.push_back('\0');
    // The tail's length tells where the X's end: "a.png" gives "pdf_a.png", 9 characters.
    const int fd = ::mkstemps(buffer.data(), static_cast<int>(tail.size()));
    if (fd < 0)
        return false;
    ::close(fd);
    return path.Copy(buffer.data()) != 0;
}
