#pragma once
// The skew of a page from the boxes of its words: the boxes group into text
// lines (the grouping engine's kind 0), and the lines' rising tops give the
// slope.

#include "cluster/clust_engine.h"
#include "support/bar_sort.h"

#include <cstdint>

// The slope (a tangent) of the lines the boxes items[0 .. n - 1] lie along.
// 0 (the slope 0 when too few lines could be measured); the pool's code -
// 10, clust_as' code - 20, the sort's code - 30 or the measurement's code -
// 40 on failure.
int EstimateSkewFromBoxes(ClustItem** items, int32_t n, float* slope);

// The slope measured from each cluster's first and last boxes (the clusters
// sorted by left): 1 measured; 2 for fewer than 11 measurements (slope 0).
int SkewFromLineClusters(int32_t lastCluster, ClustNode* const* heads, float* slope);

// Every cluster of more than one node rebuilt from free nodes in the order
// of compare over its items (elements are ClustItem pointers). 0; -3
// without memory; -4 when the free list runs out.
int SortClusterLists(int32_t lastCluster, ClustNode** freeList, ClustNode** heads, BarCompare compare);
