#pragma once
// The grid that the grouping engine takes ready-made (kinds 2 and 5), and
// the typical horizontal interval between neighbouring frames found over it.

#include "cluster/clust_engine.h"
#include "frames/frame_file.h"

#include <cstdint>

// Every size passes.
inline constexpr int32_t kGridAnySize = -32000;

// Places items[0 .. last] by their centres into a new grid of cells of
// cellWidth x cellHeight over the bounds, one spare cell on each side,
// taking nodes from *freeList (which keeps the rest, as grid->freeList
// does). Each node's cluster number is the mark; a mark of kGridAnySize
// gives instead 1 to items whose width and height (right - left, bottom -
// top) lie within the size limits and kGridAnySize to the others. 0; -3
// without memory; -4 when the free list runs out; kClustOutsideGrid for an
// item outside the bounds. Free the grid with FreeClustGrid.
int GenAS(ClustItem* const* items, int32_t last, int32_t cellWidth, int32_t cellHeight, const int32_t bounds[4],
          ClustNode** freeList, int32_t mark, ClustGrid* grid, int32_t leastWidth, int32_t leastHeight,
          int32_t greatestWidth, int32_t greatestHeight);
void FreeClustGrid(ClustGrid* grid);

// The limits of the frames EstIntrvlHor counts: sizes strictly inside.
struct FrameSizeFilter {
    int32_t leastWidth, leastHeight, greatestWidth, greatestHeight;
};

// The most common gap between frames standing side by side with like
// sizes, and the most common width and height of the frames that stand at
// that gap. The outputs are -32000 when not found. With a filter the frames
// that pass move to the front of the array. 0; -21 when the statistics
// fail; -(pool code) - 100 or grid code - 10 when memory runs out.
int EstIntrvlHor(BarFrame** frames, int32_t n, const int32_t bounds[4], int32_t cellWidth, int32_t cellHeight,
                 const FrameSizeFilter* filter, int32_t leastCount, double dominance, int32_t widthTolerance,
                 int32_t heightTolerance, int32_t* interval, int32_t* width, int32_t* height);
