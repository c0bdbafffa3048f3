/*
 * Estimates the common slope of lines of boxes. EstimateSkewFromBoxes groups the boxes into
 * clusters, has SortClusterLists order them and passes them to SkewFromLineClusters, which takes
 * at most one slope per cluster and settles on the most common. The ordering must come first,
 * because a slope is measured between boxes near the two ends of a list. With too few slopes the
 * round is repeated with a larger grouping threshold, up to three rounds in all.
 */
#include "frames/frame_skew.h"

#include "frames/frame_stats.h"
#include "recognition/recog_params.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr int kNoMemory = -3;
constexpr int kNoNode = -4;
constexpr int kMeasured = 1;
constexpr int kTooFew = 2;
constexpr int kLeastMeasurements = 11;
constexpr size_t kMostMeasurements = 401;
constexpr size_t kMostBoxesOfALine = 201;

// One slope of a line, in 1/300, from a box near its front and one near
// its back whose tops and bottoms rise alike; none when no pair agrees.
bool LineSlope(const std::vector<const ClustBox*>& line, int tolerance, int32_t* measurement)
{
    const auto count = int32_t(line.size());
    // Pairs are tried from the ends inward, first box against last. The two must be more than 3
    // places apart, so a line of fewer than 5 boxes gives nothing.
    for (int32_t i = 0; i < std::min(3, count); ++i)
        for (int32_t j = count - 1; j >= std::max(0, count - 3); --j) {
            const ClustBox& a = *line[size_t(i)];
            const ClustBox& b = *line[size_t(j)];
            if (j - i <= 3 || a.left == b.left)
                continue;
            const double run = b.left - a.left;
            const double tops = (b.top - a.top) / run, bottoms = (b.bottom - a.bottom) / run;
            // Tangent of the angle between the top and bottom slopes. At right angles the divisor
            // nears 0, so a large value is used instead. The limit of 0.0175 below is about one
            // degree.
            const double across = std::fabs(tops * bottoms + 1) <= 0.00001 ? 10000
                                                                           : std::fabs(tops - bottoms) / (tops * bottoms + 1);
            const int heights = std::abs((a.bottom - a.top) - (b.bottom - b.top));
            // The slope is stored in whole steps of 1/300 so that equal values can be counted: a
            // rise of 6 over 400 gives 4.5, truncated to 4.
            if (heights <= tolerance || across < 0.0175) {
                *measurement = (b.top - a.top) * 300 / (b.left - a.left);
                return true;
            }
        }
    return false;
}

} // namespace

int SkewFromLineClusters(int32_t lastCluster, ClustNode* const* heads, float* slope)
{
    *slope = 0;
    std::vector<int32_t> measured;
    try {
        for (int tolerance = 1; tolerance <= 2 && measured.size() < size_t(kLeastMeasurements); ++tolerance) {
            // Slopes of the stricter pass are dropped, as the looser one measures the same lines
            // again.
            measured.clear();
            for (int32_t c = 0; c <= lastCluster && measured.size() < kMostMeasurements; ++c) {
                std::vector<const ClustBox*> line;
                for (const ClustNode* n = heads[c]; n && line.size() < kMostBoxesOfALine; n = ClustNext(n))
                    line.push_back(&n->item->box);
                if (int32_t m = 0; LineSlope(line, tolerance, &m))
                    measured.push_back(m);
            }
        }
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    if (measured.size() < size_t(kLeastMeasurements))
        return kTooFew;
    const auto last = int32_t(measured.size()) - 1;
    int32_t mode = 0, median = 0, count = 0;
    if (statis2(measured.data(), last, &median, &mode, 1, &count) != 0)
        return kNoMemory;
    const auto zeros = std::count(measured.begin(), measured.end(), 0);
    // With 10 zeros among 30 slopes, 20 is above 17.5 and the second count runs; with 11 zeros, 19
    // is below 19.25 and the slope stays 0.
    if (mode == 0 && double(measured.size() - size_t(zeros)) > 1.75 * double(zeros)) {
        // Level lines outvoted by sloping ones that spread over neighbouring values.
        if (statis2(measured.data(), last, nullptr, &mode, 2, &count) != 0)
            return kNoMemory;
        if (std::abs(mode - median) < 2 && median != 0)
            mode = median;
    }
    *slope = float(mode) / 300;
    return kMeasured;
}

int SortClusterLists(int32_t lastCluster, ClustNode** freeList, ClustNode** heads, BarCompare compare)
{
    std::vector<ClustItem*> items;
    for (int32_t c = 0; c <= lastCluster; ++c) {
        if (!heads[c] || !ClustNext(heads[c]))
            continue;
        const int32_t number = heads[c]->cluster;
        // Items are collected before any node is released, so running out of memory here leaves
        // this list whole.
        try {
            items.clear();
            for (const ClustNode* n = heads[c]; n; n = ClustNext(n))
                items.push_back(n->item);
        } catch (const std::bad_alloc&) {
            return kNoMemory;
        }
        // The nodes go back to the free list and as many are taken again below, so sorting
        // rearranges item pointers and needs no further nodes.
        for (ClustNode* n = heads[c]; n;) {
            ClustNode* next = ClustNext(n);
            n->links.previous = nullptr;
            n->links.next = *freeList ? &(*freeList)->links : nullptr;
            if (*freeList)
                (*freeList)->links.previous = &n->links;
            *freeList = n;
            n = next;
        }
        heads[c] = nullptr;
        BarSort(items.data(), int32_t(items.size()), sizeof(ClustItem*), compare);
        ClustNode* tail = nullptr;
        for (ClustItem* item : items) {
            ClustNode* node = *freeList;
            if (!node)
                return kNoNode;
            *freeList = ClustNext(node);
            if (*freeList)
                (*freeList)->links.previous = nullptr;
            node->item = item;
            node->cluster = number;
            node->link = nullptr;
            node->links.next = nullptr;
            node->links.previous = tail ? &tail->links : nullptr;
            if (tail)
                tail->links.next = &node->links;
            else
                heads[c] = node;
            tail = node;
        }
    }
    return 0;
}

int EstimateSkewFromBoxes(ClustItem** items, int32_t n, float* slope)
{
    *slope = 0;
    if (n < 1)
        return 0;
    int32_t width = 0, height = 0, bounds[4];
    const int32_t step = (n - 1) / 3 > 100 ? 3 : 2;
    if (int code = BoxSizeMedians(items, n - 1, &width, &height, -step); code != 0)
        return code;
    BoxBounds(items, n - 1, bounds);
    auto threshold = int32_t(float(width + height) * BarParamReal(bar_param::kLinkScalesThreshold) / 2);
    std::vector<ClustNode*> heads(size_t(n), nullptr);
    for (int round = 0; round < 3; ++round) {
        // Each round clusters anew from a full pool, which is freed before the result is judged.
        BarBlockPool pool{nullptr, -1, nullptr};
        if (int code = AllocBlockPool(&pool.blocks, &pool.lastBlock, n, &pool, sizeof(ClustNode)); code != 0)
            return code - 10;
        auto* free = reinterpret_cast<ClustNode*>(pool.freeList);
        int32_t last = -1;
        int code = clust_as(items, -(n - 1), nullptr, threshold, width, height, bounds, n - 1,
                            &last, &free, heads.data(), nullptr, 0);
        // Each stage shifts its failure by its own offset: sorting without memory comes back as
        // -33, measuring without it as -43.
        if (code != 0)
            code -= 20;
        else if (int sorted = SortClusterLists(last, &free, heads.data(), BarCompareFrameLeft); sorted != 0)
            code = sorted - 30;
        else if (int measured = SkewFromLineClusters(last, heads.data(), slope); measured < 0)
            code = measured - 40;
        else if (measured == kTooFew)
            code = kTooFew;
        FreeBlocks(pool.blocks, pool.lastBlock);
        if (code != kTooFew)
            return code;
        // A threshold of 37 grows to 51 and then 71. When the third round also finds too few
        // slopes, the result is 0 and the slope stays 0.
        threshold = int32_t(threshold * 1.4);
    }
    return 0;
}
