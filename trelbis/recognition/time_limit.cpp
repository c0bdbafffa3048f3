/*
 * Holds one page-wide clock in a global: starting a page resets it, the field brackets add
 * steady-clock time, and the queries compare the sum with the limit. Nothing locks it, so calls
 * must not overlap between threads.
 */
#include "recognition/time_limit.h"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

struct PageClock {
    std::chrono::milliseconds limit{0};
    Clock::duration spent{0};
    Clock::time_point fieldStart{};
    bool running = false;
    bool outOfTime = false;
};

PageClock gClock;

Clock::duration Spent()
{
    return gClock.running ? gClock.spent + (Clock::now() - gClock.fieldStart) : gClock.spent;
}

} // namespace

void BarPageClockStart(int32_t limitMs)
{
    gClock = PageClock{};
    gClock.limit = std::chrono::milliseconds(limitMs > 0 ? limitMs : 0);
}

void BarFieldClockStart()
{
    gClock.fieldStart = Clock::now();
    gClock.running = true;
    // Only the flag is cleared. Time spent stays, so on a used-up page the next query sets it
    // again.
    gClock.outOfTime = false;
}

void BarFieldClockStop()
{
    // Spent() reads the running flag, so the sum must come before clearing it.
    gClock.spent = Spent();
    gClock.running = false;
}

bool BarTimeLimitReached()
{
    if (!gClock.outOfTime && gClock.limit.count() > 0 && Spent() >= gClock.limit)
        gClock.outOfTime = true;
    return gClock.outOfTime;
}

bool BarFieldOutOfTime() { return gClock.outOfTime; }

int32_t BarTimeLeftMs()
{
    if (gClock.limit.count() <= 0)
        return kBarNoTimeLimit;
    if (BarTimeLimitReached())
        return 0;
    // The cast truncates: 0.4 ms gives 0, raised to 1.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(gClock.limit - Spent()).count();
    // A part of a millisecond left is a millisecond: 0 means the time is up.
    return static_cast<int32_t>(std::clamp<long long>(left, 1, kBarNoTimeLimit - 1));
}
