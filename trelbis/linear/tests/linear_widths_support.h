#pragma once
// Width arrays of linear symbols as zint lays them out: its module widths
// times a pixel scale, with a deterministic jitter of up to one pixel.

#include <barpages/bar_pages.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace linear_widths {

// zint's elements of the symbol, in modules: bar, space, bar ...
inline std::vector<int> Modules(barpages::Kind kind, const std::string& payload, int wideRatio = 2)
{
    barpages::PageSpec spec;
    spec.kind = kind;
    spec.payload = payload;
    spec.moduleMm = 25.4 / 300;
    spec.barHeightMm = 2;
    spec.quietModules = 2;
    spec.wideRatio = wideRatio;
    spec.eanGuardModules = 0;
    std::string why;
    const auto page = barpages::Page::Make(spec, &why);
    if (!page)
        throw std::runtime_error(why);
    return page->truth().elements;
}

// The widths the driver hands a reader: 2n entries for n bars, the last 1000.
struct Widths {
    std::vector<int32_t> pixels;
    std::vector<double> real;
    int32_t bars = 0;
};

// Each element times scale, moved by -1, 0 or +1 pixel when jitter is on;
// bars grown and spaces shrunk by `growth` pixels, as ink spreads.
inline Widths Scaled(const std::vector<int>& modules, int scale, bool jitter, uint32_t seed = 7, int growth = 0)
{
    Widths w;
    uint32_t state = seed;
    for (size_t i = 0; i < modules.size(); ++i) {
        int width = modules[i] * scale + (i % 2 == 0 ? growth : -growth);
        if (jitter) {
            state = state * 1103515245u + 12345u;
            width += int(state >> 16) % 3 - 1;
        }
        w.pixels.push_back(width);
        w.real.push_back(width);
    }
    w.bars = int32_t(w.pixels.size() + 1) / 2;
    w.pixels.push_back(1000);
    w.real.push_back(1000);
    return w;
}

} // namespace linear_widths
