// Forward splatting into a darkness grid.

#include "analysis/forward_splat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace {

constexpr int32_t kWhite = 255 * 1024; // a full pixel's darkness is 1024 per level
constexpr double kPositionLimit = 1099511627776.0 * 256; // 2^40 pixels in 1/256

// The darkness left to take from each destination pixel, one 32-bit value
// a pixel. A subtraction stops at 0: the grid only decreases, so a pixel
// that has reached black stays black whatever else lands on it.
class DarknessGrid {
public:
    bool Allocate(int width, int height)
    {
        width_ = width;
        height_ = height;
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        cells_.reset(new (std::nothrow) int32_t[count]);
        if (!cells_)
            return false;
        std::fill_n(cells_.get(), count, kWhite);
        return true;
    }

    // Position in 1/256 pixel of the top-left corner of the four pixels hit.
    void Splat(int64_t x, int64_t y, int dark)
    {
        const int64_t x0 = x >> 8, y0 = y >> 8; // floor
        if (x0 < -1 || y0 < -1 || x0 >= width_ || y0 >= height_)
            return;
        const int fx = static_cast<int>(x & 255), fy = static_cast<int>(y & 255);
        const int wx0 = 256 - fx, wy0 = 256 - fy;
        Take(x0, y0, ((wx0 * wy0) >> 6) * dark);
        Take(x0, y0 + 1, ((wx0 * fy) >> 6) * dark);
        Take(x0 + 1, y0, ((fx * wy0) >> 6) * dark);
        Take(x0 + 1, y0 + 1, ((fx * fy) >> 6) * dark);
    }

    void WriteTo(const Bmp<unsigned char>& out) const
    {
        for (int y = 0; y < height_; ++y) {
            const int32_t* from = cells_.get() + static_cast<size_t>(y) * static_cast<size_t>(width_);
            unsigned char* to = out.Row(y);
            for (int x = 0; x < width_; ++x)
                to[x] = static_cast<unsigned char>(std::clamp(from[x], 0, kWhite) >> 10);
        }
    }

private:
    void Take(int64_t x, int64_t y, int32_t darkness)
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return;
        int32_t& cell = cells_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
        cell = std::max(cell - darkness, 0);
    }

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<int32_t[]> cells_;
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
        const unsigned char* row = in.ConstRow(y);
        for (int x = 0; x < in.Width(); ++x)
            if (row[x] != 255)
                f(x, 255 - row[x]);
    }
}

} // namespace

bool GreyDeskewSplat(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, double slope)
{
    const int width = in.Width(), height = in.Height();
    const int cx = width / 2, cy = height / 2;
    const double sine = std::copysign(std::sqrt(slope * slope / (slope * slope + 1)), slope);
    const double cosine = std::sqrt(1 / (slope * slope + 1));
    DarknessGrid grid;
    if (!grid.Allocate(width, height))
        return false;
    std::vector<int64_t> xc, xs, ys, yc;
    FillTable(xc, width, cx, cosine);
    FillTable(xs, width, cx, sine);
    FillTable(ys, height, cy, sine);
    FillTable(yc, height, cy, cosine);
    // The destination pixel x0 is centred at 256 x0 + 128.
    const int64_t originX = 256 * int64_t{cx} - 128, originY = 256 * int64_t{cy} - 128;
    for (int y = 0; y < height; ++y) {
        const int64_t rowX = originX - ys[static_cast<size_t>(y)], rowY = originY + yc[static_cast<size_t>(y)];
        ForInk(in, y, [&](int x, int dark) {
            grid.Splat(xc[static_cast<size_t>(x)] + rowX, xs[static_cast<size_t>(x)] + rowY, dark);
        });
    }
    grid.WriteTo(out);
    return true;
}

template <typename TIn>
bool DistortSplat(const Bmp<unsigned char>& out, const Bmp<TIn>& in, const AffineMap& map)
{
    const int width = in.Width(), height = in.Height();
    DarknessGrid grid;
    if (!grid.Allocate(width, height))
        return false;
    std::vector<int64_t> ax, dx, by, ey;
    FillTable(ax, width, 0, map.a);
    FillTable(dx, width, 0, map.d);
    FillTable(by, height, 0, map.b);
    FillTable(ey, height, 0, map.e);
    const int64_t c = Position(map.c * 256), f = Position(map.f * 256);
    for (int y = 0; y < height; ++y) {
        const int64_t rowX = by[static_cast<size_t>(y)] + c, rowY = ey[static_cast<size_t>(y)] + f;
        ForInk(in, y, [&](int x, int dark) {
            grid.Splat(ax[static_cast<size_t>(x)] + rowX, dx[static_cast<size_t>(x)] + rowY, dark);
        });
    }
    grid.WriteTo(out);
    return true;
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
