// Removal of small black components, by pixel count or, with a
// preservation radius, by height in rows unless a taller component is near.

#include "analysis/mono_bmp_util.h"
#include "analysis/mono_rows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Calls visit(x, y) for every black pixel whose left and upper neighbours
// are white or outside: each component has at least one, its top left.
template <typename Visit>
void ForEachComponentStart(uint8_t* arr, int wd, int ht, int bw, Visit&& visit)
{
    const int bytes = (wd + 7) / 8;
    for (int y = 0; y < ht; ++y) {
        const uint8_t* row = MonoRow(arr, bw, y);
        const uint8_t* above = y > 0 ? MonoRow(arr, bw, y - 1) : nullptr;
        for (int k = 0; k < bytes; ++k) {
            const unsigned b = row[k];
            if (b == 0xFF)
                continue;
            const unsigned leftWhite = b >> 1 | (k == 0 || (row[k - 1] & 1) ? 0x80u : 0u);
            const unsigned upWhite = above ? above[k] : 0xFFu;
            const unsigned valid = k == bytes - 1 && wd % 8 ? (0xFF00u >> (wd % 8)) & 0xFFu : 0xFFu;
            unsigned starts = ~b & leftWhite & upWhite & valid & 0xFFu;
            for (int bit = 0; starts; ++bit, starts = (starts << 1) & 0xFFu)
                if (starts & 0x80u) {
                    const int x = 8 * k + bit;
                    if (!GetBitArr(arr, bw, x, y)) // a removal may have taken it
                        visit(x, y);
                }
        }
    }
}

MonoFill FillOver(uint8_t* arr, int wd, int ht, int bw)
{
    MonoFill fill;
    fill.arr = arr;
    fill.x1 = wd;
    fill.y1 = ht;
    fill.bw = bw;
    return fill;
}

} // namespace

bool MonoRemoveComponentsBySize(uint8_t* arr, int wd, int ht, int bw, int minN, int maxN)
{
    if (!MonoCheck(bw && wd >= 0 && ht >= 0 && maxN >= minN, "BW&&(Wd>=0)&&(Ht>=0)&&(MaxN>=MinN)", __LINE__))
        return false;
    MonoFill fill = FillOver(arr, wd, ht, bw);
    fill.maxN = int64_t{maxN} + 1;
    fill.limit = int64_t{maxN} + 1;
    try {
        fill.runs.reserve(static_cast<size_t>(std::min<int64_t>(fill.maxN, 4096)));
        ForEachComponentStart(arr, wd, ht, bw, [&](int x, int y) {
            fill.runs.clear();
            fill.pixels = 0;
            MonoCollectComponent(fill, x, y);
            if (fill.pixels >= minN && fill.pixels <= maxN)
                MonoWhitenRuns(fill);
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool MonoComponentHeightMap(uint8_t* const* map, uint8_t* arr, int wd, int ht, int bw)
{
    if (!MonoCheck(bw && wd > 0 && ht > 0, "BW&&(Wd>0)&&(Ht>0)", __LINE__))
        return false; // the map stays unfilled and must not be used
    MonoFill fill = FillOver(arr, wd, ht, bw);
    fill.maxN = int64_t{wd} * ht;
    try {
        ForEachComponentStart(arr, wd, ht, bw, [&](int x, int y) {
            fill.runs.clear();
            fill.pixels = 0;
            MonoEraseComponent(fill, x, y);
            MonoCheck(!fill.runs.empty(), "FillHelp.N>0", __LINE__);
            int top = ht, bottom = -1;
            for (const MonoRun& run : fill.runs) {
                top = std::min(top, run.y);
                bottom = std::max(bottom, run.y);
            }
            const auto height = static_cast<uint8_t>(std::min(bottom - top + 1, 255));
            for (const MonoRun& run : fill.runs)
                std::memset(map[run.y] + run.x0, height, static_cast<size_t>(run.x1 - run.x0));
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

namespace {

// The running maximum over windows of 2 r + 1 of n values `step` apart,
// in blocks of 2 r + 1: a backward and a forward maximum within each block
// give any window's maximum in one comparison. Positions r .. n - r - 1
// are rewritten.
void MaxFilterLine(int n, int r, std::vector<uint8_t>& back, std::vector<uint8_t>& fwd, const auto& at)
{
    if (n <= 2 * int64_t{r}) // no window fits: a radius of any size rewrites nothing
        return;
    const int block = 2 * r + 1;
    for (int start = 0; start < n; start += block) {
        const int end = std::min(start + block, n);
        fwd[start] = at(start);
        for (int k = start + 1; k < end; ++k)
            fwd[k] = std::max(fwd[k - 1], at(k));
        back[end - 1] = at(end - 1);
        for (int k = end - 2; k >= start; --k)
            back[k] = std::max(back[k + 1], at(k));
    }
    for (int k = r; k < n - r; ++k)
        at(k) = std::max(back[k - r], fwd[k + r]);
}

} // namespace

void ByteMapMaxFilter(uint8_t* const* map, int wd, int ht, int presRad)
{
    if (!MonoCheck(presRad >= 0 && wd >= 0 && ht >= 0, "(presRad>=0)&&(Wd>=0)&&(Ht>=0)", __LINE__))
        return;
    std::vector<uint8_t> back(static_cast<size_t>(std::max(wd, ht))), fwd(back.size());
    for (int y = 0; y < ht; ++y)
        MaxFilterLine(wd, presRad, back, fwd, [&](int k) -> uint8_t& { return map[y][k]; });
    for (int x = 0; x < wd; ++x)
        MaxFilterLine(ht, presRad, back, fwd, [&](int k) -> uint8_t& { return map[k][x]; });
}

bool MonoRemoveComponentsByMap(uint8_t* const* map, uint8_t* arr, int wd, int ht, int bw, int maxN)
{
    if (!MonoCheck(bw && wd >= 0 && ht >= 0, "BW&&(Wd>=0)&&(Ht>=0)", __LINE__))
        return false;
    MonoFill fill = FillOver(arr, wd, ht, bw);
    fill.maxN = int64_t{wd} * ht;
    try {
        for (int y = 0; y < ht; ++y)
            for (int x = 0; x < wd; ++x)
                if (map[y][x] <= maxN && !GetBitArr(arr, bw, x, y)) {
                    fill.runs.clear();
                    MonoEraseComponent(fill, x, y);
                }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool MonoRemoveSmallComponents(const Bmp<BitPixel>& image, int maxN, int presRad)
{
    uint8_t* arr = image.Row(0);
    const int wd = image.Width(), ht = image.Height(), bw = image.Step();
    if (presRad <= 0)
        return MonoRemoveComponentsBySize(arr, wd, ht, bw, 1, maxN);
    try {
        const size_t w = static_cast<size_t>(wd), h = static_cast<size_t>(ht);
        std::vector<uint8_t> heights(w * h, 0);
        std::vector<uint8_t*> map(h);
        for (size_t y = 0; y < h; ++y)
            map[y] = heights.data() + y * w;
        // The copy keeps the image's row order: row y at the same step.
        const size_t line = static_cast<size_t>(std::abs(bw));
        std::vector<uint8_t> copy(line * h);
        uint8_t* copyArr = bw > 0 ? copy.data() : copy.data() + line * (h - 1);
        for (int y = 0; y < ht; ++y)
            std::memcpy(MonoRow(copyArr, bw, y), MonoRow(arr, bw, y), (w + 7) / 8);
        if (!MonoComponentHeightMap(map.data(), copyArr, wd, ht, bw))
            return false; // nothing removed on a map that is not whole
        copy = {};
        ByteMapMaxFilter(map.data(), wd, ht, presRad);
        return MonoRemoveComponentsByMap(map.data(), arr, wd, ht, bw, maxN);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
