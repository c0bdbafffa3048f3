// libFuzzer entry: the boxes of a page's frames, as a frame file holds them
// (16-byte records, the box in the last 8 bytes), through the grouping of
// bar fragments and of word boxes, the interval of neighbours and the
// rotations of frames. Every item must end in exactly one cluster.

#include "cluster/clust_engine.h"
#include "frames/frame_geometry.h"
#include "frames/frame_grid.h"
#include "frames/frame_skew.h"
#include "recognition/line_fragments.h"
#include "recognition/recog_params.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kMostFrames = 3000;

// Walks the clusters 0 to last inclusive and counts each item by its offset in data.boxes. With
// last at -1 nothing is walked, so any n above zero traps.
void CheckPartition(const ClustData& data, int32_t last, size_t n)
{
    std::vector<int> seen(n, 0);
    for (int32_t c = 0; c <= last; ++c)
        for (const ClustNode* node = data.heads[c]; node; node = ClustNext(node))
            ++seen[size_t(node->item - data.boxes)];
    // A count of 0 is an item lost, 2 or more an item linked twice; both trap.
    for (int count : seen)
        if (count != 1)
            __builtin_trap();
}

void GroupBars(const std::vector<BarFrame>& frames)
{
    std::vector<BarFragment> bars(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        bars[i].idealBox = frames[i].box;
    ClustData data{};
    if (CreateClustData(bars.data(), int32_t(bars.size()), &data) != 0)
        return;
    BarFragLinkLimits() = FragLinkLimits{5, 32000, 50, 0.5, 10.0};
    auto* free = reinterpret_cast<ClustNode*>(data.pool.freeList);
    int32_t last = -1;
    // The partition is checked only when the grouping returns 0; the cluster data is freed either
    // way.
    if (clust_as(data.items, -data.last, reinterpret_cast<void**>(data.fragments), 0, 30, 60, data.bounds, data.last,
                 &last, &free, data.heads, nullptr, 7) == 0)
        CheckPartition(data, last, bars.size());
    FreeClustData(&data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // A function-local static, so the parameters are set up once per process, on the first input;
    // the comma drops the result.
    static const bool ready = (init_par("/nonexistent/struct.ini", 0), true);
    (void)ready;
    // Only whole 16-byte records count, up to the cap: 50 bytes give 3 frames and the last 2 bytes
    // are left out.
    std::vector<BarFrame> frames(std::min(size / 16, kMostFrames));
    if (frames.empty())
        return 0;
    for (size_t i = 0; i < frames.size(); ++i)
        std::memcpy(&frames[i].box, data + i * 16 + 8, sizeof(tagRect16));
    GroupBars(frames);

    std::vector<ClustItem> items(frames.size());
    // These point into items and frames, so neither vector may be resized from here on.
    std::vector<ClustItem*> pointers;
    std::vector<BarFrame*> framePointers;
    for (size_t i = 0; i < frames.size(); ++i) {
        const tagRect16 b = frames[i].box;
        items[i].box = ClustBox{{0, 0, 0, 0}, b.left, b.top, b.right, b.bottom};
        pointers.push_back(&items[i]);
        framePointers.push_back(&frames[i]);
    }
    float slope = 0;
    EstimateSkewFromBoxes(pointers.data(), int32_t(pointers.size()), &slope);

    int32_t bounds[4], interval = 0, width = 0, height = 0;
    // Takes the last index where the skew estimate above takes the count: for 3 frames, 2 and 3.
    BoxBounds(pointers.data(), int32_t(pointers.size()) - 1, bounds);
    const FrameSizeFilter filter{2, 2, 200, 200};
    // Bit 0 of the input's first byte decides whether the size filter applies; that byte lies
    // outside the first record's box.
    EstIntrvlHor(framePointers.data(), int32_t(framePointers.size()), bounds, 40, 40, data[0] & 1 ? &filter : nullptr,
                 3, 0.3, 5, 5, &interval, &width, &height);

    // The first two bytes, as a signed number of thousandths, give the slope: 1234 becomes 1.234,
    // and the range is -32.768 to 32.767. At least one whole record exists here, so both bytes are
    // present.
    int16_t raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    RotateFramesToPositive(framePointers.data(), int32_t(framePointers.size()) - 1, float(raw) / 1000, 0, nullptr, -1);
    return 0;
}
