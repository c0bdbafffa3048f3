// Summed cells and their rectangle means.

#include "analysis/block_stat.h"

#include <cstddef>
#include <new>

// Turns per-cell sums into running totals in place, so that a rectangle's mean needs only its
// corner totals. SquaredGradient must run before Accumulate, since it compares the cells' own
// sums, which Accumulate overwrites. Sum is meaningful only after Accumulate.
bool BlockStatGrid::Create(int rows, int cols)
{
    Free();
    if (rows <= 0 || cols <= 0)
        return true; // a grid of no cells holds no storage
    cells_ = new (std::nothrow) BlockStat[static_cast<size_t>(rows) * static_cast<size_t>(cols)]();
    if (!cells_)
        return false;
    // Set only once the storage exists, so a failed Create leaves a 0 x 0 grid that the loops
    // skip.
    rows_ = rows;
    cols_ = cols;
    return true;
}

void BlockStatGrid::Free()
{
    delete[] cells_;
    cells_ = nullptr;
    rows_ = cols_ = 0;
}

void BlockStatGrid::Accumulate(const BlockStat& zero)
{
    for (int i = 0; i < rows_; ++i) {
        BlockStat* row = Row(i);
        const BlockStat* above = i > 0 ? Row(i - 1) : nullptr;
        for (int j = 0; j < cols_; ++j) {
            // Above and left are already totals here; both include the diagonal cell's total, so
            // it comes off once.
            row[j] += above ? above[j] : zero;
            row[j] += j > 0 ? row[j - 1] : zero;
            row[j] -= above && j > 0 ? above[j - 1] : zero;
        }
    }
}

void BlockStatGrid::SquaredGradient()
{
    for (int i = 1; i < rows_ - 1; ++i) {
        BlockStat* row = Row(i);
        const BlockStat* above = Row(i - 1);
        const BlockStat* below = Row(i + 1);
        for (int j = 1; j < cols_ - 1; ++j) {
            const int vertical = above[j].Sum() - below[j].Sum();
            const int horizontal = row[j - 1].Sum() - row[j + 1].Sum();
            row[j].gradient = static_cast<uint32_t>(vertical * vertical + horizontal * horizontal);
        }
    }
}

int BlockStatGrid::Sum(int top, int left, int bottom, int right, BlockStat* out) const
{
    if (top < 0 || left < 0 || bottom >= rows_ || right >= cols_) {
        out->sum = out->squares = 0;
        return 0;
    }
    const int n = (bottom - top + 1) * (right - left + 1);
    if (n <= 0)
        return n;
    *out = Row(bottom)[right];
    // Both strips subtracted below contain this corner: rows and columns 1 to 2 give [2][2] +
    // [0][0] - [2][0] - [0][2], with n = 4.
    if (top > 0 && left > 0)
        *out += Row(top - 1)[left - 1];
    if (left > 0)
        *out -= Row(bottom)[left - 1];
    if (top > 0)
        *out -= Row(top - 1)[right];
    out->Divide(n);
    return n;
}
