/*
 * Answers for today's date through one replaceable clock held for the whole process.
 */
#include "today.h"

#include <utility>

namespace velkor {

namespace {

std::function<QDate()>& installedClock()
{
    // Built on first use, so static initialisers may call in too.
    static std::function<QDate()> clock;
    return clock;
}

} // namespace

QDate Today()
{
    const std::function<QDate()>& clock = installedClock();
    return clock ? clock() : QDate::currentDate();
}

void SetTodayClock(std::function<QDate()> clock)
{
    installedClock() = std::move(clock);
}

} // namespace velkor
