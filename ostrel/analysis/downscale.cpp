// Downscaling by the plain rules: each source row is added into per-column
// accumulators, and an output row is written when its band is complete.

#include "analysis/downscale.h"

#include "analysis/bit_cell.h"
#include "analysis/downscale_packed.h"
#include "analysis/packed_paths.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

template <typename U>
std::unique_ptr<U[]> Scratch(size_t count)
{
    return std::unique_ptr<U[]>(new (std::nothrow) U[count == 0 ? 1 : count]());
}

// ---- 1-bit cells --------------------------------------------------------------

// (whites 255 + n / 2) / n, the white fraction as a grey level.
uint8_t WhiteLevel(uint64_t whites, uint64_t n)
{
    return static_cast<uint8_t>((whites * 255 + n / 2) / n);
}

// Whole-factor cells from the zone's left edge; `edges` (count + 1 of them)
// give real-factor cells.
std::vector<BitCell> BitCells(int offset, int count, int kx)
{
    std::vector<BitCell> cells(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        cells[static_cast<size_t>(i)] = BitCell(offset + i * kx, offset + i * kx + kx);
    return cells;
}

// Bytes of a 1-bit row from the byte of its first pixel through that of
// pixel `end` - 1, pixels counted from the row's bit offset.
size_t BitBytes(int offset, int end)
{
    return static_cast<size_t>(offset + end + 7) / 8;
}

template <typename Sink>
bool BitCounts(const Bmp<BitPixel>& in, const std::vector<BitCell>& cells, int rows,
               const std::vector<int>& bandStarts, Sink&& sink)
{
    const auto whites = Scratch<uint32_t>(cells.size());
    if (!whites)
        return false;
    for (int j = 0; j < rows; ++j) {
        std::fill_n(whites.get(), cells.size(), 0u);
        for (int y = bandStarts[static_cast<size_t>(j)]; y < bandStarts[static_cast<size_t>(j) + 1]; ++y) {
            const uint8_t* row = in.ConstRow(y);
            for (size_t i = 0; i < cells.size(); ++i)
                whites[i] += cells[i].Whites(row);
        }
        sink(j, whites.get());
    }
    return true;
}

// Edges 0, k, 2k, .. of `count` cells of k.
std::vector<int> EvenBands(int count, int k)
{
    std::vector<int> starts(static_cast<size_t>(count) + 1);
    for (int j = 0; j <= count; ++j)
        starts[static_cast<size_t>(j)] = j * k;
    return starts;
}

// Writes output bits 0 .. count - 1 of a 1-bit row: its bytes reset to
// `fill`, then each bit set or cleared by `white`.
template <typename White>
void WriteBits(const Bmp<BitPixel>& out, int j, int count, uint8_t fill, White&& white)
{
    uint8_t* row = out.Row(j);
    const int offset = out.BitOffset();
    std::memset(row, fill, BitBytes(offset, count));
    for (int i = 0; i < count; ++i) {
        if (white(i))
            BitSet(row, offset + i);
        else
            BitClear(row, offset + i);
    }
}

// ---- grey and colour --------------------------------------------------------------

// The rounded mean (sum + n / 2) / n of a cell of n pixels. Below 2^23
// pixels a multiplication by ceil(2^55 / n) and a shift give the quotient
// exactly: sum + n / 2 < 256 n, so the product stays below 2^64 and its
// excess over the true quotient, below 256 n / 2^55, stays below 1 / n.
class CellMean {
public:
    explicit CellMean(uint64_t n) : n_(n), reciprocal_(n <= kExactCells ? ((uint64_t{1} << 55) + n - 1) / n : 0) {}

    int operator()(uint64_t sum) const
    {
        const uint64_t rounded = sum + n_ / 2;
        return static_cast<int>(reciprocal_ ? rounded * reciprocal_ >> 55 : rounded / n_);
    }

private:
    static constexpr uint64_t kExactCells = uint64_t{1} << 23;
    uint64_t n_;
    uint64_t reciprocal_;
};

// The level of a cell by the grey rule of `mode`.
uint8_t CellLevel(int mode, int mean, int lo, int hi)
{
    if (mode == 1)
        return static_cast<uint8_t>(lo);
    if (mode == 2)
        return static_cast<uint8_t>(hi);
    if (mode == 3)
        return static_cast<uint8_t>(mean - lo < hi - mean ? lo : hi);
    return static_cast<uint8_t>(mean);
}

// The grey rules over cells between column and band edges, for pixels of C
// bytes reduced byte by byte.
template <int C, typename OutRow, typename InRow>
bool GreyCells(OutRow&& outRow, InRow&& inRow, int count, int rows, const std::vector<int>& columnEdges,
               const std::vector<int>& bandStarts, int mode)
{
    const size_t cells = static_cast<size_t>(count) * C;
    const int columns = columnEdges.back();
    const auto sums = Scratch<uint64_t>(cells);
    const auto lows = Scratch<uint8_t>(cells);
    const auto highs = Scratch<uint8_t>(cells);
    const auto cellOf = Scratch<int>(static_cast<size_t>(columns));
    if (!sums || !lows || !highs || !cellOf)
        return false;
    for (int i = 0; i < count; ++i)
        for (int x = columnEdges[static_cast<size_t>(i)]; x < columnEdges[static_cast<size_t>(i) + 1]; ++x)
            cellOf[static_cast<size_t>(x)] = i;
    for (int j = 0; j < rows; ++j) {
        std::fill_n(sums.get(), cells, 0);
        std::fill_n(lows.get(), cells, 255);
        std::fill_n(highs.get(), cells, 0);
        const int top = bandStarts[static_cast<size_t>(j)], bottom = bandStarts[static_cast<size_t>(j) + 1];
        for (int y = top; y < bottom; ++y) {
            const uint8_t* row = inRow(y);
            for (int x = 0; x < columns; ++x) {
                const size_t cell = static_cast<size_t>(cellOf[static_cast<size_t>(x)]) * C;
                for (int k = 0; k < C; ++k) {
                    const uint8_t v = row[static_cast<size_t>(x) * C + k];
                    sums[cell + k] += v;
                    lows[cell + k] = std::min(lows[cell + k], v);
                    highs[cell + k] = std::max(highs[cell + k], v);
                }
            }
        }
        uint8_t* to = outRow(j);
        for (int i = 0; i < count; ++i) {
            const uint64_t n = static_cast<uint64_t>(columnEdges[static_cast<size_t>(i) + 1]
                                                     - columnEdges[static_cast<size_t>(i)])
                               * static_cast<uint64_t>(bottom - top);
            for (int k = 0; k < C; ++k) {
                const size_t cell = static_cast<size_t>(i) * C + k;
                to[cell] = CellLevel(mode, static_cast<int>((sums[cell] + n / 2) / n), lows[cell], highs[cell]);
            }
        }
    }
    return true;
}

// Bands of whole factors fold their rows into per-byte column sums, minima
// and maxima first, only those the mode needs, in straight loops over the
// row that the compiler packs; each cell then folds its kx columns. Column
// sums of 16 bits (twice as many to a packed add) hold bands of up to 257
// rows, of 32 bits bands of up to 2^24 rows.
constexpr int kShortSumRows = 257;
constexpr int kColumnSumRows = 1 << 24;

// Starts the column folds wanted (those not null) with a band's first row.
template <typename Sum>
void StartFolds(const uint8_t* __restrict row, size_t bytes, Sum* __restrict sums, uint8_t* __restrict lows,
                uint8_t* __restrict highs)
{
    if (sums)
        for (size_t b = 0; b < bytes; ++b)
            sums[b] = row[b];
    if (lows)
        std::memcpy(lows, row, bytes);
    if (highs)
        std::memcpy(highs, row, bytes);
}

// Adds a row's bytes into the column folds wanted (those not null).
template <typename Sum>
void FoldRow(const uint8_t* __restrict row, size_t bytes, Sum* __restrict sums, uint8_t* __restrict lows,
             uint8_t* __restrict highs)
{
    if (sums)
        for (size_t b = 0; b < bytes; ++b)
            sums[b] = static_cast<Sum>(sums[b] + row[b]);
    if (lows)
        for (size_t b = 0; b < bytes; ++b)
            lows[b] = std::min(lows[b], row[b]);
    if (highs)
        for (size_t b = 0; b < bytes; ++b)
            highs[b] = std::max(highs[b], row[b]);
}

// Mode 0 alone: the mean of each cell's kx column sums, in a loop that
// tests no mode. The usual factors get loops of their own length, which the
// compiler unrolls (Kx 0: any factor).
template <int C, size_t Kx, typename Sum>
void MeanCellsOf(uint8_t* to, const Sum* sums, int count, size_t kx, const CellMean& mean)
{
    const size_t span = (Kx ? Kx : kx) * C;
    for (size_t i = 0; i < static_cast<size_t>(count); ++i, sums += span, to += C)
        for (size_t k = 0; k < C; ++k) {
            uint64_t sum = 0;
            for (size_t b = k; b < span; b += C)
                sum += sums[b];
            to[k] = static_cast<uint8_t>(mean(sum));
        }
}

template <int C, typename Sum>
void MeanCells(uint8_t* to, const Sum* sums, int count, int kx, const CellMean& mean)
{
    const size_t factor = static_cast<size_t>(kx);
    switch (kx) {
    case 2:
        return MeanCellsOf<C, 2>(to, sums, count, factor, mean);
    case 4:
        return MeanCellsOf<C, 4>(to, sums, count, factor, mean);
    case 8:
        return MeanCellsOf<C, 8>(to, sums, count, factor, mean);
    default:
        return MeanCellsOf<C, 0>(to, sums, count, factor, mean);
    }
}

template <int C, typename Sum, typename OutRow, typename InRow>
bool WholeBands(OutRow&& outRow, InRow&& inRow, int count, int rows, int kx, int ky, int mode)
{
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(kx) * C;
    const bool wantSum = mode == 0 || mode == 3, wantLow = mode == 1 || mode == 3, wantHigh = mode >= 2;
    const auto sums = Scratch<Sum>(wantSum ? bytes : 0);
    const auto lows = Scratch<uint8_t>(wantLow ? bytes : 0);
    const auto highs = Scratch<uint8_t>(wantHigh ? bytes : 0);
    if (!sums || !lows || !highs)
        return false;
    const CellMean mean(uint64_t{static_cast<uint32_t>(kx)} * static_cast<uint32_t>(ky));
    Sum* const sumFolds = wantSum ? sums.get() : nullptr;
    uint8_t* const lowFolds = wantLow ? lows.get() : nullptr;
    uint8_t* const highFolds = wantHigh ? highs.get() : nullptr;
    for (int j = 0; j < rows; ++j) {
        StartFolds(inRow(j * ky), bytes, sumFolds, lowFolds, highFolds);
        for (int y = j * ky + 1; y < j * ky + ky; ++y)
            FoldRow(inRow(y), bytes, sumFolds, lowFolds, highFolds);
        uint8_t* to = outRow(j);
        if (mode == 0) {
            MeanCells<C>(to, sums.get(), count, kx, mean);
            continue;
        }
        for (size_t cell = 0; cell < static_cast<size_t>(count) * C; ++cell) {
            const size_t first = cell / C * static_cast<size_t>(kx) * C + cell % C;
            uint64_t sum = 0;
            int lo = 255, hi = 0;
            for (size_t b = first; b < first + static_cast<size_t>(kx) * C; b += C) {
                sum += wantSum ? sums[b] : 0;
                lo = wantLow ? std::min<int>(lo, lows[b]) : lo;
                hi = wantHigh ? std::max<int>(hi, highs[b]) : hi;
            }
            to[cell] = CellLevel(mode, wantSum ? mean(sum) : 0, lo, hi);
        }
    }
    return true;
}

template <typename T>
constexpr int kChannels = sizeof(T);

template <typename T>
bool WholeGrey(const Bmp<T>& out, const Bmp<T>& in, int kx, int ky, int mode)
{
    if (kx < 1 || ky < 1 || mode < 0 || mode > 3)
        return false;
    const int count = in.Width() / kx, rows = in.Height() / ky;
    if (out.Width() < count || out.Height() < rows)
        return false;
    if (count == 0 || rows == 0)
        return true;
    PackedPair pair;
    if (PackedDownscaleBuilt() && PackedRowsNow() && PackedPairOf(kx, ky, pair)) {
        if constexpr (kChannels<T> == 1)
            return GreyDownscalePacked(out, in, pair, mode);
        else
            return RgbDownscalePacked(out, in, pair, mode);
    }
    const auto outRow = [&](int j) { return reinterpret_cast<uint8_t*>(out.Row(j)); };
    const auto inRow = [&](int y) { return reinterpret_cast<const uint8_t*>(in.ConstRow(y)); };
    if (ky <= kShortSumRows)
        return WholeBands<kChannels<T>, uint16_t>(outRow, inRow, count, rows, kx, ky, mode);
    if (ky < kColumnSumRows)
        return WholeBands<kChannels<T>, uint32_t>(outRow, inRow, count, rows, kx, ky, mode);
    return GreyCells<kChannels<T>>(outRow, inRow, count, rows, EvenBands(count, kx), EvenBands(rows, ky), mode);
}

// ---- real factors -----------------------------------------------------------------

// Cell edges trunc(c i + 0.5) for i = 0..count, c >= 1, within `extent`.
std::vector<int> RealEdges(int count, double c, int extent)
{
    std::vector<int> edges(static_cast<size_t>(count) + 1);
    for (int i = 0; i <= count; ++i)
        edges[static_cast<size_t>(i)] = std::min(extent, static_cast<int>(c * i + 0.5));
    return edges;
}

// The output size for real factors, or false.
bool RealSize(double cx, double cy, int width, int height, int mode, int& count, int& rows)
{
    if (mode != 0 || !(cx >= 1.0) || !(cy >= 1.0))
        return false;
    count = static_cast<int>(width / cx);
    rows = static_cast<int>(height / cy);
    return count >= 1 && rows >= 1;
}

// 2 x 2 on whole bytes: the packed steps, then the cells left by the rules.
bool BwPairs(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, const std::vector<BitCell>& cells, int count,
             int rows, int mode)
{
    for (int j = 0; j < rows; ++j) {
        const uint8_t* r0 = in.ConstRow(2 * j);
        const uint8_t* r1 = in.ConstRow(2 * j + 1);
        uint8_t* to = out.Row(j);
        const int done = BwRow2x2Packed(to, r0, r1, count, mode);
        std::memset(to + done / 8, mode == 2 ? 0 : 0xFF, BitBytes(0, count) - static_cast<size_t>(done / 8));
        for (int i = done; i < count; ++i) {
            const BitCell& cell = cells[static_cast<size_t>(i)];
            const bool white = mode == 1   ? cell.AllWhite(r0) && cell.AllWhite(r1)
                               : mode == 2 ? cell.AnyWhite(r0) || cell.AnyWhite(r1)
                                           : cell.Whites(r0) + cell.Whites(r1) >= 2;
            if (white)
                BitSet(to, i);
            else
                BitClear(to, i);
        }
    }
    return true;
}

} // namespace

bool BwDownscale(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int kx, int ky, int mode)
{
    if (kx < 1 || ky < 1 || mode < 1 || mode > 3)
        return false;
    const int count = in.Width() / kx, rows = in.Height() / ky;
    if (out.Width() < count || out.Height() < rows)
        return false;
    if (count == 0 || rows == 0)
        return true;
    const int offset = in.BitOffset();
    const std::vector<BitCell> cells = BitCells(offset, count, kx);
    if (kx == 2 && ky == 2 && offset == 0 && out.BitOffset() == 0 && PackedDownscaleBuilt() && PackedRowsNow())
        return BwPairs(out, in, cells, count, rows, mode);
    if (mode == 3) {
        const uint64_t half = (uint64_t{static_cast<uint32_t>(kx)} * static_cast<uint32_t>(ky) + 1) / 2;
        return BitCounts(in, cells, rows, EvenBands(rows, ky), [&](int j, const uint32_t* whites) {
            WriteBits(out, j, count, 0xFF, [&](int i) { return whites[i] >= half; });
        });
    }
    // Modes 1 and 2 fold the band into one row first.
    const size_t bytes = BitBytes(offset, count * kx);
    const auto band = Scratch<uint8_t>(bytes);
    if (!band)
        return false;
    for (int j = 0; j < rows; ++j) {
        std::memset(band.get(), mode == 1 ? 0xFF : 0, bytes);
        for (int y = j * ky; y < j * ky + ky; ++y) {
            const uint8_t* row = in.ConstRow(y);
            for (size_t b = 0; b < bytes; ++b)
                band[b] = mode == 1 ? band[b] & row[b] : band[b] | row[b];
        }
        WriteBits(out, j, count, mode == 1 ? 0xFF : 0, [&](int i) {
            const BitCell& cell = cells[static_cast<size_t>(i)];
            return mode == 1 ? cell.AllWhite(band.get()) : cell.AnyWhite(band.get());
        });
    }
    return true;
}

bool BwDownscaleToGrey(const Bmp<unsigned char>& out, const Bmp<BitPixel>& in, int kx, int ky, int mode)
{
    if (kx < 1 || ky < 1 || mode != 0)
        return false;
    const int count = in.Width() / kx, rows = in.Height() / ky;
    if (out.Width() < count || out.Height() < rows)
        return false;
    if (count == 0 || rows == 0)
        return true;
    const uint64_t n = uint64_t{static_cast<uint32_t>(kx)} * static_cast<uint32_t>(ky);
    return BitCounts(in, BitCells(in.BitOffset(), count, kx), rows, EvenBands(rows, ky),
                     [&](int j, const uint32_t* whites) {
                         unsigned char* to = out.Row(j);
                         for (int i = 0; i < count; ++i)
                             to[i] = WhiteLevel(whites[i], n);
                     });
}

bool GreyDownscale(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int kx, int ky, int mode)
{
    return WholeGrey(out, in, kx, ky, mode);
}

bool RgbDownscale(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int kx, int ky, int mode)
{
    return WholeGrey(out, in, kx, ky, mode);
}

bool BwDownscaleToGreyReal(const Bmp<unsigned char>& out, const Bmp<BitPixel>& in, double cx, double cy, int mode)
{
    int count = 0, rows = 0;
    if (!RealSize(cx, cy, in.Width(), in.Height(), mode, count, rows))
        return false;
    if (out.Width() < count || out.Height() < rows)
        return false;
    const std::vector<int> columns = RealEdges(count, cx, in.Width()), bands = RealEdges(rows, cy, in.Height());
    std::vector<BitCell> cells(static_cast<size_t>(count));
    const int offset = in.BitOffset();
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = BitCell(offset + columns[i], offset + columns[i + 1]);
    return BitCounts(in, cells, rows, bands, [&](int j, const uint32_t* whites) {
        const uint64_t height = static_cast<uint64_t>(bands[static_cast<size_t>(j) + 1] - bands[static_cast<size_t>(j)]);
        unsigned char* to = out.Row(j);
        for (size_t i = 0; i < cells.size(); ++i)
            to[i] = WhiteLevel(whites[i], static_cast<uint64_t>(columns[i + 1] - columns[i]) * height);
    });
}

bool GreyDownscaleReal(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, double cx, double cy, int mode)
{
    int count = 0, rows = 0;
    if (!RealSize(cx, cy, in.Width(), in.Height(), mode, count, rows))
        return false;
    if (out.Width() < count || out.Height() < rows)
        return false;
    return GreyCells<1>([&](int j) { return out.Row(j); }, [&](int y) { return in.ConstRow(y); }, count, rows,
                        RealEdges(count, cx, in.Width()), RealEdges(rows, cy, in.Height()), 0);
}
