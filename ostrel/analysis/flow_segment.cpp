// Flow walks for the watershed and the transfer between resolutions.

#include "analysis/flow_segment.h"

#include "analysis/flow_map.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

struct Position {
    int x;
    int y;
};

// The position the code at p leads to, or p itself when it leads outside
// the map (or is a sink).
Position Follow(const Bmp<uint32_t>& flow, Position p)
{
    const uint32_t code = flow.ConstRow(p.y)[p.x];
    const int64_t x = int64_t{p.x} + FlowDx(code);
    const int64_t y = int64_t{p.y} + FlowDy(code);
    if (x < 0 || y < 0 || x >= flow.Width() || y >= flow.Height())
        return p;
    return {static_cast<int>(x), static_cast<int>(y)};
}

uint32_t Pack(Position p) { return static_cast<uint32_t>(p.y) << 16 | static_cast<uint32_t>(p.x); }
Position Unpack(uint32_t v) { return {static_cast<int>(v & 0xFFFFu), static_cast<int>(v >> 16)}; }

// Walks from an unlabelled pixel, labelling the path as it goes, up to the
// first labelled pixel; the path's packed positions go into `path`. Every
// step labels a new pixel, so a walk never takes more steps than the map
// has pixels and a cycle ends where it closes. Returns the label found.
uint32_t Walk(const Bmp<uint32_t>& labels, const Bmp<uint32_t>& flow, Position p, uint32_t label, uint32_t* path,
              int64_t& length)
{
    length = 0;
    while (labels.Row(p.y)[p.x] == 0) {
        labels.Row(p.y)[p.x] = label;
        path[length++] = Pack(p);
        p = Follow(flow, p);
    }
    return labels.Row(p.y)[p.x];
}

} // namespace

int FlowWaterSegment(const Bmp<uint32_t>& labels, const Bmp<uint32_t>& flow, int level)
{
    const int width = flow.Width(), height = flow.Height();
    if (labels.Width() != width || labels.Height() != height || level < 0 || width >= 32768 || height >= 32768)
        return 0;
    std::unique_ptr<uint32_t[]> path(new (std::nothrow) uint32_t[static_cast<size_t>(width) * height]);
    if (!path)
        return 0;
    uint32_t label = static_cast<uint32_t>(level) + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (labels.Row(y)[x] != 0)
                continue;
            int64_t length = 0;
            const uint32_t found = Walk(labels, flow, {x, y}, label, path.get(), length);
            if (found == label) {
                ++label;
                continue;
            }
            for (int64_t i = length - 1; i >= 0; --i) {
                const Position p = Unpack(path[i]);
                labels.Row(p.y)[p.x] = found;
            }
        }
    return static_cast<int>(label - 1);
}

bool FlowRePresegment(const Bmp<uint32_t>& fine, const Bmp<uint32_t>& coarse, const Bmp<uint32_t>& flow)
{
    const int width = coarse.Width(), height = coarse.Height();
    if (width != fine.Width() / 2 || height != fine.Height() / 2 || flow.Width() != width
        || flow.Height() != height)
        return false;
    // The label where the walk from each coarse pixel ends, found once (a
    // label that equals kEmpty is merely found again).
    constexpr uint32_t kEmpty = UINT32_MAX;
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::unique_ptr<uint32_t[]> ends(new (std::nothrow) uint32_t[cells > 0 ? cells : 1]);
    if (!ends)
        return false;
    std::fill(ends.get(), ends.get() + cells, kEmpty);
    const int64_t cap = static_cast<int64_t>(cells);
    for (int y = 0; y < 2 * height; ++y)
        for (int x = 0; x < 2 * width; ++x) {
            uint32_t& value = fine.Row(y)[x];
            if (value == 0)
                continue;
            uint32_t& end = ends[static_cast<size_t>(y / 2) * width + x / 2];
            if (end == kEmpty) {
                Position p{x / 2, y / 2};
                for (int64_t steps = 0; steps < cap && flow.ConstRow(p.y)[p.x] != 0; ++steps)
                    p = Follow(flow, p);
                end = coarse.ConstRow(p.y)[p.x];
            }
            value = end;
        }
    return true;
}
