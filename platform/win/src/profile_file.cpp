#include "profile_file.h"

#include <common/replace_file.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    struct stat st {};
    ReadResult result = ReadResult::Failed;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= kLargestProfile) {
        char buffer[65536];
        result = ReadResult::Ok;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kLargestProfile) {
                result = ReadResult::Failed;
                break;
            }
            if (n == 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (result != ReadResult::Ok)
        bytes.clear();
    return result;
}

bool replaceProfileFile(const std::string& path, const std::string& bytes)
{
    // Writing through a symbolic link replaces the file it names, not the link.
    return common::replaceFile(path, bytes, {.followLinks = true}) == 0;
}

} // namespace win_profile
