/*
 * Finds the usual horizontal gap between side-by-side frames by sorting them into a grid of cells,
 * so that a frame is compared with near neighbours and not with all the others. GenAS builds the
 * grid, chaining nodes from the caller's free list into the cell under each item's centre.
 * EstIntrvlHor filters the frames, sets up the node pool, calls GenAS, then pairs frames through
 * IntervalSearch and takes the mode of their gaps. The grid's nodes lie in the pool and its items
 * in the search object, so both must outlive the walk over the cells.
 */
#include "frames/frame_grid.h"

#include "frames/frame_stats.h"
#include "support/bar_memory.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr int kNoMemory = -3;
constexpr int kNoNode = -4;
constexpr int kStatisticsFailed = -21;
constexpr int32_t kNotFound = -32000;

int32_t Width(const tagRect16& r) { return r.right - r.left; }
int32_t Height(const tagRect16& r) { return r.bottom - r.top; }

bool Within(int32_t value, int32_t least, int32_t greatest) { return value >= least && value <= greatest; }

} // namespace

int GenAS(ClustItem* const* items, int32_t last, int32_t cellWidth, int32_t cellHeight, const int32_t bounds[4],
          ClustNode** freeList, int32_t mark, ClustGrid* grid, int32_t leastWidth, int32_t leastHeight,
          int32_t greatestWidth, int32_t greatestHeight)
{
    *grid = ClustGrid{};
    if (cellWidth < 1 || cellHeight < 1)
        return kClustOutsideGrid;
    // The origin lies one cell and one unit before the bounds, so centres inside them start at
    // column 1. For bounds 0 to 99 and cells 10 wide, x0 is -11 and columns is 11; centre 0 falls
    // in column 1, centre 99 in column 11, and columns 0 and 12 are the spare ones.
    const int32_t x0 = bounds[kBoundLeft] - cellWidth - 1;
    const int32_t columns = (bounds[kBoundRight] - x0 + 1) / cellWidth;
    const int32_t y0 = bounds[kBoundTop] - cellHeight - 1;
    const int32_t rows = (bounds[kBoundBottom] - y0 + 1) / cellHeight + 1;
    if (columns < 0 || rows < 1)
        return kClustOutsideGrid;
    if (int64_t(rows + 1) * (columns + 2) > kClustMostCells)
        return kNoMemory;
    auto* cells = static_cast<ClustNode**>(BarMallocN(size_t(rows + 1) * size_t(columns + 2), sizeof(ClustNode*)));
    if (!cells)
        return kNoMemory;
    std::fill_n(cells, size_t(rows + 1) * size_t(columns + 2), nullptr);
    *grid = ClustGrid{cells, nullptr, columns + 1, rows, cellWidth, cellHeight, x0, y0, {}};
    std::copy_n(bounds, 4, grid->bounds);
    for (int32_t i = 0; i <= last; ++i) {
        const ClustBox& b = items[i]->box;
        const int32_t column = ((b.left + b.right) / 2 - x0) / cellWidth;
        const int32_t row = ((b.top + b.bottom) / 2 - y0) / cellHeight;
        // Centres are compared with x0 and y0 directly because division rounds toward zero: with
        // x0 = -11 and cells of 10, a centre at -12 would pass for column 0. The cells stay
        // allocated on this return, so the caller frees the grid after a failure too.
        if ((b.left + b.right) / 2 < x0 || (b.top + b.bottom) / 2 < y0 || column > columns + 1 || row > rows) {
            grid->freeList = *freeList;
            return kClustOutsideGrid;
        }
        ClustNode* node = *freeList;
        if (!node) {
            grid->freeList = nullptr;
            return kNoNode;
        }
        *freeList = ClustNext(node);
        ClustNode*& cell = cells[size_t(row) * size_t(columns + 2) + size_t(column)];
        node->links.previous = nullptr;
        node->links.next = cell ? &cell->links : nullptr;
        if (cell)
            cell->links.previous = &node->links;
        cell = node;
        node->item = items[i];
        node->link = nullptr;
        node->band[0] = node->band[1] = kClustNoBand;
        const bool sized = Within(b.right - b.left, leastWidth, greatestWidth) &&
                           Within(b.bottom - b.top, leastHeight, greatestHeight);
        node->cluster = mark != kGridAnySize ? mark : sized ? 1 : kGridAnySize;
    }
    // The new head may still point back at the last node taken from the list.
    if (*freeList)
        (*freeList)->links.previous = nullptr;
    grid->freeList = *freeList;
    return 0;
}

void FreeClustGrid(ClustGrid* grid)
{
    BarFree(grid->cells);
    grid->cells = nullptr;
}

namespace {

// The frames of EstIntrvlHor, as items of the grid, with their partners.
class IntervalSearch {
public:
    // items_ gets its full size up front: pointers_ and the pointer arithmetic in Index rest on it
    // not being reallocated.
    IntervalSearch(BarFrame** frames, int32_t n) : frames_(frames), items_(size_t(n)), partner_(size_t(n), -1)
    {
        for (int32_t i = 0; i < n; ++i) {
            const tagRect16 b = frames[i]->box;
            items_[size_t(i)].box = ClustBox{{0, 0, 0, 0}, b.left, b.top, b.right, b.bottom};
            pointers_.push_back(&items_[size_t(i)]);
        }
    }
    ClustItem* const* Items() const { return pointers_.data(); }
    int32_t Index(const ClustNode* node) const { return int32_t(node->item - items_.data()); }

    // The nearest frame beside f among the cell's nodes, or -1.
    int32_t Nearest(int32_t f, const ClustNode* cell, int32_t wTol, int32_t hTol, int32_t* gap) const
    {
        const tagRect16 a = frames_[f]->box;
        int32_t best = -1;
        for (const ClustNode* n = cell; n; n = ClustNext(n)) {
            const int32_t g = Index(n);
            const tagRect16 b = frames_[g]->box;
            // Positive only when the two stand apart horizontally, in either order: 0 to 10 and 14
            // to 24 give 14 - 10 = 4. A positive overlap means they share some height.
            const int32_t between = std::max(a.left, b.left) - std::min(a.right, b.right);
            const int32_t overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            // The frame that f was last paired with is passed over, so that the pair's gap isn't
            // counted again when the walk reaches its other member, which can still pair with a
            // different frame.
            if (g == f || between <= 0 || overlap <= 0 || partner_[size_t(f)] == g ||
                std::abs(Width(a) - Width(b)) >= wTol || std::abs(Height(a) - Height(b)) >= hTol)
                continue;
            if (best < 0 || between < *gap)
                best = g, *gap = between;
        }
        return best;
    }

    std::vector<int32_t>& Partners() { return partner_; }

private:
    BarFrame** frames_;
    std::vector<ClustItem> items_;
    std::vector<ClustItem*> pointers_;
    std::vector<int32_t> partner_;
};

// Frames whose sizes lie strictly inside the filter go to the front; their count.
int32_t FrontFiltered(BarFrame** frames, int32_t n, const FrameSizeFilter* f)
{
    if (!f)
        return n;
    auto inside = [f](const BarFrame* x) {
        const int32_t w = Width(x->box), h = Height(x->box);
        return w > f->leastWidth && h > f->leastHeight && w < f->greatestWidth && h < f->greatestHeight;
    };
    // Keeps the caller's order within both groups; frames past the returned count are the rejected
    // ones.
    return int32_t(std::stable_partition(frames, frames + n, inside) - frames);
}

int Modes(std::vector<int32_t>& widths, std::vector<int32_t>& heights, int32_t* width, int32_t* height)
{
    int32_t count = 0;
    if (statis2(widths.data(), int32_t(widths.size()) - 1, nullptr, width, 1, &count) != 0 ||
        statis2(heights.data(), int32_t(heights.size()) - 1, nullptr, height, 1, &count) != 0)
        return kStatisticsFailed;
    return 0;
}

} // namespace

int EstIntrvlHor(BarFrame** frames, int32_t n, const int32_t bounds[4], int32_t cellWidth, int32_t cellHeight,
                 const FrameSizeFilter* filter, int32_t leastCount, double dominance, int32_t widthTolerance,
                 int32_t heightTolerance, int32_t* interval, int32_t* width, int32_t* height)
{
    *interval = *width = *height = kNotFound;
    n = FrontFiltered(frames, n, filter);
    if (n < leastCount || n < 1)
        return 0;
    try {
        IntervalSearch search(frames, n);
        std::vector<int32_t> gaps;
        gaps.reserve(size_t(std::max(leastCount, 300)));
        // The pool and the grid go on every exit.
        struct Held {
            BarBlockPool pool{nullptr, -1, nullptr};
            ClustGrid grid{};
            ~Held()
            {
                FreeClustGrid(&grid);
                FreeBlocks(pool.blocks, pool.lastBlock);
            }
        } held;
        BarBlockPool& pool = held.pool;
        ClustGrid& grid = held.grid;
        if (int code = AllocBlockPool(&pool.blocks, &pool.lastBlock, n, &pool, sizeof(ClustNode)); code != 0)
            return -code - 100;
        auto* free = reinterpret_cast<ClustNode*>(pool.freeList);
        // The mark -1 isn't kGridAnySize, so the four zero size limits have no effect.
        const int placed = GenAS(search.Items(), n - 1, cellWidth, cellHeight, bounds, &free, -1, &grid, 0, 0, 0, 0);
        auto& partner = search.Partners();
        // Spare cells at the edges are left out of the walk, which keeps column - 1 and column + 1
        // inside the row.
        for (int32_t row = 1; placed == 0 && row < grid.rows; ++row)
            for (int32_t column = 1; column < grid.columns; ++column) {
                // grid.columns is the last column index, so a row is one cell longer.
                ClustNode* const* line = grid.cells + size_t(row) * size_t(grid.columns + 1);
                for (const ClustNode* node = line[column]; node; node = ClustNext(node)) {
                    const int32_t f = search.Index(node);
                    int32_t gap = 0;
                    int32_t g = search.Nearest(f, line[column], widthTolerance, heightTolerance, &gap);
                    // Neighbouring columns are tried only when the frame's own cell gives nothing;
                    // the left one wins a tie.
                    if (g < 0) {
                        int32_t leftGap = 0, rightGap = 0;
                        const int32_t l = search.Nearest(f, line[column - 1], widthTolerance, heightTolerance, &leftGap);
                        const int32_t r = search.Nearest(f, line[column + 1], widthTolerance, heightTolerance, &rightGap);
                        g = l >= 0 && (r < 0 || leftGap <= rightGap) ? l : r;
                        gap = g == l ? leftGap : rightGap;
                    }
                    if (g < 0)
                        continue;
                    // A later pairing overwrites an earlier one, so partner holds a frame's latest
                    // match while gaps keeps the distance of each pairing.
                    partner[size_t(f)] = g;
                    partner[size_t(g)] = f;
                    gaps.push_back(gap);
                }
            }
        // Grid failures are shifted by 10, so running out of memory, -3, comes back as -13.
        if (placed != 0)
            return placed - 10;
        if (int32_t(gaps.size()) < leastCount || gaps.empty())
            return 0;
        int32_t mode = 0, modeCount = 0;
        if (statis2(gaps.data(), int32_t(gaps.size()) - 1, nullptr, &mode, 2, &modeCount) != 0)
            return kStatisticsFailed;
        // With 50 gaps and a dominance of 0.25 the mode needs 12 votes, 12.5 truncated; below that
        // the outputs stay at -32000.
        if (modeCount < int32_t(double(gaps.size()) * dominance))
            return 0;
        *interval = mode;
        std::vector<int32_t> widths, heights;
        for (int32_t f = 0; f < n; ++f) {
            const int32_t g = partner[size_t(f)];
            if (g < 0)
                continue;
            const tagRect16 a = frames[f]->box, b = frames[g]->box;
            const int32_t between = a.left < b.left ? b.left - a.right : a.left - b.right;
            // Sizes are taken from frames within 2 of the usual gap: with a mode of 6, gaps of 4
            // to 8 count.
            if (std::abs(between - mode) <= 2) {
                widths.push_back(Width(a));
                heights.push_back(Height(a));
            }
        }
        // Fewer than three such frames leave width and height at -32000 though the interval is
        // set.
        if (widths.size() >= 3)
            return Modes(widths, heights, width, height);
        return 0;
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
}
