// The grouping engine: the grid, the walk over its cells and the merging of
// clusters. The link tests are in clust_links.cpp, the statistics mode in
// clust_bands.cpp.

#include "cluster/clust_grouping.h"

#include "recognition/recog_params.h"
#include "recognition/time_limit.h"

#include <algorithm>
#include <climits>
#include <new>

namespace {

// Sorts items into a grid of linked lists, then visits the cells row by row and tests each
// ungrouped node against the already grouped nodes of its 3 x 3 neighbourhood. In the plain mode a
// node without links opens a cluster, and one that links several makes them one. Nodes go from the
// free list to a cell and finally to a cluster list through the same link fields, so a node can be
// in only one list at a time. After an early return the destructor empties the cells into the free
// list.
ClustNode* TakeFree(ClustNode** freeList)
{
    ClustNode* node = *freeList;
    if (!node)
        return nullptr;
    *freeList = ClustNext(node);
    if (*freeList)
        (*freeList)->links.previous = nullptr;
    node->links.next = node->links.previous = nullptr;
    return node;
}

// The node must already be out of its old list, since both links are overwritten. The last node
// returned is the first one taken again.
void PutFree(ClustNode* node, ClustNode** freeList)
{
    node->links.previous = nullptr;
    node->links.next = *freeList ? &(*freeList)->links : nullptr;
    if (*freeList)
        (*freeList)->links.previous = &node->links;
    *freeList = node;
}

// Kinds whose grid is never refined: prepared grids, line ends, and boxes
// placed by their first four values.
bool Refines(int kind) { return kind != 2 && kind != 3 && kind != 4 && kind != 5; }

constexpr int kMostRefinements = 4;
constexpr int32_t kLargestRefinedCell = 2047;
constexpr int32_t kLargestCell = 1 << 24;
constexpr int32_t kFewestItemsToRefine = 22;

} // namespace

// After a failure heads may still point to nodes that are back on the free list, so read them only
// when the result is 0.
int clust_as(ClustItem** items, int32_t count, void** links, int32_t threshold, int32_t widthBase,
             int32_t heightBase, const int32_t bounds[4], int32_t largest, int32_t* lastCluster,
             ClustNode** freeList, ClustNode** heads, ClustLinkFn callback, int kind, ClustGrid* grid)
{
    const bool prepared = kind == 2 || kind == 5;
    if (prepared && !grid)
        return kClustOutsideGrid;
    // The statistics mode is asked for by a positive count and allowed by the parameters.
    const BarParam mode = kind == 0 ? bar_param::kBandStatisticsColumnLinks : bar_param::kBandStatisticsOtherLinks;
    const float allowed = BarParamReal(mode);
    const bool statistics = count > 0 && allowed >= 0;
    // The absolute value of count is the last index, not the number of items: -4 groups five items
    // and 0 still groups items[0].
    ClustGrouping run({items, count > 0 ? count : -count, statistics, links, threshold, widthBase, heightBase, bounds,
                       largest, prepared ? &grid->freeList : freeList, heads, callback, kind, prepared ? grid : nullptr});
    try {
        return run.Run(lastCluster);
    } catch (const std::bad_alloc&) {
        *lastCluster = -1;
        return kClustNoMemory;
    }
}

ClustGrouping::~ClustGrouping()
{
    // Nodes left in cells after a failed run go back to the free list.
    if (cells_)
        ReturnAll();
}

int ClustGrouping::Run(int32_t* lastCluster)
{
    *lastCluster = -1;
    free_ = in_.freeList;
    threshold_ = in_.threshold;
    if (int result = PlaceAll(); result != 0)
        return result;
    // Only inner cells are visited. Row 0, column 0 and the last row and column are margins that
    // Push refuses to fill, so the 3 x 3 window around a visited cell stays inside the array.
    for (int32_t row = 1; row < rows_; ++row)
        for (int32_t column = 1; column < columns_; ++column) {
            if (!Cell(column, row))
                continue;
            if (BarTimeLimitReached())
                return kClustOutOfTime;
            if (int result = GroupCell(column, row); result != 0)
                return result;
        }
    Finish(lastCluster);
    return 0;
}

// Each row holds columns_ + 1 cells: with columns_ = 4, column 2 of row 3 is entry 3 * 5 + 2 = 17.
ClustNode*& ClustGrouping::Cell(int32_t column, int32_t row) { return cells_[size_t(row) * (columns_ + 1) + column]; }

int ClustGrouping::PlaceAll()
{
    // A prepared grid already holds its nodes, so only its geometry is taken over and nothing is
    // placed.
    if (in_.grid) {
        const ClustGrid& g = *in_.grid;
        cells_ = g.cells;
        columns_ = g.columns, rows_ = g.rows, w_ = g.cellWidth, h_ = g.cellHeight, x0_ = g.x0, y0_ = g.y0;
        return cells_ && w_ > 0 && h_ > 0 ? 0 : kClustOutsideGrid;
    }
    const float* multipliers = BarParams().clusterMultipliers;
    w_ = std::max(1, int32_t(float(in_.widthBase) * multipliers[0]));
    h_ = std::max(1, int32_t(float(in_.heightBase) * multipliers[1]));
    // Tiny items spread over a page would ask for a huge grid: coarser cells
    // only cost more link tests.
    while (!SizeGrid())
        if (w_ > kLargestCell || h_ > kLargestCell)
            return kClustOutsideGrid;
        else
            w_ *= 2, h_ *= 2;
    // Places the items and, when the occupied cells hold too few of them, takes all nodes back,
    // doubles the cell sides and places again. Four doublings at most make a cell 16 times as wide
    // and high.
    for (int refinements = 0;; ++refinements) {
        ownCells_.assign(size_t(rows_ + 1) * size_t(columns_ + 1), nullptr);
        cells_ = ownCells_.data();
        const int result = in_.kind == 3 ? PlaceLineEnds() : PlaceBoxes();
        if (result != 0)
            return result;
        if (!Refines(in_.kind) || !Crowded() || w_ > kLargestRefinedCell || h_ > kLargestRefinedCell ||
            refinements >= kMostRefinements)
            return 0;
        ReturnAll();
        w_ *= 2;
        h_ *= 2;
        SizeGrid(); // fewer cells than before
    }
}

// The grid over the bounds with one spare cell on every side; false when it
// would have too many cells.
bool ClustGrouping::SizeGrid()
{
    // The origin lies one cell and one unit before the bounds, which puts the smallest coordinate
    // into column 1. Bounds 0 to 99 with cell width 10 give origin -11 and 111 / 10 + 1 = 12
    // columns; x = 0 falls into column 1 and x = 99 into column 11, both clear of the margins.
    const int32_t* b = in_.bounds;
    const int64_t x0 = int64_t(b[kBoundLeft]) - w_ - 1, y0 = int64_t(b[kBoundTop]) - h_ - 1;
    const int64_t columns = (int64_t(b[kBoundRight]) + w_ - b[kBoundLeft] + 2) / w_ + 1;
    const int64_t rows = (int64_t(b[kBoundBottom]) - y0 + 1) / h_ + 1;
    if (columns < 1 || rows < 1 || (rows + 1) * (columns + 1) > kClustMostCells || x0 < INT32_MIN || y0 < INT32_MIN)
        return false;
    x0_ = int32_t(x0), y0_ = int32_t(y0), columns_ = int32_t(columns), rows_ = int32_t(rows);
    return true;
}

// Few items to a cell: the cells are too small for the links to be found.
bool ClustGrouping::Crowded() const
{
    if (in_.last + 1 < kFewestItemsToRefine)
        return false;
    const auto occupied = std::count_if(ownCells_.begin(), ownCells_.end(), [](ClustNode* c) { return c; });
    // 30 items in 25 occupied cells give 29 / 25 = 1.16 and ask for larger cells; in 15 cells they
    // give 1.93 and the grid stays.
    return occupied > 0 && double(in_.last) / double(occupied) < 1.5;
}

// Takes over the node: it ends at the front of its cell's list or, when refused, back on the free
// list, so the caller must not return it again.
int ClustGrouping::Push(ClustNode* node, int32_t x, int32_t y, int outside)
{
    const int32_t column = (x - x0_) / w_, row = (y - y0_) / h_;
    if (x < x0_ || y < y0_ || column < 1 || column >= columns_ || row < 1 || row >= rows_) {
        PutFree(node, free_);
        return outside;
    }
    ClustNode*& cell = Cell(column, row);
    node->links.next = cell ? &cell->links : nullptr;
    node->links.previous = nullptr;
    if (cell)
        cell->links.previous = &node->links;
    cell = node;
    return 0;
}

int ClustGrouping::PlaceBoxes()
{
    for (int32_t i = 0; i <= in_.last; ++i) {
        ClustNode* node = TakeFree(free_);
        if (!node)
            return kClustNoMemory;
        node->item = in_.items[i];
        node->cluster = kClustNone;
        node->band[0] = node->band[1] = kClustNoBand;
        node->link = in_.links ? in_.links[i] : nullptr;
        const ClustBox& b = node->item->box;
        const bool byValues = in_.kind == 4;
        const int32_t x = byValues ? (b.v[0] + b.v[1]) / 2 : (b.left + b.right) / 2;
        const int32_t y = byValues ? (b.v[2] + b.v[3]) / 2 : (b.top + b.bottom) / 2;
        if (int result = Push(node, x, y, kClustOutsideGrid); result != 0)
            return result;
    }
    return 0;
}

// Line ends come in pairs, a start followed by the end of the same line;
// the two nodes point to each other.
int ClustGrouping::PlaceLineEnds()
{
    for (int32_t i = 0; i <= in_.last; i += 2) {
        const ClustLineEnd& start = in_.items[i]->end;
        if (start.endKind != kClustLineStart || !start.line)
            return kClustNotAStart;
        if (i + 1 > in_.last)
            return kClustNotItsEnd;
        const ClustLineEnd& end = in_.items[i + 1]->end;
        if (end.endKind != kClustLineEnd || end.line != start.line)
            return kClustNotItsEnd;
        ClustNode* pair[2] = {TakeFree(free_), nullptr};
        pair[1] = pair[0] ? TakeFree(free_) : nullptr;
        if (!pair[1]) {
            if (pair[0])
                PutFree(pair[0], free_);
            return kClustNoMemory;
        }
        for (int k = 0; k < 2; ++k) {
            pair[k]->item = in_.items[i + k];
            pair[k]->cluster = kClustNone;
            pair[k]->band[0] = pair[k]->band[1] = kClustNoBand;
            pair[k]->link = pair[1 - k];
        }
        const ClustLine& line = *start.line;
        if (int result = Push(pair[0], line.x0, line.y0, kClustStartOutsideGrid); result != 0) {
            // Push has already returned pair[0]; only its partner is still loose.
            PutFree(pair[1], free_);
            return result;
        }
        // A failure here leaves pair[0] in its cell, where the destructor finds it.
        if (int result = Push(pair[1], line.x1, line.y1, kClustEndOutsideGrid); result != 0)
            return result;
    }
    return 0;
}

void ClustGrouping::ReturnAll()
{
    for (int32_t i = 0; i < (rows_ + 1) * (columns_ + 1); ++i) {
        ClustNode* node = cells_[i];
        cells_[i] = nullptr;
        while (node) {
            ClustNode* next = ClustNext(node);
            PutFree(node, free_);
            node = next;
        }
    }
}

int ClustGrouping::GroupCell(int32_t column, int32_t row)
{
    // A snapshot of the neighbourhood, grouped or not. Linked skips the ungrouped nodes, so two
    // nodes are compared when the later one gets its turn.
    std::vector<ClustNode*> near;
    near.reserve(101);
    for (int32_t r = row - 1; r <= row + 1; ++r)
        for (int32_t c = column - 1; c <= column + 1; ++c)
            for (ClustNode* n = Cell(c, r); n; n = ClustNext(n))
                near.push_back(n);
    if (in_.statistics && in_.kind == 0 && row % 2 == 0 && column % 2 == 0 && near.size() > 5)
        ReestimateThreshold(near);
    std::vector<ClustNode*> linked;
    for (ClustNode* h = Cell(column, row); h; h = ClustNext(h)) {
        if (h->cluster != kClustNone)
            continue;
        if (int result = Linked(h, near, linked); result != 0)
            return result;
        const int result = in_.statistics ? JoinByBands(h, linked) : Join(h, linked);
        if (result != 0)
            return result;
    }
    return 0;
}

int ClustGrouping::Linked(ClustNode* h, const std::vector<ClustNode*>& near, std::vector<ClustNode*>& linked)
{
    linked.clear();
    const auto opened = int32_t(members_.size());
    auto* partner = in_.kind == 3 ? static_cast<ClustNode*>(h->link) : nullptr;
    // The other end of a line links without a test, even from outside the neighbourhood, and goes
    // first so that Join keeps its cluster.
    if (partner && partner->cluster >= 0) {
        if (partner->cluster >= opened || members_[size_t(partner->cluster)].empty())
            return kClustBadNumber;
        linked.push_back(partner);
    }
    for (ClustNode* n : near) {
        if (n == h || n == partner || n->cluster < 0)
            continue;
        // A number no open cluster has: the nodes were not all placed by this run.
        if (n->cluster >= opened || members_[size_t(n->cluster)].empty())
            return kClustBadNumber;
        if (Links(n, h))
            linked.push_back(n);
    }
    return 0;
}

// Numbers of merged clusters are not used again, so the limit applies to clusters opened, not to
// those left: with largest = 2 a fourth one fails even if two of the first three have merged.
int ClustGrouping::Open(ClustNode* h)
{
    const auto number = int32_t(members_.size());
    if (number > in_.largest)
        return kClustTooMany;
    members_.push_back({h});
    in_.heads[number] = h;
    h->cluster = number;
    return 0;
}

int ClustGrouping::Join(ClustNode* h, std::vector<ClustNode*>& linked)
{
    if (linked.empty())
        return Open(h);
    if (in_.kind == 5) {
        // UnionEtalonClust moves the best node to the front and may shorten the list. Success
        // means at least one node is kept, so front() below is valid; nodes cut off here do not
        // cause a merge.
        auto kept = int32_t(linked.size());
        if (int result = UnionEtalonClust(h, linked.data(), &kept, in_.heads); result != 0)
            return result == -4 ? kClustEtalonsFull : result;
        linked.resize(size_t(kept));
    }
    const int32_t into = linked.front()->cluster;
    h->cluster = into;
    members_[size_t(into)].push_back(h);
    // The number is read anew for each node because Merge relabels: for clusters 4, 2, 2 the first
    // 2 is merged into 4, and the next node then already shows 4.
    for (const ClustNode* n : linked)
        if (n->cluster != into)
            if (int result = Merge(n->cluster, into); result != 0)
                return result;
    return 0;
}

int ClustGrouping::Merge(int32_t from, int32_t into)
{
    if (from < 0 || from >= int32_t(members_.size()) || members_[size_t(from)].empty())
        return kClustBadNumber;
    auto& source = members_[size_t(from)];
    for (ClustNode* n : source)
        n->cluster = into;
    auto& target = members_[size_t(into)];
    target.insert(target.end(), source.begin(), source.end());
    // The empty list is what marks this number as retired for Linked and Finish.
    source.clear();
    in_.heads[from] = nullptr;
    return 0;
}

// The clusters are numbered by their position in the closed-up head array
// (the numbers in the nodes stay as they were) and become lists.
// The clusters are numbered by their position in the closed-up head array;
// the numbers in the nodes stay as they were.
void ClustGrouping::Finish(int32_t* lastCluster)
{
    // What stays in the cells ungrouped goes back to the free list.
    std::vector<ClustNode*> ungrouped;
    // Collected first and returned later, since PutFree would overwrite the links this walk
    // follows.
    for (int32_t i = 0; i < (rows_ + 1) * (columns_ + 1); ++i) {
        for (ClustNode* n = cells_[i]; n; n = ClustNext(n))
            if (n->cluster < 0)
                ungrouped.push_back(n);
        cells_[i] = nullptr;
    }
    // Tells the destructor that nothing is left for it: the grouped nodes now belong to the
    // caller's lists.
    cells_ = nullptr;
    for (ClustNode* n : ungrouped)
        PutFree(n, free_);
    int32_t position = 0;
    // Closes the gaps left by merging: if 1 and 3 of five clusters are gone, 0, 2 and 4 move to
    // heads 0, 1 and 2, the remaining entries become null and the last number is 2.
    for (auto& cluster : members_) {
        if (cluster.empty())
            continue;
        for (size_t i = 0; i < cluster.size(); ++i) {
            cluster[i]->links.previous = i > 0 ? &cluster[i - 1]->links : nullptr;
            cluster[i]->links.next = i + 1 < cluster.size() ? &cluster[i + 1]->links : nullptr;
        }
        in_.heads[position++] = cluster.front();
    }
    for (int32_t i = position; i < int32_t(members_.size()); ++i)
        in_.heads[i] = nullptr;
    *lastCluster = position - 1;
}
