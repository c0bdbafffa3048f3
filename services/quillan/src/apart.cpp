#include "apart.h"

#include "symbol_wire.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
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

// Everything until the writer closes its end (or ends).
std::string ReadAll(int fd)
{
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

// The child: reads, answers and ends at once, by _exit, so that nothing of
// the caller's (its exit handlers, its unwritten output) runs twice.
[[noreturn]] void ReadInChild(int out, const GreyPage& page, int32_t code)
{
    std::string message;
    try {
        message = SymbolsMessage(FindSymbols(page, code));
    } catch (const std::exception& error) {
        message = FailureMessage(error.what());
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

} // namespace

Found FindSymbolsApart(const GreyPage& page, int32_t code)
{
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
        ReadInChild(ends[1], page, code);
    }
    close(ends[1]);
    const std::string message = ReadAll(ends[0]);
    close(ends[0]);
    const std::string ending = Ending(child);
    std::optional<Answer> answer = ReadMessage(message);
    if (!answer)
        return Failure(kReaderStopped, ending);
    if (answer->failed)
        return Failure(kReaderFailed, answer->why);
    Found found;
    found.symbols = std::move(answer->symbols);
    return found;
}

} // namespace quillan
