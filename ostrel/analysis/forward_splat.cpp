// Forward splatting into a darkness grid.

#include "analysis/forward_splat.h"

#include "analysis/packed_paths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace {

constexpr int32_t kWhite = 255 * 1024; // a full pixel's darkness is 1024 per level
constexpr double kPositionLimit = 1099511627776.0 * 256; // 2^40 pixels in 1/256

// The darkness left to take from each destination pixel, one 32-bit value
// a pixel, for a band of destination rows that moves down the page: a
// source row only reaches the rows from its lowest position to its highest,
// and rows above the lowest position of the current source row receive
// nothing more, so they are written out and their cells reused. A map that
// spreads a source row over the whole page keeps every row in the band.
//
// A subtraction stops at 0: the cells only decrease, so a pixel that has
// reached black stays black whatever else lands on it (and no sum of
// darkness can overflow).
class DarknessBand {
public:
    DarknessBand(const Bmp<unsigned char>& out, int64_t bandRows)
        : out_(out), width_(out.Width()), height_(out.Height()),
          rows_(static_cast<int>(std::clamp<int64_t>(bandRows, 1, out.Height())))
    {
    }

    bool Allocate()
    {
        const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(rows_);
        cells_.reset(new (std::nothrow) int32_t[count]);
        row_.reset(new (std::nothrow) int32_t*[static_cast<size_t>(height_)]);
        if (!cells_ || !row_)
            return false;
        std::fill_n(cells_.get(), count, kWhite);
        for (int y = 0; y < height_; ++y)
            row_[static_cast<size_t>(y)] = cells_.get() + static_cast<size_t>(y % rows_) * static_cast<size_t>(width_);
        return true;
    }

    // Writes out the rows above `lowest`, which nothing reaches any more.
    void Advance(int64_t lowest)
    {
        const int end = static_cast<int>(std::clamp<int64_t>(lowest, 0, height_));
        for (; written_ < end; ++written_) {
            int32_t* cells = row_[static_cast<size_t>(written_)];
            unsigned char* to = out_.Row(written_);
            for (int x = 0; x < width_; ++x) {
                to[x] = static_cast<unsigned char>(std::clamp(cells[x], 0, kWhite) >> 10);
                cells[x] = kWhite;
            }
        }
    }
    void Finish() { Advance(height_); }

    // Splats a source row of grey levels whose pixel x lands at X = colX[x]
    // + dx, Y = colY[x] + dy (1/256 pixel, the top-left corner of the four
    // destination pixels hit). Positions of 32 bits: those of every map
    // whose tables stay within +-2^29 (see Narrow); white chunks of pixels
    // are passed over. The same loops built for AVX2 when `avx2`.
    void SplatRow(const int32_t* colX, const int32_t* colY, int32_t dx, int32_t dy, const unsigned char* levels,
                  int width, bool avx2)
    {
        if (avx2)
            SplatRowAvx2(colX, colY, dx, dy, levels, width);
        else
            SplatChunks(colX, colY, dx, dy, levels, width);
    }

    // The same with positions of 64 bits, pixel by pixel, each checked.
    void SplatRow(const int64_t* colX, const int64_t* colY, int64_t dx, int64_t dy, const unsigned char* levels,
                  int width)
    {
        for (int x = 0; x < width; ++x) {
            if (levels[x] == 255)
                continue;
            const Share<int64_t> s = ShareOf(colX[x] + dx, colY[x] + dy, 255 - levels[x]);
            TakeChecked(s.x0, s.y0, s.d00, s.d01, s.d10, s.d11);
        }
    }

private:
    static constexpr int kChunk = 64;

    void SplatChunks(const int32_t* colX, const int32_t* colY, int32_t dx, int32_t dy, const unsigned char* levels,
                     int width)
    {
        for (int start = 0; start < width; start += kChunk) {
            const int n = std::min(kChunk, width - start);
            if (AllWhite(levels + start, n))
                continue;
            Weigh(colX + start, colY + start, dx, dy, levels + start, n);
            TakeRuns(n);
        }
    }

    // Everything it calls is inlined, so that the loops pack into AVX2.
    __attribute__((target("avx2"), flatten)) void SplatRowAvx2(const int32_t* colX, const int32_t* colY, int32_t dx,
                                                               int32_t dy, const unsigned char* levels, int width)
    {
        SplatChunks(colX, colY, dx, dy, levels, width);
    }

    // The darkness a pixel gives the four destination pixels around its
    // position, by bilinear weights in 1/1024 of a level; positions of
    // either width, one rule for both.
    template <typename P>
    struct Share {
        P x0, y0; // floor
        int32_t d00, d01, d10, d11; // left top, left bottom, right top, right bottom
    };

    template <typename P>
    static Share<P> ShareOf(P x, P y, int32_t dark)
    {
        const auto fx = static_cast<int32_t>(x & 255), fy = static_cast<int32_t>(y & 255);
        const int32_t wx0 = 256 - fx, wy0 = 256 - fy;
        return {static_cast<P>(x >> 8), static_cast<P>(y >> 8), ((wx0 * wy0) >> 6) * dark,
                ((wx0 * fy) >> 6) * dark, ((fx * wy0) >> 6) * dark, ((fx * fy) >> 6) * dark};
    }

    // Eight pixels a step.
    static bool AllWhite(const unsigned char* levels, int n)
    {
        int x = 0;
        for (; x + 8 <= n; x += 8) {
            uint64_t eight;
            std::memcpy(&eight, levels + x, 8);
            if (eight != ~uint64_t{0})
                return false;
        }
        for (; x < n; ++x)
            if (levels[x] != 255)
                return false;
        return true;
    }

    // ShareOf for a chunk of pixels at once, in 32 bits, in a straight loop
    // the compiler packs.
    void Weigh(const int32_t* __restrict colX, const int32_t* __restrict colY, int32_t dx, int32_t dy,
               const unsigned char* __restrict levels, int n)
    {
        Chunk& c = chunk_;
        for (int i = 0; i < n; ++i) {
            const Share<int32_t> s = ShareOf(colX[i] + dx, colY[i] + dy, 255 - levels[i]);
            c.x0[i] = s.x0;
            c.y0[i] = s.y0;
            c.d00[i] = s.d00;
            c.d01[i] = s.d01;
            c.d10[i] = s.d10;
            c.d11[i] = s.d11;
        }
    }

    bool Inside(int64_t x0, int64_t y0) const
    {
        return static_cast<uint64_t>(x0) < static_cast<uint64_t>(width_ - 1) &&
               static_cast<uint64_t>(y0) < static_cast<uint64_t>(height_ - 1);
    }

    // The four destination pixels of a position, those outside the page left out.
    void TakeChecked(int64_t x0, int64_t y0, int32_t d00, int32_t d01, int32_t d10, int32_t d11)
    {
        if (x0 < -1 || y0 < -1 || x0 >= width_ || y0 >= height_)
            return;
        Take(x0, y0, d00);
        Take(x0, y0 + 1, d01);
        Take(x0 + 1, y0, d10);
        Take(x0 + 1, y0 + 1, d11);
    }

    // Weighed pixels side by side mostly land one destination column apart
    // on one pair of rows, so the right cells of one are the left cells of
    // the next: along such a run each cell takes the sum of its two
    // darknesses at once, in straight loops the compiler packs, instead of
    // each pixel reloading the cells the one before it has just stored.
    // Taking at 0 once for the sum gives the same cell, as max(max(c - a, 0)
    // - b, 0) = max(c - a - b, 0) for a, b >= 0; and the order in which the
    // cells take their darkness does not change them. Pixels whose four
    // destination pixels are not all inside go one by one, checked.
    void TakeRuns(int count)
    {
        const Chunk& c = chunk_;
        for (int i = 0; i < count;) {
            const auto first = static_cast<size_t>(i);
            if (!Inside(c.x0[first], c.y0[first])) {
                TakeChecked(c.x0[first], c.y0[first], c.d00[first], c.d01[first], c.d10[first], c.d11[first]);
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < count && c.x0[static_cast<size_t>(j)] == c.x0[static_cast<size_t>(j) - 1] + 1 &&
                   c.y0[static_cast<size_t>(j)] == c.y0[first] && c.x0[static_cast<size_t>(j)] < width_ - 1)
                ++j;
            const auto y0 = static_cast<size_t>(c.y0[first]);
            const int32_t x0 = c.x0[first];
            TakeAlong(row_[y0] + x0, &c.d00[first], &c.d10[first], j - i);
            TakeAlong(row_[y0 + 1] + x0, &c.d01[first], &c.d11[first], j - i);
            i = j;
        }
    }

    // cells[0] takes left[0], cells[k] left[k] + right[k - 1] and cells[n]
    // right[n - 1].
    static void TakeAlong(int32_t* __restrict cells, const int32_t* __restrict left,
                          const int32_t* __restrict right, int n)
    {
        cells[0] = std::max(cells[0] - left[0], 0);
        for (int k = 1; k < n; ++k)
            cells[k] = std::max(cells[k] - (left[k] + right[k - 1]), 0);
        cells[n] = std::max(cells[n] - right[n - 1], 0);
    }

    void Take(int64_t x, int64_t y, int32_t darkness)
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return;
        int32_t& cell = row_[static_cast<size_t>(y)][x];
        cell = std::max(cell - darkness, 0);
    }

    const Bmp<unsigned char>& out_;
    int width_ = 0;
    int height_ = 0;
    int rows_ = 0;
    int written_ = 0;
    std::unique_ptr<int32_t[]> cells_;
    std::unique_ptr<int32_t*[]> row_; // destination row -> its cells in the band
    struct Chunk {
        std::array<int32_t, kChunk> x0, y0, d00, d01, d10, d11; // ShareOf of each pixel
    } chunk_{};
};

// trunc(v) in 1/256 pixel, within the position limit (NaN at the limit).
int64_t Position(double v)
{
    if (!(v >= -kPositionLimit))
        return v != v ? static_cast<int64_t>(kPositionLimit) : static_cast<int64_t>(-kPositionLimit);
    return static_cast<int64_t>(std::min(v, kPositionLimit));
}

// trunc(i x factor x 256) for i < count.
void FillTable(std::vector<int64_t>& table, int count, int64_t origin, double factor)
{
    table.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        table[static_cast<size_t>(i)] = Position(static_cast<double>(i - origin) * factor * 256);
}

// The grey levels of source row y: the row itself for 8 bits, 0 or 255 a
// pixel in `scratch` for 1 bit.
template <typename TIn>
const unsigned char* LevelsOf(const Bmp<TIn>& in, int y, std::vector<unsigned char>& scratch)
{
    if constexpr (std::is_same_v<TIn, BitPixel>) {
        const uint8_t* row = in.ConstRow(y);
        const int offset = in.BitOffset();
        scratch.resize(static_cast<size_t>(in.Width()));
        for (int x = 0; x < in.Width(); ++x)
            scratch[static_cast<size_t>(x)] = BitTest(row, offset + x) ? 255 : 0;
        return scratch.data();
    } else {
        return in.ConstRow(y);
    }
}

// Positions run in 32 bits when every table entry lies within +-2^29, so
// that every sum of two does too.
constexpr int64_t kNarrowLimit = int64_t{1} << 29;

bool Narrow(const std::vector<int64_t>& table)
{
    return std::all_of(table.begin(), table.end(), [](int64_t v) { return v >= -kNarrowLimit && v <= kNarrowLimit; });
}

std::vector<int32_t> Narrowed(const std::vector<int64_t>& table)
{
    return std::vector<int32_t>(table.begin(), table.end());
}

// Splats every source pixel (x, y) to X = colX[x] + rowX[y], Y = colY[x] +
// rowY[y] (1/256 pixel). Rows go in the order that moves their positions
// down the page (rowY is monotonic for every affine map), so the band of
// destination rows only moves down.
template <typename TIn>
bool SplatAffine(const Bmp<unsigned char>& out, const Bmp<TIn>& in, const std::vector<int64_t>& colX,
                 const std::vector<int64_t>& colY, const std::vector<int64_t>& rowX, const std::vector<int64_t>& rowY)
{
    const int height = in.Height();
    const auto [low, high] = std::minmax_element(colY.begin(), colY.end());
    DarknessBand band(out, ((*high - *low) >> 8) + 4);
    if (!band.Allocate())
        return false;
    const bool downwards = rowY.front() <= rowY.back();
    const bool narrow = Narrow(colX) && Narrow(colY) && Narrow(rowX) && Narrow(rowY);
    const bool avx2 = PackedTierNow() == PackedTier::kAvx2;
    const std::vector<int32_t> narrowX = narrow ? Narrowed(colX) : std::vector<int32_t>{};
    const std::vector<int32_t> narrowY = narrow ? Narrowed(colY) : std::vector<int32_t>{};
    std::vector<unsigned char> levels;
    for (int step = 0; step < height; ++step) {
        const int y = downwards ? step : height - 1 - step;
        const int64_t dx = rowX[static_cast<size_t>(y)], dy = rowY[static_cast<size_t>(y)];
        band.Advance((dy + *low) >> 8);
        const unsigned char* row = LevelsOf(in, y, levels);
        if (narrow)
            band.SplatRow(narrowX.data(), narrowY.data(), static_cast<int32_t>(dx), static_cast<int32_t>(dy), row,
                          in.Width(), avx2);
        else
            band.SplatRow(colX.data(), colY.data(), dx, dy, row, in.Width());
    }
    band.Finish();
    return true;
}

} // namespace

bool GreyDeskewSplat(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, double slope)
{
    const int width = in.Width(), height = in.Height();
    const int cx = width / 2, cy = height / 2;
    const double sine = std::copysign(std::sqrt(slope * slope / (slope * slope + 1)), slope);
    const double cosine = std::sqrt(1 / (slope * slope + 1));
    std::vector<int64_t> xc, xs, ys, yc;
    FillTable(xc, width, cx, cosine);
    FillTable(xs, width, cx, sine);
    FillTable(ys, height, cy, sine);
    FillTable(yc, height, cy, cosine);
    // The destination pixel x0 is centred at 256 x0 + 128.
    std::vector<int64_t> rowX(static_cast<size_t>(height)), rowY(static_cast<size_t>(height));
    for (size_t y = 0; y < rowX.size(); ++y) {
        rowX[y] = 256 * int64_t{cx} - 128 - ys[y];
        rowY[y] = 256 * int64_t{cy} - 128 + yc[y];
    }
    return SplatAffine(out, in, xc, xs, rowX, rowY);
}

template <typename TIn>
bool DistortSplat(const Bmp<unsigned char>& out, const Bmp<TIn>& in, const AffineMap& map)
{
    for (const double coefficient : {map.a, map.b, map.c, map.d, map.e, map.f})
        if (!std::isfinite(coefficient))
            return false;
    const int width = in.Width(), height = in.Height();
    std::vector<int64_t> ax, dx, by, ey;
    FillTable(ax, width, 0, map.a);
    FillTable(dx, width, 0, map.d);
    FillTable(by, height, 0, map.b);
    FillTable(ey, height, 0, map.e);
    const int64_t c = Position(map.c * 256), f = Position(map.f * 256);
    for (size_t y = 0; y < by.size(); ++y) {
        by[y] += c;
        ey[y] += f;
    }
    return SplatAffine(out, in, ax, dx, by, ey);
}

template bool DistortSplat(const Bmp<unsigned char>&, const Bmp<unsigned char>&, const AffineMap&);
template bool DistortSplat(const Bmp<unsigned char>&, const Bmp<BitPixel>&, const AffineMap&);

AffineMap DeskewZoomedMap(int width, int height, int skew, int kx, int ky)
{
    const double s = skew / 1024.0 * ky / kx;
    double sine = std::sqrt(s * s / (s * s + 1));
    if (s < 0)
        sine = -sine;
    const double cosine = std::sqrt(1 / (s * s + 1));
    const double r = width / (2 * int64_t{kx}), t = height / (2 * int64_t{ky});
    return {cosine,
            -sine * ky / kx,
            (r - r * cosine + t * sine) / kx,
            sine * kx / ky,
            cosine,
            (t - r * sine - t * cosine) / ky};
}
