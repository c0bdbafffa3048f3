#include "file_io.h"

#include "kit_error.h"

#include <common/replace_file.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imagekit::detail {

namespace {

constexpr const char* kModule = "file";

Error openError(int err, const std::string& path)
{
    const ErrorCode code = (err == ENOENT || err == ENOTDIR) ? ErrorCode::FileNotFound
                           : (err == EACCES || err == EPERM) ? ErrorCode::AccessDenied
                                                             : ErrorCode::ReadFailed;
    return makeError(code, kModule, path + ": " + std::strerror(err));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

Result<std::vector<uint8_t>> readWholeFile(const std::string& path, uint64_t maxBytes)
{
    if (path.empty())
        return makeError(ErrorCode::InvalidArgument, kModule, "empty path");
    // O_NONBLOCK: a FIFO given as an image must not hang the caller; it is refused below.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return openError(errno, path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return openError(errno, path);
    if (!S_ISREG(st.st_mode))
        return makeError(ErrorCode::ReadFailed, kModule, path + ": not a regular file");
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return makeError(ErrorCode::TooLarge, kModule, path + ": " + std::to_string(st.st_size) + " bytes");

    std::vector<uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return makeError(ErrorCode::ReadFailed, kModule, path + ": " + std::strerror(errno));
        if (n == 0)
            break; // the file shrank while we read it: decode what is there
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

Status replaceFile(const std::string& path, Bytes data)
{
    if (path.empty())
        return makeError(ErrorCode::InvalidArgument, kModule, "empty path");
    const int err = common::replaceFile(
        path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (err == 0)
        return {};
    return makeError(err == EACCES || err == EPERM ? ErrorCode::AccessDenied : ErrorCode::WriteFailed, kModule,
                     path + ": " + std::strerror(err));
}

} // namespace imagekit::detail
