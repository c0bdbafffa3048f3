#pragma once
// The grouping engine over a coarse grid: items (boxes) go into grid cells,
// each new item is linked to the grouped items of its 3 x 3 cell
// neighbourhood by the test of a kind, and groups that one item links
// together merge. Bar fragments (kind 7) become candidate barcodes; word
// boxes (kind 0) become text lines.

#include "cluster/frag_cluster.h"
#include "support/recog_struct.h"

#include <cstdint>

struct BarFragment;

// A line of a kind-3 item, and the item itself: which end of the line it is.
struct ClustLine {
    int16_t x0, x1, y0, y1;
};
inline constexpr int16_t kClustLineStart = 1;
inline constexpr int16_t kClustLineEnd = 2;
struct ClustLineEnd {
    const ClustLine* line;
    int16_t endKind;
};

// Kind 3 items are line ends; every other kind reads the box.
union ClustItem {
    ClustBox box;
    ClustLineEnd end;
};

inline constexpr int32_t kClustNone = -1;     // a node not yet in a cluster
inline constexpr int16_t kClustNoBand = -32000;

// A node of a cell list while grouping, of a cluster list afterwards. Nodes
// come from a block pool (BarBlockPool) through its free list.
struct ClustNode {
    BarListNode links;
    ClustItem* item;
    int32_t cluster;
    int16_t band[2];  // kind 0 statistics mode: a head's band, top and bottom
    // kind 7: the item's fragment; kind 3: the node of the line's other end;
    // kind 5: on a cluster's head, the cluster's etalon box.
    void* link;
};

inline ClustNode* ClustNext(const ClustNode* node) { return reinterpret_cast<ClustNode*>(node->links.next); }
inline ClustNode* ClustPrevious(const ClustNode* node) { return reinterpret_cast<ClustNode*>(node->links.previous); }

// A grid made ready by the caller (GenAS) for kinds 2 and 5: rows + 1 rows
// of columns + 1 cell lists, row by row.
struct ClustGrid {
    ClustNode** cells;
    ClustNode* freeList;
    int32_t columns;
    int32_t rows;
    int32_t cellWidth, cellHeight;
    int32_t x0, y0;
    int32_t bounds[4];
};

// Least left, least top, greatest right, greatest bottom.
enum { kBoundLeft, kBoundTop, kBoundRight, kBoundBottom };

// The link test of kinds 3, 4 and 6: whether the grouped item n links the
// new item m (kind 3 also gets the first per-item link).
using ClustLinkFn = bool (*)(const ClustItem* n, const ClustItem* m, const void* firstLink);

// The most cells a grid may have; clust_as makes its cells larger until the
// grid fits, GenAS fails (-3) with a larger one.
inline constexpr int64_t kClustMostCells = int64_t(1) << 18;

// Results of clust_as besides 0. States the grid cannot hold are errors
// handed back, never a stop of the process.
inline constexpr int kClustTooMany = 1;             // more clusters than allowed
inline constexpr int kClustNoMemory = -3;           // also: no free node left
inline constexpr int kClustEtalonsFull = -204;      // kind 5: the etalon table is full
inline constexpr int kClustOutsideGrid = -1011;     // an item's centre outside the grid
inline constexpr int kClustEndOutsideGrid = -1012;  // kind 3: a line's end outside the grid
inline constexpr int kClustStartOutsideGrid = -1133;// kind 3: a line's start outside the grid
inline constexpr int kClustNotAStart = -1013;       // kind 3: a pair that does not begin with a start
inline constexpr int kClustNotItsEnd = -1014;       // kind 3: a start not followed by its line's end
inline constexpr int kClustBadNumber = -1003;       // a merged cluster number out of range
inline constexpr int kClustNoEtalon = -1015;        // kind 5: no cluster to take the etalon
inline constexpr int kClustOutOfTime = -1100;       // the page's time limit was reached

// Groups items[0 .. last], last being -count (a positive count asks for the
// statistics mode, see clust_bands.h). links: per-item links (kind 7: the
// fragment pointers), or null. threshold: the link threshold of kinds 0 and
// 1. widthBase, heightBase: the bases of the cell size (2.5 and 2 times
// them) and of the kind-2 slack. largest: the largest cluster number
// allowed; heads must hold largest + 1 entries. grid: the prepared grid of
// kinds 2 and 5 (its free list is used and handed back there), else null.
// On success heads[0 .. *lastCluster] are the clusters, each a list through
// next and previous, and *freeList the nodes left.
int clust_as(ClustItem** items, int32_t count, void** links, int32_t threshold, int32_t widthBase,
             int32_t heightBase, const int32_t bounds[4], int32_t largest, int32_t* lastCluster,
             ClustNode** freeList, ClustNode** heads, ClustLinkFn callback, int kind, ClustGrid* grid = nullptr);

// The items' bounds.
void BoxBounds(ClustItem* const* items, int32_t last, int32_t bounds[4]);

// The trimmed medians of the widths and heights of every step-th item; a
// negative step counts only items larger than the smallest box size and may
// fall to 1 for few items. 0, or -3 without memory.
int BoxSizeMedians(ClustItem* const* items, int32_t last, int32_t* width, int32_t* height, int32_t step);

// The inputs of a grouping of bar fragments.
struct ClustData {
    ClustItem* boxes;
    ClustItem** items;
    BarFragment* work;        // room for 2n fragments, the first n copied
    BarFragment** fragments;  // room for 2n pointers
    ClustNode** heads;        // n entries
    int32_t bounds[4];
    int32_t last;
    BarBlockPool pool;
};

// Item boxes from the fragments' ideal boxes, n + 1 pool nodes. 0, or -3
// (also the last error) with nothing kept.
int CreateClustData(const BarFragment* fragments, int32_t n, ClustData* data);
void FreeClustData(ClustData* data);

// ---- Kind 5: boxes grouped around etalon boxes --------------------------

struct EtalonBox {
    int32_t left, top, right, bottom;
};

// The etalon table and its thresholds: zero at load; no routine of the
// library sets them.
struct EtalonTable {
    EtalonBox* boxes;
    int32_t count;
    int32_t capacity;
    int32_t unionMax;        // the largest side of a united box
    int32_t overlapMin;      // the least overlap of two boxes
    int32_t centreTolerance; // the largest difference of doubled centres
};
EtalonTable& BarEtalons();

// Whether the new box m aligns with the grouped node n (or its cluster's
// etalon): bit 0 by horizontal centres, bit 1 by vertical ones; 0 none.
int EtalonLink(const ClustNode* n, const ClustBox* m, ClustNode* const* heads);

// Keeps, of the linked nodes (the one whose cluster overlaps h most first),
// those whose clusters unite with h within the largest side, and gives the
// first kept cluster the union as its etalon. *count becomes the number
// kept. 0; -4 when the etalon table is full; kClustNoEtalon when none is kept.
int UnionEtalonClust(const ClustNode* h, ClustNode** linked, int32_t* count, ClustNode* const* heads);
