// The running nine-value median.

#include "analysis/median_window9.h"

#include <cstdlib>
#include <utility>

namespace {

int CompareValues(const void* a, const void* b)
{
    const int32_t x = static_cast<const MedianWindow9::Pair*>(a)->value;
    const int32_t y = static_cast<const MedianWindow9::Pair*>(b)->value;
    // Comparing instead of subtracting avoids overflow for values far apart.
    return (x > y) - (x < y);
}

} // namespace

void MedianWindow9::Init(const int values[9])
{
    for (int k = 0; k < 9; ++k)
        pairs[k] = {values[k], k};
    // Id 0 is the first value given, so it is the first to be replaced.
    cursor = 0;
    Sort();
}

void MedianWindow9::Sort()
{
    // Sorting moves each id with its value, so pos must be rebuilt afterwards.
    std::qsort(pairs, 9, sizeof(Pair), CompareValues);
    for (int i = 0; i < 9; ++i)
        pos[pairs[i].id] = i;
}

void MedianWindow9::Replace(int v)
{
    // Only this one entry can be out of order, so moving it one way restores the sorting.
    const int i = pos[cursor];
    const int old = pairs[i].value;
    pairs[i].value = v;
    if (old < v)
        BubbleUp(i);
    else if (v < old)
        BubbleDown(i);
    cursor = cursor == 8 ? 0 : cursor + 1;
}

void MedianWindow9::BubbleUp(int i)
{
    for (; i < 8 && pairs[i].value > pairs[i + 1].value; ++i)
        Swap(i, i + 1);
}

void MedianWindow9::BubbleDown(int i)
{
    for (; i > 0 && pairs[i].value < pairs[i - 1].value; --i)
        Swap(i - 1, i);
}

void MedianWindow9::Swap(int i, int j)
{
    // pos is updated first, while the ids are still at their old indices.
    pos[pairs[i].id] = j;
    pos[pairs[j].id] = i;
    std::swap(pairs[i], pairs[j]);
}
