#include "image_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include <baslo/baslo.h>

#include "pack_file_open.h"
#include "pack_paths.h"

namespace zandor {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File OpenForReading(const std::string& enginePath)
{
    const int fd = OpenPackFile(NativePath(enginePath.c_str()), O_RDONLY);
    std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!file && fd >= 0)
        ::close(fd);
    return File(file, std::fclose);
}

} // namespace

bool SameImageBytes(const std::string& a, const std::string& b)
{
    const File first = OpenForReading(a);
    const File second = OpenForReading(b);
    if (!first || !second)
        return false;
    char one[16 * 1024], other[16 * 1024];
    for (;;) {
        const std::size_t got = std::fread(one, 1, sizeof one, first.get());
        if (std::fread(other, 1, sizeof other, second.get()) != got || std::memcmp(one, other, got) != 0)
            return false;
        if (got < sizeof one)
            return std::feof(first.get()) && std::feof(second.get());
    }
}

bool CopyImageFile(const std::string& to, const std::string& from)
{
    const int source = OpenPackFile(NativePath(from.c_str()), O_RDONLY);
    if (source < 0)
        return false;
    // The standard services copy by name: they get the name of the
    // descriptor just opened, which stands for that file whatever the
    // image's own name stands for by now.
    const std::string opened = "/proc/self/fd/" + std::to_string(source);
    const bool copied = basloCopyFile(to.c_str(), opened.c_str()) != 0;
    ::close(source);
    return copied;
}

} // namespace zandor
