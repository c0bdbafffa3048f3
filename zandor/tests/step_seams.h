#pragma once
// Write seams that stop a process of the pack tests at a chosen step of its
// writing: held up while another process works, or killed, and the steps of
// a run counted to know where to stop it.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "write_seam.h"

namespace zandor_testing {

// One byte from `fd`, or 0 when none comes within ten seconds.
inline char ReceiveByte(int fd)
{
    pollfd wait{fd, POLLIN, 0};
    char byte = 0;
    if (::poll(&wait, 1, 10000) != 1 || ::read(fd, &byte, 1) != 1)
        return 0;
    return byte;
}

inline void SendByte(int fd, char byte)
{
    if (::write(fd, &byte, 1) != 1)
        ::_exit(9);
}

// Starts `child(out, in)`, which never returns, in a process of its own
// that talks with this one through two pipes: it writes to `fromChild[1]`
// and reads `toChild[0]`. The child's pid, or -1 when none was started.
template <typename Child>
pid_t StartChild(int (&toChild)[2], int (&fromChild)[2], Child child)
{
    if (::pipe(toChild) != 0)
        return -1;
    if (::pipe(fromChild) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return -1;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
        child(fromChild[1], toChild[0]);
    return pid;
}

// Holds the process up before its n-th step of writing from now: it tells
// the other creator, waits until that one is about to create, and gives it
// a moment inside its create.
class HoldUp final : public zandor::WriteSeam {
public:
    HoldUp(uint64_t n, int toOther, int fromOther) : n(n), toOther(toOther), fromOther(fromOther) {}
    int Allow(uint64_t, int length) override
    {
        if (++steps == n) {
            SendByte(toOther, 'H');
            if (ReceiveByte(fromOther) != 'S')
                ::_exit(8);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return length;
    }
    void Torn(uint64_t) override {}
    void After(uint64_t) override {}

private:
    uint64_t n;
    int toOther;
    int fromOther;
    uint64_t steps = 0;
};

// Where a create of a new pack writes: the number of its steps, and the
// step of its first write after its deletions.
struct CreateSteps {
    uint64_t count = 0;
    uint64_t firstWrite = 0;
};

class StepCounter final : public zandor::WriteSeam {
public:
    int Allow(uint64_t, int length) override
    {
        ++steps.count;
        if (length > 0 && steps.firstWrite == 0)
            steps.firstWrite = steps.count;
        return length;
    }
    void Torn(uint64_t) override {}
    void After(uint64_t) override {}

    CreateSteps steps;
};

// Kills the process at its n-th step of writing from now (a write, a cut of
// a file's length, a deletion or a rename): before the step, after it, or
// in the middle of a write, half of whose bytes land first.
class StepKiller final : public zandor::WriteSeam {
public:
    enum class Way { kBefore, kAfter, kTorn };
    static constexpr Way kWays[] = {Way::kBefore, Way::kAfter, Way::kTorn};

    StepKiller(Way way, uint64_t n) : way(way), n(n) {}
    int Allow(uint64_t, int length) override
    {
        if (++steps != n || way == Way::kAfter)
            return length;
        if (way == Way::kTorn && length > 1)
            return length / 2;
        ::raise(SIGKILL);
        return length;
    }
    void Torn(uint64_t) override { ::raise(SIGKILL); }
    void After(uint64_t) override
    {
        if (steps == n && way == Way::kAfter)
            ::raise(SIGKILL);
    }

private:
    Way way;
    uint64_t n;
    uint64_t steps = 0;
};

} // namespace zandor_testing
