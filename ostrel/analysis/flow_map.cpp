// The flow map of a grey image.

#include "analysis/flow_map.h"

#include <algorithm>
#include <cmath>

namespace {

// The code of pixel (x, y): the steepest qualifying drop.
uint32_t SteepestCode(const Bmp<unsigned char>& grey, int x, int y, int64_t threshold, int neighbours)
{
    const int v = grey.ConstRow(y)[x];
    int64_t best = threshold;
    uint32_t code = 0;
    for (int k = 0; k < neighbours; ++k) {
        const FlowNeighbour& n = kFlowNeighbours[k];
        const int nx = x + n.dx, ny = y + n.dy;
        if (nx < 0 || ny < 0 || nx >= grey.Width() || ny >= grey.Height())
            continue;
        const int64_t drop = int64_t{v - grey.ConstRow(ny)[nx]} * n.weight;
        if (drop > best) {
            best = drop;
            code = FlowCode(n.dx, n.dy);
        }
    }
    return code;
}

} // namespace

int GreyFlowMap(const Bmp<uint32_t>& flow, const Bmp<unsigned char>& grey, double x, bool eight)
{
    if (flow.Width() != grey.Width() || flow.Height() != grey.Height() || !(x >= 0))
        return 0;
    // Beyond any drop a grey image has; also keeps the truncation defined.
    const double scaled = std::min(x * 256 + 0.5, 1e9);
    const int64_t threshold = static_cast<int64_t>(scaled);
    const int neighbours = eight ? 8 : 4;
    int sinks = 0;
    for (int y = 0; y < grey.Height(); ++y) {
        uint32_t* out = flow.Row(y);
        for (int px = 0; px < grey.Width(); ++px) {
            out[px] = SteepestCode(grey, px, y, threshold, neighbours);
            sinks += out[px] == 0;
        }
    }
    return sinks;
}
