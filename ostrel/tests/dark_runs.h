#pragma once
// Grey pages of short dark runs whose edge points and pairs the skew tests
// count by hand.

#include "support/dib_pixels.h"

#include <vector>

namespace ostrel_testing {

struct DarkRun {
    int x0, x1, y; // dark pixels x0..x1 on rows y and y + 1
};

// A white 8-bit page with short dark runs. A run of three or more pixels
// under a white row makes a dark edge point of each of its pixels.
inline DibPtr PageWithRuns(int width, int height, const std::vector<DarkRun>& runs)
{
    DibPtr page = MakeDib(width, height, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*page, x, y, 255);
    for (const DarkRun& run : runs)
        for (int x = run.x0; x <= run.x1; ++x) {
            SetPixel(*page, x, run.y, 0);
            SetPixel(*page, x, run.y + 1, 0);
        }
    return page;
}

// Copies of a few runs enough that their pairs stand out from chance, and
// a page tall enough for them below rows 0..39.
constexpr int kCopies = 16;
constexpr int kStackedHeight = 40 + 12 * kCopies + kCopies * (kCopies - 1) / 2;

// The runs `copies` times, copy k moved 12 k + k (k - 1) / 2 rows down:
// gaps of 12, 13, 14, ... rows. A point lies more than 10 rows from every
// point of another copy, so copies pair only within themselves and every
// count is `copies` times one copy's; and no two gaps are alike, so no
// slope but the runs' own lines up more than one pair of copies.
inline std::vector<DarkRun> StackedRuns(const std::vector<DarkRun>& runs, int copies)
{
    std::vector<DarkRun> stacked;
    for (int copy = 0; copy < copies; ++copy)
        for (const DarkRun& run : runs)
            stacked.push_back({run.x0, run.x1, run.y + 12 * copy + copy * (copy - 1) / 2});
    return stacked;
}

} // namespace ostrel_testing
