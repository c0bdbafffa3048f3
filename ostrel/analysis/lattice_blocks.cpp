// Block residuals. The square of a sum and its product with the block size
// are formed in 128 bits: a block of more than about 10^7 pixels would
// overflow 64; the results are those of exact 64-bit arithmetic otherwise.

#include "analysis/lattice_blocks.h"

#include <cmath>
#include <limits>

namespace {

// sumSquares - sum^2 / n, the division truncating.
int64_t VarianceSum(int64_t sumSquares, int64_t sum, int64_t n)
{
    // Widening one factor before the multiplication makes product and division 128-bit. Levels 10
    // and 20 give 500 - 900 / 2 = 50; the result is never negative, since sum^2 / n cannot exceed
    // the sum of squares.
    return static_cast<int64_t>(sumSquares - static_cast<__int128>(sum) * sum / n);
}

} // namespace

// The divisions drop pixels beyond the last whole block: width 100 with a = 16 gives 6 columns and
// leaves 4 pixels out. a and b must not be zero, and rows_ and columns_ must stay declared before
// blocks_, which is sized from them.
LatticeGrid::LatticeGrid(const Bmp<unsigned char>& source, int a, int b)
    : source_(source), a_(a), b_(b), rows_(source.Height() / b), columns_(source.Width() / a),
      blocks_(static_cast<size_t>(rows_) * columns_)
{
}

int64_t LatticeGrid::BlockVariance(int row, int column) const
{
    int64_t sum = 0, squares = 0;
    for (int y = b_ * row; y < b_ * (row + 1); ++y) {
        const unsigned char* line = source_.Row(y);
        for (int x = a_ * column; x < a_ * (column + 1); ++x) {
            sum += line[x];
            squares += line[x] * line[x];
        }
    }
    return VarianceSum(squares, sum, int64_t{a_} * b_);
}

void LatticeGrid::MarkFlatBlocks()
{
    const double pixels = double(a_) * b_;
    for (int r = 0; r < rows_; ++r)
        for (int k = 0; k < columns_; ++k) {
            LatticeBlock& block = At(r, k);
            block.variance = BlockVariance(r, k);
            // The stored variance is a sum over the block, hence the division: a block of 8 x 8
            // pixels is flat below 16 * 64 = 1024.
            if (std::sqrt(block.variance / pixels) < 4.0)
                block.flags |= kLatticeFlat;
        }
}

bool LatticeGrid::Inside(int row, int column, LatticeShift shift) const
{
    const int64_t x0 = int64_t{a_} * column + shift.dx, y0 = int64_t{b_} * row + shift.dy;
    return x0 >= 0 && y0 >= 0 && x0 + a_ <= source_.Width() && y0 + b_ <= source_.Height();
}

// Taking out the mean difference makes a uniform change of brightness cost nothing: differences of
// 5 on n pixels give 25 n - (5 n)^2 / n = 0.
int64_t LatticeGrid::ShiftResidual(int row, int column, LatticeShift shift) const
{
    if (!Inside(row, column, shift))
        return std::numeric_limits<int64_t>::max();
    int64_t sum = 0, squares = 0;
    for (int y = b_ * row; y < b_ * (row + 1); ++y) {
        const unsigned char* line = source_.Row(y);
        const unsigned char* shifted = source_.Row(y + shift.dy) + shift.dx;
        for (int x = a_ * column; x < a_ * (column + 1); ++x) {
            const int delta = line[x] - shifted[x];
            sum += delta;
            squares += delta * delta;
        }
    }
    return VarianceSum(squares, sum, int64_t{a_} * b_);
}

std::optional<int64_t> LatticeGrid::ShiftResidualInRange(int row, int column, LatticeShift shift, int lo,
                                                         int hi) const
{
    if (!Inside(row, column, shift))
        return std::nullopt;
    int64_t sum = 0, squares = 0, n = 0;
    for (int y = b_ * row; y < b_ * (row + 1); ++y) {
        const unsigned char* line = source_.Row(y);
        const unsigned char* shifted = source_.Row(y + shift.dy) + shift.dx;
        for (int x = a_ * column; x < a_ * (column + 1); ++x) {
            // Only the block's own pixel is tested; the shifted one may have any level.
            if (line[x] < lo || line[x] > hi)
                continue;
            const int delta = line[x] - shifted[x];
            sum += delta;
            squares += delta * delta;
            ++n;
        }
    }
    if (n == 0)
        return std::nullopt;
    // A sum over fewer pixels is scaled up so that it compares with the variance of the full
    // block: 100 over 16 of 64 pixels becomes 400.
    return static_cast<int64_t>(static_cast<__int128>(VarianceSum(squares, sum, n)) * (int64_t{a_} * b_) / n);
}

LatticeFit LatticeGrid::BestShift(int row, int column, LatticeShift start, int gx, int gy) const
{
    LatticeFit best{std::numeric_limits<int64_t>::max(), start};
    bool first = true;
    for (int dy = start.dy - gy; dy <= start.dy + gy; ++dy)
        for (int dx = start.dx - gx; dx <= start.dx + gx; ++dx) {
            const int64_t residual = ShiftResidual(row, column, {dx, dy});
            // The flag lets the first shift count even when its residual is the largest value, so
            // if every shift leaves the image the result is the corner start - (gx, gy) with that
            // value.
            if (first || residual < best.residual)
                best = {residual, {dx, dy}};
            first = false;
        }
    return best;
}

std::optional<LatticeFit> LatticeGrid::BestShiftInRange(int row, int column, LatticeShift start, int gx, int gy,
                                                        int lo, int hi) const
{
    std::optional<LatticeFit> best;
    for (int dy = start.dy - gy; dy <= start.dy + gy; ++dy)
        for (int dx = start.dx - gx; dx <= start.dx + gx; ++dx) {
            const std::optional<int64_t> residual = ShiftResidualInRange(row, column, {dx, dy}, lo, hi);
            if (residual && (!best || *residual < best->residual))
                best = LatticeFit{*residual, {dx, dy}};
        }
    return best;
}

double LatticeGrid::Ratio(int row, int column, int64_t residual) const
{
    // Needs the variance that MarkFlatBlocks stored. The 1 keeps a constant block from dividing by
    // zero; residual 2500 against variance 9999 gives 0.5.
    return std::sqrt(double(residual) / (double(At(row, column).variance) + 1));
}
