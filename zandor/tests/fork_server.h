#pragma once
// Runs jobs in child processes forked from a small server process that the
// test forks once, early. A test process that has grown under the
// sanitizers pays for every fork with copy-on-write faults on both sides;
// the server stays small and idle, so its forks stay cheap and the test
// process is never forked again.
//
// A job writes its report bytes to the descriptor it is given; the server
// passes them on as they come and, once the job's process has ended, its
// wait status.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace zandor_testing {

class ForkServer {
public:
    using Clock = std::chrono::steady_clock;
    // Runs in the job's process with the request and the report descriptor;
    // it must end the process itself (_exit or a signal).
    using Job = std::function<void(const std::string& request, int out)>;

    explicit ForkServer(Job job);
    ~ForkServer();
    ForkServer(const ForkServer&) = delete;
    ForkServer& operator=(const ForkServer&) = delete;

    struct Result {
        std::string report; // everything the job wrote
        int status = 0;     // as waitpid gives it
    };
    // Runs one job and waits for its end. `killAt` sees the report so far
    // after each piece and may name a time at which the job is killed.
    Result Run(const std::string& request,
               const std::function<std::optional<Clock::time_point>(const std::string& report)>& killAt = {});

private:
    [[noreturn]] void Serve(int requests, int results);

    Job job;
    pid_t server = -1;
    int requestPipe = -1;
    int resultPipe = -1;
};

} // namespace zandor_testing
