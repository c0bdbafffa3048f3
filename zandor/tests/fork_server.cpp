/*
 * Passes jobs to a forked server over two pipes. Run writes a length and the request; Serve forks
 * a child for it and relays the child's report and wait status as tagged messages, which Run
 * gathers until the status comes. Requests are served one at a time, so a Run has to read its last
 * message before the next begins. Numbers travel in the machine's own byte layout, as both ends
 * are the same program.
 */
#include "fork_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace zandor_testing {

namespace {

// Messages from the server: 'P' pid, 'D' report bytes, 'X' wait status,
// each as a tag, a 32-bit length and the bytes.
bool WriteAll(int fd, const void* bytes, size_t n)
{
    const auto* p = static_cast<const char*>(bytes);
    while (n > 0) {
        const ssize_t done = ::write(fd, p, n);
        if (done <= 0)
            return false;
        p += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

// A pipe may give fewer bytes than asked, hence the loop. An end of file before n bytes is a
// failure, even when some have arrived.
bool ReadAll(int fd, void* bytes, size_t n)
{
    auto* p = static_cast<char*>(bytes);
    while (n > 0) {
        const ssize_t done = ::read(fd, p, n);
        if (done <= 0)
            return false;
        p += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

void SendMessage(int fd, char tag, const void* bytes, uint32_t length)
{
    // The tag is byte 0 and the length bytes 1 to 4, so a pid of 4 bytes travels as 5 bytes of
    // head and 4 more.
    char head[5] = {tag};
    std::memcpy(head + 1, &length, sizeof length);
    if (!WriteAll(fd, head, sizeof head) || !WriteAll(fd, bytes, length))
        ::_exit(90);
}

} // namespace

ForkServer::ForkServer(Job j) : job(std::move(j))
{
    int requests[2];
    int results[2];
    if (::pipe(requests) != 0 || ::pipe(results) != 0)
        throw std::runtime_error("pipe");
    server = ::fork();
    if (server < 0)
        throw std::runtime_error("fork");
    if (server == 0) {
        ::close(requests[1]);
        ::close(results[0]);
        // Serve never returns, so the server cannot run on into the parent's code below. It leaves
        // by _exit, which skips the exit handlers and unflushed streams copied from the test
        // process.
        Serve(requests[0], results[1]);
    }
    ::close(requests[0]);
    ::close(results[1]);
    requestPipe = requests[1];
    resultPipe = results[0];
}

ForkServer::~ForkServer()
{
    ::close(requestPipe); // the server ends when its requests do
    ::close(resultPipe);
    // The wait has to follow the closes: the server sits in a read until the request pipe ends.
    int status;
    ::waitpid(server, &status, 0);
}

void ForkServer::Serve(int requests, int results)
{
    for (;;) {
        uint32_t length;
        if (!ReadAll(requests, &length, sizeof length))
            ::_exit(0);
        std::string request(length, '\0');
        if (!ReadAll(requests, request.data(), length))
            ::_exit(0);
        int report[2];
        if (::pipe(report) != 0)
            ::_exit(91);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(requests);
            ::close(results);
            ::close(report[0]);
            // A job that does return ends with status 92 instead of going on in the server's loop.
            job(request, report[1]);
            ::_exit(92);
        }
        ::close(report[1]);
        // The pid goes ahead of the report, so Run knows whom to kill by the first 'D'.
        SendMessage(results, 'P', &pid, sizeof pid);
        char buffer[65536];
        // The read gives 0 once every write end is closed, which is why the server has closed its
        // own. Waiting for the child after that puts 'X' behind the whole report.
        for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) != 0;) {
            if (n > 0)
                SendMessage(results, 'D', buffer, static_cast<uint32_t>(n));
        }
        ::close(report[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        SendMessage(results, 'X', &status, sizeof status);
    }
}

ForkServer::Result ForkServer::Run(
    const std::string& request, const std::function<std::optional<Clock::time_point>(const std::string&)>& killAt)
{
    const uint32_t length = static_cast<uint32_t>(request.size());
    if (!WriteAll(requestPipe, &length, sizeof length) || !WriteAll(requestPipe, request.data(), length))
        throw std::runtime_error("fork server is gone");
    Result result;
    pid_t pid = -1;
    // The latest point of the job's life, once killAt gives one. A plain
    // time point, not an optional: GCC 12 warns that an optional's value,
    // read only once it is set, may be uninitialised.
    constexpr Clock::time_point kNoDeadline = Clock::time_point::max();
    Clock::time_point deadline = kNoDeadline;
    bool asked = false;
    for (;;) {
        if (deadline != kNoDeadline && pid > 0) {
            // Cut to whole milliseconds: with 0.6 ms left the count is 0 and the job is killed at
            // once.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd fd{resultPipe, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) == 0) {
                ::kill(pid, SIGKILL);
                // With the deadline dropped, the loop goes back to plain reads and still collects
                // the rest of the report and the status of the kill.
                deadline = kNoDeadline;
                continue;
            }
        }
        char head[5];
        if (!ReadAll(resultPipe, head, sizeof head))
            throw std::runtime_error("fork server is gone");
        uint32_t size;
        std::memcpy(&size, head + 1, sizeof size);
        std::string bytes(size, '\0');
        if (!ReadAll(resultPipe, bytes.data(), size))
            throw std::runtime_error("fork server is gone");
        if (head[0] == 'P') {
            std::memcpy(&pid, bytes.data(), sizeof pid);
        } else if (head[0] == 'D') {
            result.report += bytes;
            if (killAt && !asked && pid > 0) {
                // Asked again after each piece until it names a time; from then on later pieces
                // cannot move the deadline or set it anew after the kill.
                const std::optional<Clock::time_point> at = killAt(result.report);
                asked = at.has_value();
                deadline = at.value_or(kNoDeadline);
            }
        } else {
            // The status is the last message of a job, so returning here leaves the pipe empty for
            // the next Run.
            std::memcpy(&result.status, bytes.data(), sizeof result.status);
            return result;
        }
    }
}

} // namespace zandor_testing
