// Counting and searching the extrema, plateaus and slopes of a histogram.
// Comparisons are signed; each search walks only inside the levels.

#include <cstdint>

#include "grulen/assert_report.h"
#include "grulen/hist.h"
#include "hist_arith.h"

using grulen::detail::wrapAdd;

namespace {

// Counts the turns of one kind: with `falls`, maxima (a fall after a rise or
// at the start); otherwise minima. Equal neighbours change nothing, so a
// flat top or bottom counts once.
short countTurns(const int32_t* c, int32_t V, bool falls)
{
    short turns = 0;
    bool armed = true;
    for (int32_t i = 0; i + 1 < V; ++i) {
        const bool fall = c[i] > c[i + 1], rise = c[i] < c[i + 1];
        if (falls ? fall : rise) {
            if (armed)
                ++turns;
            armed = false;
        } else if (falls ? rise : fall) {
            armed = true;
        }
    }
    return turns;
}

// The end of the run that starts at i: the first level from i on (V at the
// latest) that breaks a rise when `rising`, otherwise a fall. Equal
// neighbours keep the run going.
int32_t runEnd(const int32_t* c, int32_t V, int32_t i, bool rising)
{
    while (i < V && (rising ? c[i] >= c[i - 1] : c[i] <= c[i - 1]))
        ++i;
    return i;
}

} // namespace

short THist::CountMaxNo() const
{
    const int32_t* c = counters();
    return c ? countTurns(c, int32_t(volume()), true) : 0;
}

short THist::CountMinNo() const
{
    const int32_t* c = counters();
    return c ? countTurns(c, int32_t(volume()), false) : 0;
}

short THist::CountExtremNo() const
{
    return short(CountMaxNo() + CountMinNo());
}

int THist::GetGlobalMaxMin(short& top, short& bottom) const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    top = bottom = 0;
    for (int32_t i = 1; i < int32_t(volume()); ++i) {
        if (c[i] >= c[top])
            top = short(i);
        else if (c[i] <= c[bottom])
            bottom = short(i);
    }
    return top != bottom;
}

int THist::GetFirstMax(short& p) const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    p = short(runEnd(c, int32_t(volume()), 1, true) - 1);
    return 1;
}

int THist::GetFirstMin(short& p) const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    p = short(runEnd(c, int32_t(volume()), 1, false) - 1);
    return 1;
}

int THist::GetMaxAfter(short s, short& p) const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    if (!holds(s)) {
        GRULEN_REPORT("0");
        return 0;
    }
    const int32_t V = int32_t(volume());
    p = short(runEnd(c, V, runEnd(c, V, s + 1, false), true) - 1);
    return 1;
}

int THist::GetMinAfter(short s, short& p) const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    if (!holds(s)) {
        GRULEN_REPORT("0");
        return 0;
    }
    const int32_t V = int32_t(volume());
    p = short(runEnd(c, V, runEnd(c, V, s + 1, true), false) - 1);
    return 1;
}

int THist::GetMinBefore(short s, short& p) const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    if (!holds(s)) {
        GRULEN_REPORT("0");
        return 0;
    }
    int32_t j = s - 1;
    while (j >= 0 && c[j] >= c[j + 1])
        --j;
    while (j >= 0 && c[j] <= c[j + 1])
        --j;
    p = short(j + 1);
    return 1;
}

int THist::GetRightmostMax(short& p) const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    int32_t top = int32_t(volume()) - 1;
    for (int32_t j = top - 1; j >= 0 && c[j] >= c[top]; --j)
        top = j;
    p = short(top);
    return 1;
}

int THist::GetLefterOfMax(short s, short& p) const
{
    short b = 0;
    if (!GetMinBefore(s, b))
        return 0;
    const int32_t* c = firstPtr();
    const int64_t level = (int64_t(c[s]) - c[b]) / 3 + c[b];
    for (int32_t j = s - 1; j >= b; --j) {
        if (c[j] <= level) {
            p = short(j);
            return 1;
        }
    }
    return 0;
}

int THist::PlatformAfter(short s, short len, short& p) const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    if (s < 0 || len < 1) {
        GRULEN_REPORT("0");
        return 0;
    }
    int32_t run = 0, first = s;
    for (int32_t i = s; i + 1 < int32_t(volume()); ++i) {
        if (c[i] != c[i + 1]) {
            run = 0;
            continue;
        }
        if (run++ == 0)
            first = i;
        if (run == len) {
            p = short(first);
            return 1;
        }
    }
    return 0;
}

short THist::RightMountain() const
{
    const int32_t* c = counters();
    if (!c || volume() < 2)
        return 0;
    int32_t j = int32_t(volume()) - 2;
    while (j != 0 && c[j] >= c[j + 1])
        --j;
    if (j == 0)
        return 0;
    --j;
    while (j != 0 && c[j] <= c[j + 1])
        --j;
    return j == 0 ? 0 : short(j + 1);
}

short THist::LeftNotZero() const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    for (int32_t i = 0; i < int32_t(volume()); ++i)
        if (c[i] != 0)
            return short(i);
    return 0;
}

short THist::RightNotZero() const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    for (int32_t i = int32_t(volume()) - 1; i >= 0; --i)
        if (c[i] != 0)
            return short(i);
    return 0;
}

int32_t THist::LeftSum(short i) const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    int32_t sum = 0;
    for (int32_t j = 0; j < i && j < int32_t(volume()); ++j)
        sum = wrapAdd(sum, c[j]);
    return sum;
}

int32_t THist::RightSum(short i) const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    int32_t sum = 0;
    for (int32_t j = i < 0 ? 0 : i + 1; j < int32_t(volume()); ++j)
        sum = wrapAdd(sum, c[j]);
    return sum;
}

int THist::IsMonoVzr() const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    for (int32_t i = 0; i + 1 < int32_t(volume()); ++i)
        if (c[i] > c[i + 1])
            return 0;
    return 1;
}
