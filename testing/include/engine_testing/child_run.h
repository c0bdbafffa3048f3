#pragma once
// Running a call that may never return (a reader that waits on a FIFO for
// ever) in a child process, so that its test fails instead of hanging the
// run. Also the special files such tests hand to readers.

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace engine_testing {

// What `call` returned (its low 8 bits) in a forked child; nothing when the
// child did not end by itself within `limit` (it is then killed) or was
// ended by a signal.
inline std::optional<int> resultWithin(std::chrono::milliseconds limit, const std::function<int()>& call)
{
    std::fflush(nullptr); // nothing buffered is written twice
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0)
        ::_exit(call() & 0xFF);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        if (done < 0 && errno != EINTR)
            return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A FIFO at `path`; false when it could not be made.
inline bool makeFifo(const std::filesystem::path& path)
{
    return ::mkfifo(path.c_str(), 0666) == 0;
}

// A listening-free UNIX socket bound at `path` (it stays a socket file after
// the descriptor is closed); false when it could not be made. A socket's
// address holds 108 bytes, fewer than a temporary folder's path may take, so
// a child process binds the bare name from inside the folder: this process's
// working folder, which its other threads share, stays where it was.
inline bool makeSocketFile(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.filename().string();
    if (name.empty() || name.size() >= sizeof address.sun_path)
        return false;
    name.copy(address.sun_path, name.size());
    const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
    const int folder = ::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    // Only calls that are safe in the child of a process with threads.
    const std::optional<int> made = resultWithin(std::chrono::seconds(10), [&] {
        const int fd = ::fchdir(folder) == 0 ? ::socket(AF_UNIX, SOCK_STREAM, 0) : -1;
        return fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : 1;
    });
    ::close(folder);
    return made == 0;
}

} // namespace engine_testing
