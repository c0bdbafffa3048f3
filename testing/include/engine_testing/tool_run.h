#pragma once
// Outside programs as oracles and fixture writers: found on PATH at run time
// and run without a shell, so no path or argument is ever reinterpreted (a
// temporary folder may hold an apostrophe, blanks and Cyrillic letters).
//
//     const engine_testing::ToolRun run = engine_testing::runTool({"tiffdump", path});
//     ASSERT_EQ(run.status, 0) << run.err;
//
// A tool that is not on PATH, cannot be started or is ended by a signal
// gives status -1 and says so in `err`, so a check fails, never passes, for
// want of its oracle.

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

extern char** environ;

namespace engine_testing {

// Every program `name` in the folders of PATH, in their order.
inline std::vector<std::string> toolsOnPath(const std::string& name)
{
    std::vector<std::string> found;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            found.push_back(candidate.string());
    }
    return found;
}

inline std::optional<std::string> findTool(const std::string& name)
{
    const std::vector<std::string> found = toolsOnPath(name);
    return found.empty() ? std::nullopt : std::optional(found.front());
}

struct ToolRun {
    // The exit status; -1 when the program was not found, could not be
    // started or was ended by a signal (`err` then ends with the reason).
    int status = -1;
    std::string out;
    std::string err;
};

namespace tool_run_detail {

struct Pipe {
    int ends[2] = {-1, -1};
    bool open() { return ::pipe(ends) == 0; }
    void close(int which)
    {
        if (ends[which] >= 0)
            ::close(ends[which]);
        ends[which] = -1;
    }
    ~Pipe()
    {
        close(0);
        close(1);
    }
};

// Writes `input` to the child and reads both its outputs, all at once, so
// that a tool that fills one pipe while another waits never blocks.
inline void exchange(Pipe& in, const std::string& input, Pipe& out, Pipe& err, ToolRun& run)
{
    // A tool that ends without reading all of its input makes the write fail
    // with EPIPE; the signal that comes with it must not end the test.
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    bool broken = false;

    if (in.ends[1] >= 0 && input.empty())
        in.close(1);
    if (in.ends[1] >= 0)
        ::fcntl(in.ends[1], F_SETFL, ::fcntl(in.ends[1], F_GETFL) | O_NONBLOCK);
    std::size_t written = 0;
    pollfd fds[3] = {{out.ends[0], POLLIN, 0}, {err.ends[0], POLLIN, 0}, {in.ends[1], POLLOUT, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    while (fds[0].fd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0) {
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                fds[i].fd = -1;
        }
        if (fds[2].fd >= 0 && fds[2].revents) {
            const ssize_t n = ::write(fds[2].fd, input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            broken = broken || (n < 0 && errno == EPIPE);
            if (written == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                in.close(1);
                fds[2].fd = -1;
            }
        }
    }

    if (broken) {
        const timespec now{};
        ::sigtimedwait(&pipeSignal, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

} // namespace tool_run_detail

// Runs argv[0] with the arguments after it and collects what it prints.
// argv[0] is a path, or a name looked up on PATH. Its standard input is
// `input` when given, else empty (/dev/null).
inline ToolRun runTool(std::vector<std::string> argv, const std::optional<std::string>& input = std::nullopt)
{
    using tool_run_detail::Pipe;
    ToolRun run;
    if (argv.empty()) {
        run.err = "no program named";
        return run;
    }
    if (argv[0].find('/') == std::string::npos) {
        const std::optional<std::string> found = findTool(argv[0]);
        if (!found) {
            run.err = argv[0] + " is not on PATH";
            return run;
        }
        argv[0] = *found;
    }
    Pipe in, out, err;
    if ((input && !in.open()) || !out.open() || !err.open()) {
        run.err = std::string("no pipe for ") + argv[0] + ": " + std::strerror(errno);
        return run;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input)
        posix_spawn_file_actions_adddup2(&actions, in.ends[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.ends[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.ends[1], 2);
    for (const Pipe* pipe : {&in, &out, &err})
        for (int fd : pipe->ends)
            if (fd >= 0)
                posix_spawn_file_actions_addclose(&actions, fd);

    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    in.close(0);
    out.close(1);
    err.close(1);
    if (spawned != 0) {
        run.err = argv[0] + " could not be started: " + std::strerror(spawned);
        return run;
    }

    tool_run_detail::exchange(in, input.value_or(""), out, err, run);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) {
            run.err += "\nno exit status of " + argv[0] + ": " + std::strerror(errno);
            return run;
        }
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.err += "\n" + argv[0] + " was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                   ::strsignal(WTERMSIG(status)) + ")";
    return run;
}

// Success when the run exited with 0, else a failure that says how it ended
// and what the tool wrote on its standard error:
//
//     ASSERT_TRUE(engine_testing::succeeded(engine_testing::runTool({"tiffcp", in, out})));
inline ::testing::AssertionResult succeeded(const ToolRun& run)
{
    if (run.status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "exit status " << run.status << ", standard error:\n" << run.err;
}

// What a tool prints when it runs through. Some say nothing of an input
// they take (xmllint --noout, gs -q); others print whatever they read (qpdf
// --check, pdffonts, a script that reports what it found), so that their
// silence means that they did not run, whatever their status: a stand-in
// that ends with 0, an interpreter that never reached the script.
enum class Prints { MaybeNothing, Always };

// Success when the tool ran to its end with one of `verdicts`, the exit
// statuses with which it reports on its input (qpdf --check: 0, 2 and 3),
// having printed if it always does; else a failure that says how it ended.
// A tool that did not run through ends otherwise (not found, not started or
// ended by a signal, -1; the 126 or 127 of a wrapper that could not start
// it), so that it is never taken for a finding, nor its silence for none:
//
//     ASSERT_TRUE(engine_testing::judged(run, {0, 1})) << path;
//     ASSERT_TRUE(engine_testing::judged(run, {0, 2, 3}, engine_testing::Prints::Always)) << path;
inline ::testing::AssertionResult judged(const ToolRun& run, std::initializer_list<int> verdicts,
                                         Prints prints = Prints::MaybeNothing)
{
    if (std::find(verdicts.begin(), verdicts.end(), run.status) == verdicts.end()) {
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "exit status " << run.status << ", none of those it reports with (";
        const char* separator = "";
        for (const int verdict : verdicts) {
            failure << separator << verdict;
            separator = ", ";
        }
        return failure << "), standard error:\n" << run.err;
    }
    if (prints == Prints::Always && run.out.empty() && run.err.empty())
        return ::testing::AssertionFailure()
               << "exit status " << run.status << " without a word, where a run through always prints";
    return ::testing::AssertionSuccess();
}

// Success when a writer ran to its end and left each of `made` holding
// something: a file of some length, a folder with an entry. A fixture
// writer that ends with 0 and writes nothing (a stand-in, a script cut
// short) would otherwise hand its test an empty file to index:
//
//     ASSERT_TRUE(engine_testing::wrote(engine_testing::runPython({script, path}), {path}));
inline ::testing::AssertionResult wrote(const ToolRun& run, const std::vector<std::filesystem::path>& made)
{
    if (const ::testing::AssertionResult ended = succeeded(run); !ended)
        return ended;
    for (const std::filesystem::path& path : made) {
        std::error_code error;
        if (std::filesystem::is_empty(path, error) || error)
            return ::testing::AssertionFailure() << "exit status 0, but nothing written at " << path.string();
    }
    return ::testing::AssertionSuccess();
}

// What a tool prints on its standard output; its standard error goes to
// `err` when asked for. A tool that fails or cannot run fails the test.
inline std::string toolOutput(const std::vector<std::string>& argv, std::string* err = nullptr)
{
    const ToolRun run = runTool(argv);
    EXPECT_TRUE(succeeded(run)) << ::testing::PrintToString(argv);
    if (err)
        *err = run.err;
    return run.out;
}

// The command that runs a Python script (`args`: the script, or -c and its
// text, then its arguments) with `python`. The interpreter writes no
// compiled modules (-B): the fixture scripts import their neighbours, and a
// __pycache__ beside them would be a file the tests leave in the checkout.
inline std::vector<std::string> pythonCommand(std::vector<std::string> args, const std::string& python = "python3")
{
    args.insert(args.begin(), {python, "-B"});
    return args;
}

// Runs a Python script (`args` as above) with the python3 found on PATH as
// the test runs: the interpreter of whoever configured the build may be one
// only they can run. Its standard input is `input`, as runTool's.
inline ToolRun runPython(std::vector<std::string> args, const std::optional<std::string>& input = std::nullopt)
{
    return runTool(pythonCommand(std::move(args)), input);
}

// The first python3 on PATH that imports `module`, for a script that needs a
// package (pypdf is Debian's python3-pypdf, which a pyenv or virtual
// environment ahead on PATH does not see); "python3" when none does, so
// that the script's run says what is missing. Asked once for each PATH.
inline std::string pythonWith(const std::string& module)
{
    static std::mutex guard;
    static std::map<std::pair<std::string, std::string>, std::string> known;
    const char* path = std::getenv("PATH");
    const std::pair<std::string, std::string> key(path ? path : "", module);
    const std::lock_guard<std::mutex> lock(guard);
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    std::string python = "python3";
    for (const std::string& candidate : toolsOnPath("python3"))
        if (runTool(pythonCommand({"-c", "import " + module}, candidate)).status == 0) {
            python = candidate;
            break;
        }
    return known[key] = python;
}

} // namespace engine_testing
