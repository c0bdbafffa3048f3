// The inputs of a grouping of bar fragments, the items' bounds and their
// typical size.

#include "cluster/clust_engine.h"

#include "frames/frame_stats.h"
#include "recognition/line_fragments.h"
#include "recognition/recog_params.h"
#include "support/bar_error_report.h"
#include "support/bar_memory.h"

#include <algorithm>
#include <vector>

namespace {

// Prepares the arrays that a grouping of fragments works on and measures sets of item boxes.
// Creation copies the fragments, builds a box for each, points the item array at those boxes, sets
// up the node pool and computes the bounds; the release gives all of it back together. The two
// measuring functions take an array of item pointers and its last index, not a count, so -1 means
// no items.
constexpr int kNoMemory = -3;

template <typename T>
void FreeAndClear(T*& pointer)
{
    BarFree(pointer);
    pointer = nullptr;
}

ClustBox BoxOf(const tagRect16& r)
{
    return ClustBox{{0, 0, 0, 0}, r.left, r.top, r.right, r.bottom};
}

} // namespace

int CreateClustData(const BarFragment* fragments, int32_t n, ClustData* data)
{
    *data = ClustData{};
    // The pool gets its empty state before the first allocation, because a failure below hands the
    // half-built structure to FreeClustData, which reads these fields.
    data->pool = BarBlockPool{nullptr, -1, nullptr};
    const size_t count = size_t(std::max(n, 0));
    data->boxes = static_cast<ClustItem*>(BarMallocN(count + 1, sizeof(ClustItem)));
    data->items = static_cast<ClustItem**>(BarMallocN(count + 1, sizeof(ClustItem*)));
    // Room for twice the input, of which only the first n entries are filled here. The added one
    // keeps the request above zero for n = 0.
    data->work = static_cast<BarFragment*>(BarMallocN(2 * count + 1, sizeof(BarFragment)));
    data->fragments = static_cast<BarFragment**>(BarMallocN(2 * count + 1, sizeof(BarFragment*)));
    data->heads = static_cast<ClustNode**>(BarMallocN(count + 1, sizeof(ClustNode*)));
    if (!data->boxes || !data->items || !data->work || !data->fragments || !data->heads ||
        AllocBlockPool(&data->pool.blocks, &data->pool.lastBlock, n, &data->pool, sizeof(ClustNode)) != 0) {
        FreeClustData(data);
        BarSetErrorCode(kNoMemory);
        return kNoMemory;
    }
    data->bounds[kBoundLeft] = data->bounds[kBoundTop] = 32000;
    data->bounds[kBoundRight] = data->bounds[kBoundBottom] = -32000;
    for (size_t i = 0; i < count; ++i) {
        data->work[i] = fragments[i];
        data->fragments[i] = &data->work[i];
        data->boxes[i].box = BoxOf(fragments[i].idealBox);
        data->items[i] = &data->boxes[i];
        data->heads[i] = nullptr;
    }
    BoxBounds(data->items, n - 1, data->bounds);
    data->last = n - 1;
    return 0;
}

void FreeClustData(ClustData* data)
{
    // The nodes themselves go here, so cluster lists built from this pool are dead afterwards.
    FreeBlocks(data->pool.blocks, data->pool.lastBlock);
    data->pool = BarBlockPool{nullptr, -1, nullptr};
    FreeAndClear(data->boxes);
    FreeAndClear(data->items);
    FreeAndClear(data->work);
    FreeAndClear(data->fragments);
    FreeAndClear(data->heads);
}

void BoxBounds(ClustItem* const* items, int32_t last, int32_t bounds[4])
{
    // With no items the bounds stay inverted, left 32000 and right -32000.
    bounds[kBoundLeft] = bounds[kBoundTop] = 32000;
    bounds[kBoundRight] = bounds[kBoundBottom] = -32000;
    for (int32_t i = 0; i <= last; ++i) {
        const ClustBox& b = items[i]->box;
        bounds[kBoundLeft] = std::min<int32_t>(bounds[kBoundLeft], b.left);
        bounds[kBoundTop] = std::min<int32_t>(bounds[kBoundTop], b.top);
        bounds[kBoundRight] = std::max<int32_t>(bounds[kBoundRight], b.right);
        bounds[kBoundBottom] = std::max<int32_t>(bounds[kBoundBottom], b.bottom);
    }
}

int BoxSizeMedians(ClustItem* const* items, int32_t last, int32_t* width, int32_t* height, int32_t step)
{
    const bool filtered = step < 0;
    const int32_t least = std::max<int32_t>(1, BarParamInt(bar_param::kBoxMediansSmallest));
    auto counts = [&](const ClustBox& b) { return b.right - b.left > least && b.bottom - b.top > least; };
    if (filtered) {
        const auto n = std::count_if(items, items + last + 1, [&](const ClustItem* i) { return counts(i->box); });
        step = -step;
        // Few large boxes mean no skipping: 250 of them with step -3 give 249 / 3 = 83, under 100,
        // so the step becomes 1, while 400 give 133 and keep step 3.
        if ((n - 1) / step < 100)
            step = 1;
    }
    // A step of 0 would never advance the loops below.
    step = std::max<int32_t>(step, 1);
    std::vector<int32_t> widths, heights;
    try {
        for (int32_t i = 0; i <= last; i += step) {
            const ClustBox& b = items[i]->box;
            if (!filtered || counts(b))
                widths.push_back(b.right - b.left + 1);
        }
        for (int32_t i = 0; i <= last; i += step) {
            const ClustBox& b = items[i]->box;
            if (!filtered || (b.right - b.left > 0 && b.bottom - b.top > 0))
                heights.push_back(b.bottom - b.top + 1);
        }
    } catch (const std::bad_alloc&) {
        // The caller's width and height are still unwritten at this point.
        return kNoMemory;
    }
    int32_t mean = 0, deviation = 0;
    *width = 1;
    *height = 1;
    MedianMeanDevCount(widths.data(), int32_t(widths.size()), &mean, &deviation, width, 10);
    MedianMeanDevCount(heights.data(), int32_t(heights.size()), &mean, &deviation, height, 10);
    return 0;
}
