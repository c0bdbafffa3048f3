// Copying a file so that the destination is never seen half written.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <common/file_copy.h>
#include <common/regular_file.h>
#include <common/replace_file.h>

#include "baslo/baslo.h"
#include "guard.h"
#include "path_normalizer.h"

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

bool copyFile(const std::string& dest, const std::string& src)
{
    Descriptor source(common::openRegularFile(src.c_str(), O_RDONLY));
    struct stat info;
    if (source.get() < 0 || ::fstat(source.get(), &info) != 0)
        return false;
    // The copy is born with no more access than the source allows.
    const common::ReplaceOptions options{.newFileMode = static_cast<unsigned>(info.st_mode & 0777),
                                         .keepTargetMode = false};
    const auto fill = [&](int copy) { return common::copyOpenFile(source.get(), info, copy); };
    return common::replaceFile(dest, fill, options) == 0;
}

} // namespace

extern "C" int basloCopyFile(const char* dest, const char* src)
{
    auto nativeSrc = baslo::normalizeArgument(src);
    auto nativeDest = baslo::normalizeArgument(dest, baslo::PathUse::Write);
    if (!nativeSrc || !nativeDest || nativeDest->empty())
        return 0;
    return baslo::guarded(0, [&] { return copyFile(*nativeDest, *nativeSrc) ? 1 : 0; });
}
