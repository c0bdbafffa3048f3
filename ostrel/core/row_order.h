#pragma once
// Rows of a per-pixel worker are independent of one another: walking them
// in the order they lie in memory gives the same bytes, and on bottom-up
// bitmaps (negative steps) it lets the prefetchers run ahead.

template <typename Visit>
void ForEachRowInMemoryOrder(int height, int step, Visit&& visit)
{
    if (step < 0)
        for (int y = height - 1; y >= 0; --y)
            visit(y);
    else
        for (int y = 0; y < height; ++y)
            visit(y);
}
