// Forward splatting into a darkness grid.

#include "analysis/forward_splat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

    // Position in 1/256 pixel of the top-left corner of the four pixels hit.
    void Splat(int64_t x, int64_t y, int dark)
    {
        const int64_t x0 = x >> 8, y0 = y >> 8; // floor
        const int fx = static_cast<int>(x & 255), fy = static_cast<int>(y & 255);
        const int wx0 = 256 - fx, wy0 = 256 - fy;
        const int32_t d00 = ((wx0 * wy0) >> 6) * dark, d01 = ((wx0 * fy) >> 6) * dark;
        const int32_t d10 = ((fx * wy0) >> 6) * dark, d11 = ((fx * fy) >> 6) * dark;
        // Most pixels land with all four neighbours inside: no checks then.
        if (static_cast<uint64_t>(x0) < static_cast<uint64_t>(width_ - 1) &&
            static_cast<uint64_t>(y0) < static_cast<uint64_t>(height_ - 1)) {
            int32_t* p = row_[static_cast<size_t>(y0)] + x0;
            int32_t* q = row_[static_cast<size_t>(y0) + 1] + x0;
            p[0] = std::max(p[0] - d00, 0);
            q[0] = std::max(q[0] - d01, 0);
            p[1] = std::max(p[1] - d10, 0);
            q[1] = std::max(q[1] - d11, 0);
            return;
        }
        if (x0 < -1 || y0 < -1 || x0 >= width_ || y0 >= height_)
            return;
        Take(x0, y0, d00);
        Take(x0, y0 + 1, d01);
        Take(x0 + 1, y0, d10);
        Take(x0 + 1, y0 + 1, d11);
    }

private:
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

// Calls f(x, darkness) for every pixel of source row y that is not white.
template <typename TIn, typename F>
void ForInk(const Bmp<TIn>& in, int y, F&& f)
{
    if constexpr (std::is_same_v<TIn, BitPixel>) {
        const uint8_t* row = in.ConstRow(y);
        const int offset = in.BitOffset();
        for (int x = 0; x < in.Width(); ++x)
            if (!BitTest(row, offset + x))
                f(x, 255);
    } else {
        // Eight white pixels are skipped at once; the others of a group go
        // without a test (a white one adds no darkness), which spares the
        // mispredicted tests of noisy paper.
        const unsigned char* row = in.ConstRow(y);
        const int width = in.Width();
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            uint64_t group;
            std::memcpy(&group, row + x, 8);
            if (group == ~uint64_t{0})
                continue;
            for (int i = 0; i < 8; ++i)
                f(x + i, 255 - row[x + i]);
        }
        for (; x < width; ++x)
            if (row[x] != 255)
                f(x, 255 - row[x]);
    }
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
    for (int step = 0; step < height; ++step) {
        const int y = downwards ? step : height - 1 - step;
        const int64_t dx = rowX[static_cast<size_t>(y)], dy = rowY[static_cast<size_t>(y)];
        band.Advance((dy + *low) >> 8);
        ForInk(in, y, [&](int x, int dark) {
            band.Splat(colX[static_cast<size_t>(x)] + dx, colY[static_cast<size_t>(x)] + dy, dark);
        });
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
