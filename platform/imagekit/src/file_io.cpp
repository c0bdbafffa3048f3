#include "file_io.h"

#include "kit_error.h"

#include <common/descriptor.h>
#include <common/replace_file.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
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

FileState stateOf(const struct stat& st)
{
    auto nanoseconds = [](const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    return FileState{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                     static_cast<uint64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// Changes are stamped with the coarse clock (or a finer one, never behind
// it). A file system that keeps whole seconds only (two on some) stamps a
// later change with a time that may lie before the read began: its files
// count as settled only once their change is that far behind.
bool changedBefore(const FileState& state, const timespec& readBegan)
{
    constexpr int64_t kSecond = 1'000'000'000;
    const int64_t began = int64_t{readBegan.tv_sec} * kSecond + readBegan.tv_nsec;
    const bool wholeSeconds = state.changed % kSecond == 0 && state.modified % kSecond == 0;
    return state.changed + (wholeSeconds ? 2 * kSecond : 0) < began;
}

} // namespace

Result<FileBytes> readFileWithState(const std::string& path, uint64_t maxBytes)
{
    if (path.empty())
        return makeError(ErrorCode::InvalidArgument, kModule, "empty path");
    timespec began{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &began);
    // O_NONBLOCK: a FIFO given as an image must not hang the caller; it is refused below.
    common::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return openError(errno, path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return openError(errno, path);
    if (!S_ISREG(st.st_mode))
        return makeError(ErrorCode::ReadFailed, kModule, path + ": not a regular file");
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return makeError(ErrorCode::TooLarge, kModule, path + ": " + std::to_string(st.st_size) + " bytes");

    FileBytes file;
    file.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < file.bytes.size()) {
        const ssize_t n = ::read(fd.get(), file.bytes.data() + got, file.bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return makeError(ErrorCode::ReadFailed, kModule, path + ": " + std::strerror(errno));
        if (n == 0)
            break; // the file shrank while we read it: decode what is there
        got += static_cast<std::size_t>(n);
    }
    file.bytes.resize(got);
    if (::fstat(fd.get(), &st) == 0) {
        file.state = stateOf(st);
        file.settled = file.state.size == got && changedBefore(file.state, began);
    }
    return file;
}

Result<std::vector<uint8_t>> readWholeFile(const std::string& path, uint64_t maxBytes)
{
    auto file = readFileWithState(path, maxBytes);
    if (!file)
        return file.error();
    return std::move(file->bytes);
}

bool currentState(const std::string& path, FileState& state)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    state = stateOf(st);
    return true;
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
