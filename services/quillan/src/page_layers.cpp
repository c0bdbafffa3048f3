/*
 * Hands a page to a callback at full size, then as ever smaller averaged copies, each made from
 * the one before. One coarser layer is held at a time, so the callback's reference lasts only for
 * its call.
 */
#include "page_layers.h"

#include <algorithm>

namespace quillan {

namespace {

constexpr int kFactor = 3;
constexpr int kLongestRead = 500;

bool Coarsens(const GreyPage& layer)
{
    // The shorter side must hold at least one block of 3, or the next layer would be empty.
    return std::max(layer.width, layer.height) > kLongestRead && std::min(layer.width, layer.height) >= kFactor;
}

// Each pixel the rounded mean of the factor x factor pixels it covers.
GreyPage Coarser(const GreyPage& layer)
{
    GreyPage out;
    out.width = layer.width / kFactor;
    out.height = layer.height / kFactor;
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    uint8_t* to = out.pixels.data();
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Starting at 4, half of 9, rounds the mean: a sum of 14 gives 18 / 9 = 2.
            int sum = kFactor * kFactor / 2;
            for (int dy = 0; dy < kFactor; ++dy) {
                const uint8_t* row = layer.pixels.data() + static_cast<size_t>(y * kFactor + dy) * static_cast<size_t>(layer.width);
                for (int dx = 0; dx < kFactor; ++dx)
                    sum += row[x * kFactor + dx];
            }
            *to++ = static_cast<uint8_t>(sum / (kFactor * kFactor));
        }
    return out;
}

} // namespace

void ForEachLayer(const GreyPage& page, const std::function<void(const GreyPage& layer, int scale)>& read)
{
    read(page, 1);
    if (!Coarsens(page))
        return;
    GreyPage layer = Coarser(page);
    // A page 2000 pixels long is read at 2000, 666 and 222, scales 1, 3 and 9.
    for (int scale = kFactor;; scale *= kFactor) {
        read(layer, scale);
        if (!Coarsens(layer))
            return;
        layer = Coarser(layer);
    }
}

} // namespace quillan
