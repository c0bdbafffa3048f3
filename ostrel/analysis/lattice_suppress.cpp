// Lattice suppression: periods, seed, drift, subtraction.

#include "analysis/lattice_suppress.h"

#include "analysis/lattice_blocks.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Removes a repeating lattice from a grey image by subtracting from each block that is not flat a
// shifted piece of the source showing the same phase of the pattern. After an argument check and a
// copy of source to target, one LatticeSuppressor runs its steps in a fixed order, passing results
// on through the grid's block flags and variances. Periods measured per block lead to a seed
// block, the seed to the drift of the phase per block, and the drift to a predicted shift for each
// block. Without a seed or a drift the target stays a plain copy.
struct Seed {
    int row = 0, column = 0;
    int px = 0, py = 0; // lattice periods
    int lo = 0, hi = 0; // the seed block's darkest and brightest levels
};

// Change of the lattice phase in pixels for a step of one block; Run keeps one for a step of a
// column (u) and one for a step of a row (w).
struct Drift {
    double x = 0, y = 0;
};

// c is the search radius around a period, d the least distance in blocks between drift samples, v
// the limit on Ratio for a match. An object serves one run, since block flags are set and never
// cleared.
class LatticeSuppressor {
public:
    LatticeSuppressor(const Bmp<unsigned char>& target, const Bmp<unsigned char>& source, int c, int d, double v,
                      int a, int b)
        : target_(target), source_(source), grid_(source, a, b), a_(a), b_(b), c_(c), d_(d), v_(v)
    {
    }

    bool Run()
    {
        // Comes first because later Ratio calls divide by the variances stored here; the vertical
        // search in turn reads the horizontal flags.
        grid_.MarkFlatBlocks();
        HorizontalPeriods();
        VerticalPeriods();
        const std::optional<Seed> seed = FindSeed();
        if (!seed)
            return false;
        const std::optional<Drift> u = ColumnDrift(*seed);
        const std::optional<Drift> w = u ? RowDrift(*seed) : std::nullopt;
        if (!w)
            return false;
        Subtract(*seed, *u, *w);
        return true;
    }

private:
    bool Flat(int r, int k) const { return grid_.Has(r, k, kLatticeFlat); }
    bool Periodic(int r, int k) const { return grid_.Has(r, k, kLatticeHorizontal | kLatticeVertical); }
    // The 2 x 2 blocks from (r, k) all have both periods.
    bool PeriodicGroup(int r, int k) const
    {
        return Periodic(r, k) && Periodic(r, k + 1) && Periodic(r + 1, k) && Periodic(r + 1, k + 1);
    }

    // Compares each block with the source one block to the left, give or take c. The farthest
    // shift, a + c, is less than two blocks because c < a, so starting at column 2 keeps every
    // shift inside the image.
    void HorizontalPeriods()
    {
        for (int r = 1; r < grid_.Rows(); ++r)
            for (int k = 2; k < grid_.Columns(); ++k) {
                if (Flat(r, k) || Flat(r, k - 1))
                    continue;
                const LatticeFit fit = grid_.BestShift(r, k, {-a_, 0}, c_, 0);
                LatticeBlock& block = grid_.At(r, k);
                block.horizontalResidual = fit.residual;
                if (grid_.Ratio(r, k, fit.residual) < v_) {
                    block.flags |= kLatticeHorizontal;
                    // With a = 16 a best shift of -18 stores -2: the period is a minus the
                    // deviation.
                    block.horizontalDeviation = fit.shift.dx + a_;
                }
            }
    }

    void VerticalPeriods()
    {
        for (int r = 2; r < grid_.Rows(); ++r)
            for (int k = 1; k < grid_.Columns(); ++k) {
                if (Flat(r, k) || Flat(r - 1, k) || !grid_.Has(r, k, kLatticeHorizontal) ||
                    !grid_.Has(r - 1, k, kLatticeHorizontal))
                    continue;
                const LatticeFit fit = grid_.BestShift(r, k, {0, -b_}, 0, c_);
                LatticeBlock& block = grid_.At(r, k);
                block.verticalResidual = fit.residual;
                if (grid_.Ratio(r, k, fit.residual) < v_) {
                    block.flags |= kLatticeVertical;
                    block.verticalDeviation = fit.shift.dy + b_;
                }
            }
    }

    // The block matches itself one period away in all eight directions.
    bool MatchesNeighbours(int i, int j, int px, int py) const
    {
        for (int B = -1; B <= 1; ++B)
            for (int C = -1; C <= 1; ++C) {
                if (B == 0 && C == 0)
                    continue;
                const LatticeFit fit = grid_.BestShift(i, j, {C * px, B * py}, 1, 1);
                if (grid_.Ratio(i, j, fit.residual) > v_)
                    return false;
            }
        return true;
    }

    std::optional<Seed> FindSeed() const
    {
        // A period is at most a + c and the match allows 1 pixel of slack, so it reaches no more
        // than two blocks away, which this margin keeps inside the image. A grid with fewer than 5
        // rows or columns has no seed.
        for (int i = 2; i <= grid_.Rows() - 3; ++i)
            for (int j = 2; j <= grid_.Columns() - 3; ++j) {
                if (!PeriodicGroup(i, j))
                    continue;
                const LatticeBlock* group[4] = {&grid_.At(i, j), &grid_.At(i, j + 1), &grid_.At(i + 1, j),
                                                &grid_.At(i + 1, j + 1)};
                int sx = 0, sy = 0;
                for (const LatticeBlock* block : group) {
                    sx += block->horizontalDeviation;
                    sy += block->verticalDeviation;
                }
                // Deviations -2, -2, -3 and -2 sum to -9, which / 4 truncates to -2; a = 16 then
                // gives a period of 18.
                const int px = a_ - sx / 4, py = b_ - sy / 4;
                if (MatchesNeighbours(i, j, px, py))
                    return SeedAt(i, j, px, py);
            }
        return std::nullopt;
    }

    Seed SeedAt(int i, int j, int px, int py) const
    {
        Seed seed{i, j, px, py, 255, 0};
        for (int y = b_ * i; y < b_ * (i + 1); ++y) {
            const unsigned char* line = source_.Row(y);
            const auto [lo, hi] = std::minmax_element(line + a_ * j, line + a_ * (j + 1));
            seed.lo = std::min<int>(seed.lo, *lo);
            seed.hi = std::max<int>(seed.hi, *hi);
        }
        return seed;
    }

    // The block's lattice offset from the seed, when it matches the seed's
    // levels well enough anywhere within half a block of its phase.
    std::optional<LatticeShift> DriftSample(const Seed& seed, int q, int t) const
    {
        const int x0 = a_ * seed.column, y0 = b_ * seed.row;
        // The start moves the block exactly onto the seed. With a = 16, seed column 3 and t = 5 it
        // is 48 - 80 = -32; a best shift of -29 returns the offset 3.
        const std::optional<LatticeFit> fit =
            grid_.BestShiftInRange(q, t, {x0 - a_ * t, y0 - b_ * q}, a_ / 2, b_ / 2, seed.lo, seed.hi);
        if (!fit || grid_.Ratio(q, t, fit->residual) > v_)
            return std::nullopt;
        return LatticeShift{fit->shift.dx + a_ * t - x0, fit->shift.dy + b_ * q - y0};
    }

    // The mean phase change per block along one direction of the grid: the
    // outer loop walks lines of blocks across that direction and the inner
    // one walks along it, samples at least d blocks apart. alongColumns
    // tells whether the inner loop walks columns or rows.
    std::optional<Drift> EstimateDrift(const Seed& seed, bool alongColumns)
    {
        const int lines = alongColumns ? grid_.Rows() : grid_.Columns();
        const int steps = alongColumns ? grid_.Columns() : grid_.Rows();
        // The phase change per block that the measured period implies.
        const int expected = alongColumns ? a_ - seed.px : b_ - seed.py;
        const int wrap = alongColumns ? a_ : b_;
        const uint64_t flag = alongColumns ? kLatticeColumnDrift : kLatticeRowDrift;
        double along = 0, across = 0;
        int count = 0;
        for (int line = 0, lastLine = -d_; line <= lines - 2; ++line) {
            if (line - lastLine < d_)
                continue;
            int taken = 0;
            LatticeShift previous;
            for (int step = 0, lastStep = -d_; step <= steps - 2; ++step) {
                const int q = alongColumns ? line : step, t = alongColumns ? step : line;
                if (step - lastStep < d_ || !PeriodicGroup(q, t))
                    continue;
                const std::optional<LatticeShift> offset = DriftSample(seed, q, t);
                if (!offset)
                    continue;
                LatticeBlock& block = grid_.At(q, t);
                block.offsetX = offset->dx;
                block.offsetY = offset->dy;
                if (lastStep >= 0) {
                    block.flags |= flag;
                    const int gap = step - lastStep;
                    const int alongChange = alongColumns ? offset->dx - previous.dx : offset->dy - previous.dy;
                    const int acrossChange = alongColumns ? offset->dy - previous.dy : offset->dx - previous.dx;
                    // Only the departure from the expected change is wrapped and averaged. With
                    // wrap 16, expected -2 and gap 3, offsets 1 then -6 give -7 + 6 = -1, a third
                    // of a pixel per block.
                    along += double((alongChange - expected * gap) % wrap) / gap;
                    across += double(acrossChange % wrap) / gap;
                    ++count;
                }
                ++taken;
                lastStep = step;
                previous = *offset;
            }
            // A line with fewer than two samples yields no pair, so it does not hold back the next
            // line.
            if (taken > 1)
                lastLine = line;
        }
        if (count == 0)
            return std::nullopt;
        along = expected + along / count;
        across /= count;
        return alongColumns ? Drift{along, across} : Drift{across, along};
    }

    std::optional<Drift> ColumnDrift(const Seed& seed) { return EstimateDrift(seed, true); }
    std::optional<Drift> RowDrift(const Seed& seed) { return EstimateDrift(seed, false); }

    void Subtract(const Seed& seed, const Drift& u, const Drift& w)
    {
        for (int r = 0; r < grid_.Rows(); ++r)
            for (int k = 0; k < grid_.Columns(); ++k) {
                if (Flat(r, k))
                    continue;
                const int dc = k - seed.column, dr = r - seed.row;
                const int tx = static_cast<int>(dc * u.x + dr * w.x + 0.5);
                const int ty = static_cast<int>(dc * u.y + dr * w.y + 0.5);
                // Adds the predicted phase to the shift onto the seed block. With a = 16, seed
                // column 3, k = 5, dr = 0 and u.x = 1.5, tx is 3 and dx is 3 - 32 = -29: pixel 80
                // reads 51, three right of the seed's edge at 48.
                const LatticeShift start{tx % a_ + (seed.column - k) * a_, ty % b_ + (seed.row - r) * b_};
                // Corrects the prediction by up to 2 pixels each way; when no shift has a value
                // the prediction itself is used.
                const std::optional<LatticeFit> fit = grid_.BestShiftInRange(r, k, start, 2, 2, seed.lo, seed.hi);
                SubtractShifted(r, k, fit ? fit->shift : start, seed.hi);
            }
    }

    // Target = hi + source - source shifted, clipped; a shift leaving the
    // image leaves the block's copy.
    void SubtractShifted(int r, int k, LatticeShift shift, int hi)
    {
        const int x0 = a_ * k, y0 = b_ * r;
        if (x0 + shift.dx < 0 || y0 + shift.dy < 0 || x0 + shift.dx + a_ > source_.Width() ||
            y0 + shift.dy + b_ > source_.Height())
            return;
        for (int y = y0; y < y0 + b_; ++y) {
            const unsigned char* line = source_.Row(y);
            const unsigned char* shifted = source_.Row(y + shift.dy) + shift.dx;
            unsigned char* out = target_.Row(y);
            // Where source and shifted source agree the result is hi, the seed's brightest level;
            // a pixel 40 darker than its shifted counterpart gives hi - 40.
            for (int x = x0; x < x0 + a_; ++x)
                out[x] = static_cast<unsigned char>(std::clamp(hi + line[x] - shifted[x], 0, 255));
        }
    }

    const Bmp<unsigned char>& target_;
    const Bmp<unsigned char>& source_;
    LatticeGrid grid_;
    int a_, b_, c_, d_;
    double v_;
};

void CopyRows(const Bmp<unsigned char>& target, const Bmp<unsigned char>& source)
{
    for (int y = 0; y < source.Height(); ++y)
        std::memmove(target.Row(y), source.Row(y), static_cast<size_t>(source.Width()));
}

} // namespace

bool GreyLatticeSuppress(const Bmp<unsigned char>& target, const Bmp<unsigned char>& source, int a, int b, int c,
                         int d, double v)
{
    // The period searches rely on c being below a and b to stay within two blocks. The negated
    // test also rejects a NaN v. A refusal here leaves the target untouched, while a false from
    // Run leaves it a copy of the source.
    if (target.Width() != source.Width() || target.Height() != source.Height() || a <= 0 || b <= 0 || c < 0 ||
        !(v >= 0) || c >= std::min(a, b))
        return false;
    CopyRows(target, source);
    return LatticeSuppressor(target, source, c, d, v, a, b).Run();
}
