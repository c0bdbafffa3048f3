// The block smoothing in one pass down the page. Block row i is classed
// once the block means of rows i - 3 to i + 3 are known (its 5 x 5 windows
// are centred on rows i - 1 and i + 1), and its four pixel rows are written
// right after, so every working array is a few rows long. The loops are
// straight runs over rows that the compiler packs, once for SSE2 and once
// for AVX2.

#include "analysis/block_smooth_rows.h"

#include "analysis/packed_paths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

template <typename U>
std::unique_ptr<U[]> Scratch(size_t count)
{
    return std::unique_ptr<U[]>(new (std::nothrow) U[count == 0 ? 1 : count]());
}

// v[j] = the sum of rows[0..count - 1][j].
void SumRows(uint32_t* __restrict v, const uint32_t* const* rows, int count, int n)
{
    std::memcpy(v, rows[0], static_cast<size_t>(n) * sizeof(uint32_t));
    for (int k = 1; k < count; ++k) {
        const uint32_t* __restrict row = rows[k];
        for (int j = 0; j < n; ++j)
            v[j] += row[j];
    }
}

// out[j] = (v[j - R] + ... + v[j + R]) / (2R + 1)^2 for R <= j < n - R.
template <int R>
void BoxMeans(uint32_t* __restrict out, const uint32_t* __restrict v, int n)
{
    constexpr uint32_t kCount = (2 * R + 1) * (2 * R + 1);
    for (int j = R; j + R < n; ++j) {
        uint32_t sum = 0;
        for (int d = -R; d <= R; ++d)
            sum += v[j + d];
        out[j] = sum / kCount;
    }
}

// The mean and mean square of every block (sums over 16 pixels, divided),
// and the box means over 3 x 3 and 5 x 5 of them, computed for a block row
// when the rows they need are in. Rows of a ring are indexed modulo its
// length. The 5 x 5 rows are padded with a 0 at both ends, so that the
// boxes on either side of a block are read without a test; a box that
// leaves the grid has mean 0 and mean square 0.
class BlockRows {
public:
    BlockRows(const Bmp<unsigned char>& source, int rows, int cols) : source_(source), rows_(rows), cols_(cols) {}

    bool Allocate()
    {
        const size_t cols = static_cast<size_t>(cols_), width = 4 * cols;
        mean_ = Scratch<uint32_t>(kMeanRing * cols);
        square_ = Scratch<uint32_t>(kMeanRing * cols);
        windowMean_ = Scratch<uint32_t>(kWindowRing * (cols + 2));
        windowSquare_ = Scratch<uint32_t>(kWindowRing * (cols + 2));
        sums_ = Scratch<uint16_t>(width);
        squares_ = Scratch<uint32_t>(width);
        vertical_ = Scratch<uint32_t>(cols);
        return mean_ && square_ && windowMean_ && windowSquare_ && sums_ && squares_ && vertical_;
    }

    // Block row k's means, from its four pixel rows.
    void AddBlockRow(int k)
    {
        const int width = 4 * cols_;
        const unsigned char* r0 = source_.ConstRow(4 * k);
        const unsigned char* r1 = source_.ConstRow(4 * k + 1);
        const unsigned char* r2 = source_.ConstRow(4 * k + 2);
        const unsigned char* r3 = source_.ConstRow(4 * k + 3);
        ColumnSums(sums_.get(), squares_.get(), r0, r1, r2, r3, width);
        BlockMeans(Mean(k), Square(k), sums_.get(), squares_.get(), cols_);
    }

    // The 5 x 5 box means centred on block row a, whose block means (rows
    // a - 2 to a + 2) are in.
    void AddWindowRow(int a)
    {
        uint32_t* mean = RingRow(windowMean_.get(), a);
        uint32_t* square = RingRow(windowSquare_.get(), a);
        std::fill_n(mean, cols_ + 2, 0);
        std::fill_n(square, cols_ + 2, 0);
        if (a < 2 || a + 2 >= rows_ || cols_ < 5)
            return;
        const uint32_t* means[5] = {Mean(a - 2), Mean(a - 1), Mean(a), Mean(a + 1), Mean(a + 2)};
        const uint32_t* squares[5] = {Square(a - 2), Square(a - 1), Square(a), Square(a + 1), Square(a + 2)};
        SumRows(vertical_.get(), means, 5, cols_);
        BoxMeans<2>(mean + 1, vertical_.get(), cols_);
        SumRows(vertical_.get(), squares, 5, cols_);
        BoxMeans<2>(square + 1, vertical_.get(), cols_);
    }

    // The 3 x 3 box means of the block means centred on row i, into out.
    void CentreRow(uint32_t* out, int i)
    {
        std::fill_n(out, cols_, 0);
        if (i < 1 || i + 1 >= rows_ || cols_ < 3)
            return;
        const uint32_t* means[3] = {Mean(i - 1), Mean(i), Mean(i + 1)};
        SumRows(vertical_.get(), means, 3, cols_);
        BoxMeans<1>(out, vertical_.get(), cols_);
    }

    const uint32_t* Mean(int k) const { return mean_.get() + static_cast<size_t>(k % kMeanRing) * cols_; }
    const uint32_t* Square(int k) const { return square_.get() + static_cast<size_t>(k % kMeanRing) * cols_; }
    // Row a of the 5 x 5 boxes, padded: entry j + 1 holds column j. Zeros
    // for a row outside the grid.
    const uint32_t* WindowMean(int a) const { return RingRow(windowMean_.get(), a); }
    const uint32_t* WindowSquare(int a) const { return RingRow(windowSquare_.get(), a); }

private:
    static constexpr int kMeanRing = 8;   // block rows i - 3 .. i + 3
    static constexpr int kWindowRing = 4; // box rows i - 1 .. i + 1, and one outside

    uint32_t* Mean(int k) { return mean_.get() + static_cast<size_t>(k % kMeanRing) * cols_; }
    uint32_t* Square(int k) { return square_.get() + static_cast<size_t>(k % kMeanRing) * cols_; }
    uint32_t* RingRow(uint32_t* ring, int a) const
    {
        return ring + static_cast<size_t>((a + kWindowRing) % kWindowRing) * (cols_ + 2);
    }

    // Per column, the sum of four rows' levels and of their squares.
    static void ColumnSums(uint16_t* __restrict sums, uint32_t* __restrict squares,
                           const unsigned char* __restrict r0, const unsigned char* __restrict r1,
                           const unsigned char* __restrict r2, const unsigned char* __restrict r3, int width)
    {
        for (int x = 0; x < width; ++x) {
            sums[x] = static_cast<uint16_t>(r0[x] + r1[x] + r2[x] + r3[x]);
            squares[x] = static_cast<uint32_t>(r0[x] * r0[x] + r1[x] * r1[x] + r2[x] * r2[x] + r3[x] * r3[x]);
        }
    }

    static void BlockMeans(uint32_t* __restrict mean, uint32_t* __restrict square, const uint16_t* __restrict sums,
                           const uint32_t* __restrict squares, int cols)
    {
        for (int j = 0; j < cols; ++j) {
            const int x = 4 * j;
            mean[j] = static_cast<uint32_t>(sums[x] + sums[x + 1] + sums[x + 2] + sums[x + 3]) / 16;
            square[j] = (squares[x] + squares[x + 1] + squares[x + 2] + squares[x + 3]) / 16;
        }
    }

    const Bmp<unsigned char>& source_;
    int rows_, cols_;
    std::unique_ptr<uint32_t[]> mean_, square_, windowMean_, windowSquare_, vertical_;
    std::unique_ptr<uint16_t[]> sums_;
    std::unique_ptr<uint32_t[]> squares_;
};

// The variance test of each block of a row: of its four 5 x 5 windows
// (centred on the diagonal neighbours, in the order upper-left,
// upper-right, lower-left, lower-right) the one whose mean is nearest the
// 3 x 3 centre's, the earliest on a tie, gives the variance. Means are at
// most 255, so the first window is always nearer than the starting
// distance of 65535.
void VarianceRow(uint8_t* __restrict flat, const uint32_t* __restrict centre, const uint32_t* __restrict upMean,
                 const uint32_t* __restrict upSquare, const uint32_t* __restrict downMean,
                 const uint32_t* __restrict downSquare, int cols, int limit)
{
    for (int j = 0; j < cols; ++j) {
        const int32_t c = static_cast<int32_t>(centre[j]);
        int32_t mean = static_cast<int32_t>(upMean[j]), square = static_cast<int32_t>(upSquare[j]);
        int32_t best = std::abs(c - mean);
        const auto nearer = [&](uint32_t m, uint32_t q) {
            const int32_t distance = std::abs(c - static_cast<int32_t>(m));
            const bool take = distance < best;
            best = take ? distance : best;
            mean = take ? static_cast<int32_t>(m) : mean;
            square = take ? static_cast<int32_t>(q) : square;
        };
        nearer(upMean[j + 2], upSquare[j + 2]);
        nearer(downMean[j], downSquare[j]);
        nearer(downMean[j + 2], downSquare[j + 2]);
        flat[j] = square - mean * mean <= limit;
    }
}

// Blocks whose gradient energy, from the means of their four side
// neighbours, exceeds the gradient limit are not flat; the blocks of the
// outer ring have none.
void GradientRow(uint8_t* __restrict flat, const uint32_t* __restrict above, const uint32_t* __restrict here,
                 const uint32_t* __restrict below, int cols, int limit)
{
    for (int j = 1; j + 1 < cols; ++j) {
        const int32_t vertical = static_cast<int32_t>(above[j] - below[j]);
        const int32_t horizontal = static_cast<int32_t>(here[j - 1] - here[j + 1]);
        flat[j] &= vertical * vertical + horizontal * horizontal <= limit;
    }
}

void ClassRow(uint8_t* flat, const BlockRows& blocks, const uint32_t* centre, int i, int rows, int cols, int limit)
{
    VarianceRow(flat, centre, blocks.WindowMean(i - 1), blocks.WindowSquare(i - 1), blocks.WindowMean(i + 1),
                blocks.WindowSquare(i + 1), cols, limit);
    if (i >= 1 && i + 1 < rows)
        GradientRow(flat, blocks.Mean(i - 1), blocks.Mean(i), blocks.Mean(i + 1), cols, limit / 10);
}

// The truncated 5 x 5 means of a row, 0 where the window leaves the
// processed area, from the column sums of its five rows kept up to date
// down the page.
class FiveByFive {
public:
    FiveByFive(const Bmp<unsigned char>& source, int width, int height)
        : source_(source), width_(width), height_(height)
    {
    }

    bool Allocate()
    {
        columns_ = Scratch<uint16_t>(static_cast<size_t>(width_));
        return columns_ != nullptr;
    }

    // Row y's means into out; rows in order from the top.
    void Row(unsigned char* out, int y)
    {
        uint16_t* columns = columns_.get();
        if (y < 2 || y + 2 >= height_ || width_ < 5) {
            std::memset(out, 0, static_cast<size_t>(width_));
            return;
        }
        if (y == 2) {
            std::fill_n(columns, width_, 0);
            for (int k = 0; k < 5; ++k)
                Add(columns, source_.ConstRow(k));
        } else {
            const unsigned char* entering = source_.ConstRow(y + 2);
            const unsigned char* leaving = source_.ConstRow(y - 3);
            for (int x = 0; x < width_; ++x)
                columns[x] = static_cast<uint16_t>(columns[x] + entering[x] - leaving[x]);
        }
        out[0] = out[1] = out[width_ - 2] = out[width_ - 1] = 0;
        Means(out, columns, width_);
    }

private:
    static void Means(unsigned char* __restrict out, const uint16_t* __restrict columns, int width)
    {
        for (int x = 2; x + 2 < width; ++x) {
            const uint16_t sum = static_cast<uint16_t>(columns[x - 2] + columns[x - 1] + columns[x] +
                                                       columns[x + 1] + columns[x + 2]);
            out[x] = static_cast<unsigned char>(sum / 25);
        }
    }

    void Add(uint16_t* columns, const unsigned char* row) const
    {
        for (int x = 0; x < width_; ++x)
            columns[x] = static_cast<uint16_t>(columns[x] + row[x]);
    }

    const Bmp<unsigned char>& source_;
    int width_, height_;
    std::unique_ptr<uint16_t[]> columns_;
};

// By value, so that the loops below pack into byte minima and maxima.
uint8_t Lower(uint8_t a, uint8_t b)
{
    return a < b ? a : b;
}
uint8_t Upper(uint8_t a, uint8_t b)
{
    return a < b ? b : a;
}
uint8_t Median3(uint8_t a, uint8_t b, uint8_t c)
{
    return Upper(Lower(a, b), Lower(Upper(a, b), c));
}

// Columns first..end - 1 of three rows, each column sorted into low,
// middle and high.
void SortColumns(uint8_t* __restrict low, uint8_t* __restrict middle, uint8_t* __restrict high,
                 const unsigned char* __restrict up, const unsigned char* __restrict mid,
                 const unsigned char* __restrict down, int first, int end)
{
    for (int x = first; x < end; ++x) {
        const uint8_t a = Lower(up[x], mid[x]), b = Upper(up[x], mid[x]), c = down[x];
        low[x] = Lower(a, c);
        middle[x] = Upper(a, Lower(b, c));
        high[x] = Upper(b, c);
    }
}

// The median of the nine values of columns x - 1 .. x + 1, sorted: the
// median of the largest low, the median middle and the smallest high.
void MediansOfSorted(unsigned char* __restrict out, const uint8_t* __restrict low,
                     const uint8_t* __restrict middle, const uint8_t* __restrict high, int first, int end)
{
    for (int x = first; x < end; ++x) {
        const uint8_t lows = Upper(Upper(low[x - 1], low[x]), low[x + 1]);
        const uint8_t middles = Median3(middle[x - 1], middle[x], middle[x + 1]);
        const uint8_t highs = Lower(Lower(high[x - 1], high[x]), high[x + 1]);
        out[x] = Median3(lows, middles, highs);
    }
}

// The 3 x 3 medians of row y at columns first..end - 1, all with both
// neighbours inside the rows.
class Medians {
public:
    explicit Medians(int width) : width_(width) {}

    bool Allocate()
    {
        sorted_ = Scratch<uint8_t>(3 * static_cast<size_t>(width_));
        return sorted_ != nullptr;
    }

    void Row(unsigned char* out, const Bmp<unsigned char>& source, int y, int first, int end)
    {
        uint8_t* low = sorted_.get();
        uint8_t* middle = low + width_;
        uint8_t* high = middle + width_;
        SortColumns(low, middle, high, source.ConstRow(y - 1), source.ConstRow(y), source.ConstRow(y + 1),
                    first - 1, end + 1);
        MediansOfSorted(out, low, middle, high, first, end);
    }

private:
    int width_;
    std::unique_ptr<uint8_t[]> sorted_;
};

// out[x] = keep[x] ? mean[x] : other[x], keep[x] being 0 or 255.
void Select(unsigned char* __restrict out, const uint8_t* __restrict keep, const unsigned char* __restrict mean,
            const unsigned char* __restrict other, int width)
{
    for (int x = 0; x < width; ++x)
        out[x] = static_cast<unsigned char>((mean[x] & keep[x]) | (other[x] & ~keep[x]));
}

// keep[x] = 255 where pixel x of the block row takes the 5 x 5 mean: in the
// flat blocks and in the frame (the outer blocks); 0 elsewhere. Whether any
// pixel does not.
bool MeanMask(uint8_t* keep, const uint8_t* flat, int cols, bool frameRow)
{
    bool others = false;
    for (int j = 0; j < cols; ++j) {
        const bool mean = frameRow || j == 0 || j + 1 == cols || flat[j];
        std::memset(keep + 4 * j, mean ? 0xFF : 0, 4);
        others = others || !mean;
    }
    return others;
}

// The whole pass, built once for SSE2 and once for AVX2 below.
inline bool SmoothRows(const Bmp<unsigned char>& source, const Bmp<unsigned char>& target, int mode)
{
    const int rows = source.Height() / 4, cols = source.Width() / 4;
    const int w4 = 4 * cols, h4 = 4 * rows;
    if (rows == 0 || cols == 0)
        return true;
    BlockRows blocks(source, rows, cols);
    FiveByFive means(source, w4, h4);
    Medians medians(w4);
    const auto flat = Scratch<uint8_t>(static_cast<size_t>(cols));
    const auto centre = Scratch<uint32_t>(static_cast<size_t>(cols));
    const auto keep = Scratch<uint8_t>(static_cast<size_t>(w4));
    const auto meanRow = Scratch<unsigned char>(static_cast<size_t>(w4));
    const auto medianRow = Scratch<unsigned char>(static_cast<size_t>(w4));
    if (!blocks.Allocate() || !means.Allocate() || !medians.Allocate() || !flat || !centre || !keep || !meanRow ||
        !medianRow)
        return false;
    const int limit = SmoothVarianceLimit(mode);
    for (int k = 0; k < std::min(rows, 3); ++k)
        blocks.AddBlockRow(k);
    for (int a = -1; a < std::min(rows, 1); ++a)
        blocks.AddWindowRow(a);
    for (int i = 0; i < rows; ++i) {
        if (i + 3 < rows)
            blocks.AddBlockRow(i + 3);
        blocks.AddWindowRow(i + 1);
        blocks.CentreRow(centre.get(), i);
        ClassRow(flat.get(), blocks, centre.get(), i, rows, cols, limit);
        const bool others = MeanMask(keep.get(), flat.get(), cols, i == 0 || i + 1 == rows);
        for (int y = 4 * i; y < 4 * i + 4; ++y) {
            unsigned char* out = target.Row(y);
            means.Row(meanRow.get(), y);
            if (!others) {
                std::memcpy(out, meanRow.get(), static_cast<size_t>(w4));
                continue;
            }
            const unsigned char* other = medianRow.get();
            if (mode == 0)
                other = source.ConstRow(y);
            else if (mode == 1)
                medians.Row(medianRow.get(), source, y, 4, w4 - 4);
            else // other modes leave the pixel
                std::memcpy(medianRow.get(), out, static_cast<size_t>(w4));
            Select(out, keep.get(), meanRow.get(), other, w4);
        }
    }
    return true;
}

bool SmoothRowsSse2(const Bmp<unsigned char>& source, const Bmp<unsigned char>& target, int mode)
{
    return SmoothRows(source, target, mode);
}

// Everything the pass calls is inlined into it, so that every loop packs
// into AVX2.
__attribute__((target("avx2"), flatten)) bool SmoothRowsAvx2(const Bmp<unsigned char>& source,
                                                              const Bmp<unsigned char>& target, int mode)
{
    return SmoothRows(source, target, mode);
}

} // namespace

bool GreyBlockSmoothRows(const Bmp<unsigned char>& source, const Bmp<unsigned char>& target, int mode)
{
    return PackedTierNow() == PackedTier::kAvx2 ? SmoothRowsAvx2(source, target, mode)
                                                : SmoothRowsSse2(source, target, mode);
}
