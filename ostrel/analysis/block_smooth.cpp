// Block smoothing: a block grid and a pixel grid of summed statistics, the
// flat-block classification, and the pass that writes the target, each
// median slid along the row. This is the plain twin of the row-by-row pass
// of block_smooth_rows.cpp, which the packed paths take.

#include "analysis/block_smooth.h"

#include "analysis/block_smooth_rows.h"
#include "analysis/block_stat.h"
#include "analysis/median_window9.h"
#include "analysis/packed_paths.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Block sums and per-pixel cells of the processed area.
void FillGrids(const Bmp<unsigned char>& source, BlockStatGrid& blocks, BlockStatGrid& pixels)
{
    for (int y = 0; y < pixels.Rows(); ++y) {
        const unsigned char* row = source.ConstRow(y);
        BlockStat* cells = pixels.Row(y);
        BlockStat* block = blocks.Row(y / 4);
        for (int x = 0; x < pixels.Cols(); ++x) {
            block[x / 4].Add(row[x]);
            cells[x].Add(row[x]);
        }
    }
    for (int i = 0; i < blocks.Rows(); ++i)
        for (int j = 0; j < blocks.Cols(); ++j)
            blocks.Row(i)[j].Divide(16);
    blocks.SquaredGradient();
    const BlockStat zero;
    blocks.Accumulate(zero);
    pixels.Accumulate(zero);

}

// Whether block (i, j) is flat: the variance of the 5 x 5 window whose mean
// lies nearest the 3 x 3 centre's (the earliest on a tie), and the block's
// own gradient energy, against the limits.
bool IsFlat(const BlockStatGrid& blocks, int i, int j, int limit)
{
    BlockStat centre, window, chosen;
    blocks.Sum(i - 1, j - 1, i + 1, j + 1, &centre);
    const int windows[4][4] = {
        {i - 3, j - 3, i + 1, j + 1}, {i - 3, j - 1, i + 1, j + 3},
        {i - 1, j - 3, i + 3, j + 1}, {i - 1, j - 1, i + 3, j + 3}};
    int best = 65535;
    for (const auto& w : windows) {
        blocks.Sum(w[0], w[1], w[2], w[3], &window);
        const int distance = std::abs(centre.Sum() - window.Sum());
        if (distance < best) {
            best = distance;
            chosen = window;
        }
    }
    const int64_t mean = chosen.Sum();
    const int64_t variance = chosen.Squares() - mean * mean;
    const int64_t gradient = blocks.Row(i)[j].gradient;
    return variance <= limit && gradient <= limit / 10;
}

// The 3 x 3 median at (y, x), sliding the window when the pixel to the left
// was the previous one filtered.
int MedianAt(const Bmp<unsigned char>& source, int y, int x, bool slide, MedianWindow9& window)
{
    const unsigned char* up = source.ConstRow(y - 1);
    const unsigned char* mid = source.ConstRow(y);
    const unsigned char* down = source.ConstRow(y + 1);
    if (slide) {
        window.PushColumn(up[x + 1], mid[x + 1], down[x + 1]);
    } else {
        const int values[9] = {up[x - 1], mid[x - 1], down[x - 1], up[x],    mid[x],
                               down[x],   up[x + 1],  mid[x + 1],  down[x + 1]};
        window.Init(values);
    }
    return window.Median();
}

bool GreyBlockSmoothPlain(const Bmp<unsigned char>& source, const Bmp<unsigned char>& target, int mode)
{
    const int w4 = source.Width() / 4 * 4;
    const int h4 = source.Height() / 4 * 4;
    BlockStatGrid blocks, pixels;
    const int blockCount = (h4 / 4) * (w4 / 4);
    std::unique_ptr<bool[]> flat(new (std::nothrow) bool[blockCount > 0 ? blockCount : 1]);
    if (!flat || !blocks.Create(h4 / 4, w4 / 4) || !pixels.Create(h4, w4))
        return false;
    FillGrids(source, blocks, pixels);
    const int limit = SmoothVarianceLimit(mode);
    for (int i = 0; i < blocks.Rows(); ++i)
        for (int j = 0; j < blocks.Cols(); ++j)
            flat[i * blocks.Cols() + j] = IsFlat(blocks, i, j, limit);

    MedianWindow9 window;
    BlockStat mean;
    for (int y = 0; y < h4; ++y) {
        unsigned char* out = target.Row(y);
        const unsigned char* in = source.ConstRow(y);
        const bool frameRow = y <= 3 || y >= h4 - 4;
        for (int x = 0; x < w4; ++x) {
            const bool flatHere = flat[(y / 4) * blocks.Cols() + x / 4];
            if (flatHere || frameRow || x <= 3 || x >= w4 - 4) {
                pixels.Sum(y - 2, x - 2, y + 2, x + 2, &mean);
                out[x] = static_cast<unsigned char>(mean.Sum());
            } else if (mode == 0) {
                out[x] = in[x];
            } else if (mode == 1) {
                const bool slide = x - 1 >= 4 && !flat[(y / 4) * blocks.Cols() + (x - 1) / 4];
                out[x] = static_cast<unsigned char>(MedianAt(source, y, x, slide, window));
            }
        }
    }
    return true;
}

} // namespace

bool GreyBlockSmooth(const Bmp<unsigned char>& source, const Bmp<unsigned char>& target, int unused, int mode)
{
    (void)unused;
    if (target.Width() < source.Width() || target.Height() < source.Height())
        return false;
    return PackedRowsNow() ? GreyBlockSmoothRows(source, target, mode) : GreyBlockSmoothPlain(source, target, mode);
}
