#include "apart.h"

#include "symbol_wire.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace quillan {

namespace {

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

using Clock = std::chrono::steady_clock;

// Milliseconds to wait for the next bytes: -1 for ever without a deadline,
// 0 once it has passed.
int WaitMs(const std::optional<Clock::time_point>& deadline)
{
    if (!deadline)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// Everything until the writer closes its end (or ends): true, or false when
// the deadline passes first.
bool ReadAll(int fd, const std::optional<Clock::time_point>& deadline, std::string* bytes)
{
    char buffer[1 << 16];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, WaitMs(deadline));
        if (polled == 0)
            return false;
        const ssize_t got = polled < 0 ? -1 : read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The end, or a pipe that fails: what came is all there is.
        if (got <= 0)
            return true;
        bytes->append(buffer, static_cast<size_t>(got));
    }
}

// What the child does: its answer as a message. It may throw.
using Reading = std::function<std::string()>;

// The child: reads, answers and ends at once, by _exit, so that nothing of
// the caller's (its exit handlers, its unwritten output) runs twice.
[[noreturn]] void ReadInChild(int out, const Reading& reading)
{
    std::string message;
    try {
        message = reading();
    } catch (const std::exception& error) {
        message = FailureMessage(kReaderFailed, error.what());
    }
    _exit(WriteAll(out, message) ? 0 : 1);
}

// Waits for the child; how it ended when it gave no answer. A caller that
// ignores SIGCHLD has it reaped already: the answer alone tells then.
std::string Ending(pid_t child)
{
    int status = 0;
    pid_t waited = 0;
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited == child && WIFSIGNALED(status))
        return "zxing-cpp stopped on the page (signal " + std::to_string(WTERMSIG(status)) + ")";
    if (waited == child && WIFEXITED(status))
        return "the reading process ended without its answer (status " + std::to_string(WEXITSTATUS(status)) + ")";
    return "the reading process ended without its answer";
}

Found Failure(int32_t code, std::string why)
{
    Found found;
    found.failure = code;
    found.why = std::move(why);
    return found;
}

Found ReadApart(const Reading& reading, int32_t limitMs)
{
    std::optional<Clock::time_point> deadline;
    if (limitMs != kNoTimeLimit)
        deadline = Clock::now() + std::chrono::milliseconds(std::max(limitMs, 0));
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return Failure(kReaderFailed, std::string("no pipe for the reading process: ") + std::strerror(errno));
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(ends[0]);
        close(ends[1]);
        return Failure(kReaderFailed, std::string("no reading process: ") + std::strerror(error));
    }
    if (child == 0) {
        close(ends[0]);
        ReadInChild(ends[1], reading);
    }
    close(ends[1]);
    std::string message;
    const bool answered = ReadAll(ends[0], deadline, &message);
    close(ends[0]);
    if (!answered) {
        kill(child, SIGKILL);
        Ending(child);
        return Failure(kReaderOutOfTime,
                       "zxing-cpp had not read the page within the field's " + std::to_string(limitMs) + " ms");
    }
    const std::string ending = Ending(child);
    std::optional<Answer> answer = ReadMessage(message);
    if (!answer)
        return Failure(kReaderStopped, ending);
    if (answer->failure != 0)
        return Failure(answer->failure, answer->why);
    Found found;
    found.symbols = std::move(answer->symbols);
    return found;
}

} // namespace

Found FindSymbolsApart(const GreyPage& page, int32_t code, int32_t limitMs, SymbolReader reader)
{
    return ReadApart([&] { return SymbolsMessage(reader(page, code)); }, limitMs);
}

Found FindSymbolsInFileApart(const std::string& path, int32_t code, int32_t limitMs, SymbolReader reader)
{
    return ReadApart(
        [&] {
            std::string why;
            const std::optional<GreyPage> page = LoadGreyPage(path.c_str(), &why);
            return page ? SymbolsMessage(reader(*page, code)) : FailureMessage(kUnreadablePage, why);
        },
        limitMs);
}

} // namespace quillan
