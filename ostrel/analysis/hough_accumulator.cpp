// The fast Hough accumulator. Each pass works in place on the padded rows
// with one scratch line: rows are updated in increasing (going down) or
// decreasing (going up) order, so that every row a merge reads still holds
// the previous level.

#include "analysis/hough_accumulator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Rates every slope of a square zone by the contrast of its line sums. Compute loads the zone into
// the middle third of the table, transforms it in place, folds the result into rows 0..N - 1 and
// lets BestColumn rate each column, one per slope. It does this once per diagonal sense and
// compares the weights as integers. Prepare has to succeed first, and since each Compute
// overwrites the one table, calls must not overlap.
int32_t ContrastWeight(double contrast)
{
    // Bounded before the conversion: the contrast of extreme sums may be large.
    return static_cast<int32_t>(std::clamp(contrast * 65536.0, 0.0, static_cast<double>(INT32_MAX)));
}

} // namespace

// The count must be above 0. Sums 0 and 4 give a deviation of 2 and a mean root of 1, so about
// 1.98; equal sums give 0.
double HoughContrast(const int32_t* sums, int count, int stride)
{
    double roots = 0, sum = 0, squares = 0;
    for (int i = 0; i < count; ++i) {
        const double v = sums[static_cast<ptrdiff_t>(i) * stride];
        roots += std::sqrt(std::max(v, 0.0));
        sum += v;
        squares += v * v;
    }
    // Rounding can push the variance of nearly equal sums just below 0, hence the bound before the
    // root.
    const double sd = std::sqrt(std::max(0.0, (squares - sum * sum / count) / count));
    const double meanRoot = roots / count;
    return sd / (meanRoot * meanRoot + 0.01);
}

HoughAccumulator& HoughAccumulator::Instance()
{
    static HoughAccumulator accumulator;
    return accumulator;
}

bool HoughAccumulator::Prepare(int log2Size, bool downLines, bool light)
{
    // The old table goes first, so two large tables never exist together. After a failure the
    // size, layout and flag keep their former values, and only the null table tells that nothing
    // is prepared.
    table_.reset();
    scratch_.reset();
    if (log2Size < 0 || log2Size > kMaxLog2Size)
        return false;
    const size_t size = size_t{1} << log2Size;
    table_.reset(new (std::nothrow) int32_t[3 * size * size]);
    scratch_.reset(new (std::nothrow) int32_t[size]);
    if (!table_ || !scratch_) {
        table_.reset();
        scratch_.reset();
        return false;
    }
    n_ = log2Size;
    size_ = static_cast<int>(size);
    layout_ = downLines ? kDown : kAcross;
    light_ = light;
    return true;
}

bool HoughAccumulator::Done()
{
    const bool prepared = Prepared();
    table_.reset();
    scratch_.reset();
    return prepared;
}

void HoughAccumulator::Load(const Bmp<unsigned char>& zone)
{
    const int n = size_;
    std::memset(table_.get(), 0, 3 * sizeof(int32_t) * static_cast<size_t>(n) * static_cast<size_t>(n));
    // Without `light` a black pixel counts 255 and a white one 0, so dark lines give the large
    // sums.
    const int darkness = light_ ? 0 : 255;
    const int sign = light_ ? 1 : -1;
    for (int y = 0; y < n; ++y) {
        const unsigned char* pixels = zone.ConstRow(y);
        for (int x = 0; x < n; ++x) {
            const int v = darkness + sign * pixels[x];
            if (layout_ == kAcross)
                Row(n + y)[x] = v;
            else
                Row(n + x)[y] = v; // lines down the zone run along the table's rows
        }
    }
}

void HoughAccumulator::TransformDown()
{
    const int n = size_;
    int32_t* scratch = scratch_.get();
    for (int a = 2; a <= n; a *= 2) {
        const int b = a / 2;
        // Column c0 + s of a block holds the line falling s rows over its a columns. The left half
        // supplies slope t, the right half the same slope t or t + 1 rows lower, for s = 2t or 2t
        // + 1. Rows start at n - a + 1 because a line starting higher cannot reach the zone.
        for (int c0 = 0; c0 < n; c0 += a)
            for (int r = n - a + 1; r <= 2 * n - 1; ++r) {
                const int32_t* row = Row(r) + c0;
                for (int t = 0; t < b; ++t) {
                    scratch[2 * t] = row[t] + Row(r + t)[c0 + b + t];
                    scratch[2 * t + 1] = row[t] + Row(r + t + 1)[c0 + b + t];
                }
                std::memcpy(Row(r) + c0, scratch, sizeof(int32_t) * static_cast<size_t>(a));
            }
    }
    // Lines starting N rows apart are one cyclic line, so their parts are added.
    for (int i = 0; i < n; ++i) {
        int32_t* row = Row(i);
        const int32_t* below = Row(i + n);
        for (int k = 0; k < n; ++k)
            row[k] += below[k];
    }
}

void HoughAccumulator::TransformUp()
{
    const int n = size_;
    int32_t* scratch = scratch_.get();
    for (int a = 2; a <= n; a *= 2) {
        const int b = a / 2;
        // A rising line may start up to a - 1 rows below the zone, hence the first row 2n + a - 2.
        for (int c0 = 0; c0 < n; c0 += a)
            for (int r = 2 * n + a - 2; r >= n; --r) {
                const int32_t* row = Row(r) + c0;
                for (int t = 0; t < b; ++t) {
                    scratch[2 * t] = row[t] + Row(r - t)[c0 + b + t];
                    scratch[2 * t + 1] = row[t] + Row(r - t - 1)[c0 + b + t];
                }
                std::memcpy(Row(r) + c0, scratch, sizeof(int32_t) * static_cast<size_t>(a));
            }
    }
    for (int i = 0; i < n; ++i) {
        int32_t* row = Row(i);
        const int32_t* inside = Row(n + i);
        const int32_t* below = Row(2 * n + i);
        for (int k = 0; k < n; ++k)
            row[k] = inside[k] + below[k];
    }
}

double HoughAccumulator::BestColumn(int* best) const
{
    // Below any contrast, so column 0 is taken first; on a tie the smaller slope stays.
    double top = -1;
    for (int k = 0; k < size_; ++k) {
        const double contrast = HoughContrast(table_.get() + k, size_, size_);
        if (contrast > top) {
            top = contrast;
            *best = k;
        }
    }
    return top;
}

bool HoughAccumulator::Compute(const Bmp<unsigned char>& zone, Best* best)
{
    if (!Prepared() || (layout_ != kDown && layout_ != kAcross))
        return false;
    if (zone.Width() != size_ || zone.Height() != size_)
        return false;
    int k = 0;
    Load(zone);
    TransformDown();
    const int32_t down = ContrastWeight(BestColumn(&k));
    *best = Best{0, k, down};
    // The first transform overwrote the table, so the zone is loaded again.
    Load(zone);
    TransformUp();
    // The other sense wins only with a strictly larger weight.
    const int32_t up = ContrastWeight(BestColumn(&k));
    if (up > best->weight)
        *best = Best{0, -k, up};
    return true;
}
