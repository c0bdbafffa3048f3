// Tiled local statistics over running-sum grids of tile cells.

#include "core/niblack_tiles.h"

#include "core/bw_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// Both limits are worked out once per call. With p1 = 100, d is 1 and V is 25; with p2 = 50, g is
// 0.02 and G is 0.0004.
struct Thresholds {
    double minimumVariance; // V
    double signedFactor;    // G

    Thresholds(int p1, int p2)
    {
        const double d = p1 * 0.01;
        minimumVariance = d * d / 0.04;
        const double g = p2 * 0.01 * 0.04;
        // Black compares squared deviations, so the factor is squared too. Multiplying by fabs
        // keeps the sign that g * g would lose: p2 = -50 gives -0.0004.
        signedFactor = std::fabs(g) * g;
    }
};

// Whether a pixel of normalised squared deviation k, on the `above` side of
// the mean, turns black: only the side away from the tile's own contrast
// counts.
bool Black(double k, bool above, bool localPolarity, double contrast, double signedFactor)
{
    // A contrast of exactly 0 is handled like a darker tile, so pixels above the mean are the ones
    // negated, just as without local polarity.
    const bool negate = localPolarity ? above != (contrast > 0) : above;
    // A negated k is at most 0, so it passes only when signedFactor is negative. With -0.0004,
    // pixels on the negated side still turn black while k stays under 0.0004. A pixel equal to the
    // mean has k = 0 and follows the same rule.
    return (negate ? -k : k) > signedFactor;
}

// ---- grey ---------------------------------------------------------------------------

struct TileStat {
    // 64 bits are needed: a tile of 2^15 x 2^15 pixels at 255 already has squares near 7 * 10^13,
    // and the grid then adds tiles together.
    int64_t sum = 0;
    int64_t squares = 0;

    TileStat& operator+=(const TileStat& o)
    {
        sum += o.sum;
        squares += o.squares;
        return *this;
    }
    TileStat& operator-=(const TileStat& o)
    {
        sum -= o.sum;
        squares -= o.squares;
        return *this;
    }
    // Each field divided by n to the nearest integer, halves away from 0
    // for positive fields.
    TileStat Rounded(int64_t n) const { return {(sum + n / 2) / n, (squares + n / 2) / n}; }
};

// (rows + 1) x (columns + 1) cells, row and column 0 zero; after Cumulate
// cell (j, k) sums the tiles above j and left of k.
template <typename Cell>
class Grid {
public:
    // The vector zero-fills its cells. Window and Cumulate rely on that for row and column 0,
    // which are never written, so tiles on the top and left edges need no special case.
    Grid(int rows, int columns)
        : stride_(static_cast<size_t>(columns) + 1), cells_(stride_ * (static_cast<size_t>(rows) + 1))
    {
    }
    Cell& At(int64_t j, int64_t k) { return cells_[static_cast<size_t>(j) * stride_ + static_cast<size_t>(k)]; }

    // Cells (first, last) exclusive of the corner: rows j0..j1 - 1 and
    // columns k0..k1 - 1 of tiles.
    Cell Window(int64_t j0, int64_t j1, int64_t k0, int64_t k1)
    {
        Cell s = At(j1, k1);
        s -= At(j0, k1);
        s -= At(j1, k0);
        // The corner block was subtracted twice and is put back once. For tiles 1, 2 over 3, 4 the
        // running sums are 1, 3 over 4, 10, and the last tile alone is 10 - 3 - 4 + 1 = 4.
        s += At(j0, k0);
        return s;
    }

private:
    size_t stride_;
    std::vector<Cell> cells_;
};

// Runs in place and exactly once, after every tile has its own total; a second run would sum the
// sums.
template <typename Cell>
void Cumulate(Grid<Cell>& grid, int rows, int columns)
{
    for (int j = 0; j < rows; ++j)
        for (int k = 0; k < columns; ++k) {
            // The left, upper and diagonal neighbours must already be running sums, which the
            // row-by-row order ensures. The cell still holds only its own tile: in the example of
            // 1, 2 over 3, 4 the last one becomes 4 + (4 + 3 - 1) = 10.
            Cell add = grid.At(j + 1, k);
            add += grid.At(j, k + 1);
            add -= grid.At(j, k);
            grid.At(j + 1, k + 1) += add;
        }
}

// Tiles first..last - 1 of a window of `radius` tiles around tile t.
struct Reach {
    int64_t first, last;
};
// Cuts the window to the grid and returns a half-open range that always holds t itself, so the
// counts derived from it are never 0. With 10 tiles and radius 2, tile 0 gives 0..3 and tile 9
// gives 7..10.
Reach Around(int t, int64_t radius, int tiles)
{
    return {std::max<int64_t>(t - radius, 0), std::min<int64_t>(t + radius, tiles - 1) + 1};
}

struct GreyWindow {
    int64_t mean;
    double variance;
};

GreyWindow GreyWindowOf(Grid<TileStat>& grid, Reach rows, Reach columns, int64_t tilePixels)
{
    const TileStat s = grid.Window(rows.first, rows.last, columns.first, columns.last);
    // Multiplying by tilePixels is right only because the grey grid holds full tiles alone.
    const int64_t pixels = (rows.last - rows.first) * (columns.last - columns.first) * tilePixels;
    const TileStat m = s.Rounded(pixels);
    // The mean is rounded before it is squared, so this is an integer estimate that can even fall
    // below 0: equal numbers of 100 and 101 give 10101 - 101 * 101 = -100.
    return {m.sum, static_cast<double>(m.squares - m.sum * m.sum)};
}

// ---- colour -------------------------------------------------------------------------

struct RgbTileStat {
    int64_t sum[3] = {0, 0, 0};
    int64_t squares[3] = {0, 0, 0};

    RgbTileStat& operator+=(const RgbTileStat& o)
    {
        for (int ch = 0; ch < 3; ++ch) {
            sum[ch] += o.sum[ch];
            squares[ch] += o.squares[ch];
        }
        return *this;
    }
    RgbTileStat& operator-=(const RgbTileStat& o)
    {
        for (int ch = 0; ch < 3; ++ch) {
            sum[ch] -= o.sum[ch];
            squares[ch] -= o.squares[ch];
        }
        return *this;
    }
    // Used twice on the way to a window: by pixel count to turn a tile's sums into means, then by
    // tile count to average those means.
    RgbTileStat Truncated(int64_t n) const
    {
        RgbTileStat r;
        for (int ch = 0; ch < 3; ++ch) {
            r.sum[ch] = sum[ch] / n;
            r.squares[ch] = squares[ch] / n;
        }
        return r;
    }
};

struct RgbWindow {
    int64_t mean[3];
    int64_t variance[3]; // at least 1
    double meanVariance;
};

RgbWindow RgbWindowOf(Grid<RgbTileStat>& grid, Reach rows, Reach columns)
{
    const int64_t tiles = (rows.last - rows.first) * (columns.last - columns.first);
    const RgbTileStat m = grid.Window(rows.first, rows.last, columns.first, columns.last).Truncated(tiles);
    RgbWindow w{};
    for (int ch = 0; ch < 3; ++ch) {
        w.mean[ch] = m.sum[ch];
        // A flat channel gives 0, for example 6400 - 80 * 80, and is raised to 1 because the
        // variances are later used as divisors.
        w.variance[ch] = std::max<int64_t>(m.squares[ch] - m.sum[ch] * m.sum[ch], 1);
    }
    w.meanVariance = static_cast<double>(w.variance[0] + w.variance[1] + w.variance[2]) / 3;
    return w;
}

} // namespace

// Fills one cell per tile, turns the cells into running sums, then takes each tile's statistics
// from Window and tests its pixels with Black. The range check on c comes before the shifts that
// use it.
bool GreyNiblackTiles(const Bmp<unsigned char>& source, const Bmp<BitPixel>& target, int p1, int p2, int p3, int c,
                      bool wideWindow, bool localPolarity)
{
    if (p3 < 0 || c < 0 || c > 15 || target.Width() < source.Width() || target.Height() < source.Height())
        return false;
    const int size = 1 << c;
    // The shift drops partial tiles: a width of 100 with c = 3 gives 12 columns, and the last 4
    // pixels are neither counted nor tested. A source smaller than one tile gives an empty grid
    // and returns true with nothing drawn.
    const int rows = source.Height() >> c, columns = source.Width() >> c;
    const int64_t tilePixels = int64_t{size} * size;
    // The cap changes no result, since a radius of rows + columns already reaches the whole grid
    // from any tile.
    const int64_t radius = std::min<int64_t>(p3, int64_t{rows} + columns); // no wider than the grid
    const Thresholds limits(p1, p2);
    try {
        // The grid is allocated before the first SetBlack, which is what leaves the target
        // untouched on failure. An allocation added further down would break that.
        Grid<TileStat> grid(rows, columns);
        for (int y = 0; y < rows * size; ++y) {
            const unsigned char* row = source.ConstRow(y);
            for (int x = 0; x < columns * size; ++x) {
                TileStat& cell = grid.At((y >> c) + 1, (x >> c) + 1);
                cell.sum += row[x];
                cell.squares += int64_t{row[x]} * row[x];
            }
        }
        Cumulate(grid, rows, columns);
        for (int s = 0; s < rows; ++s)
            for (int t = 0; t < columns; ++t) {
                const GreyWindow window = GreyWindowOf(grid, Around(s, radius, rows), Around(t, radius, columns), tilePixels);
                // The limit is never negative, so windows with a variance of 0 or less are skipped
                // here along with the merely flat ones.
                if (!(window.variance > limits.minimumVariance))
                    continue;
                double contrast = 0;
                // A one-tile Window recovers the tile's own total from the running sums. With p3 =
                // 0 the window is the tile itself, so contrast is 0 and local polarity changes
                // nothing.
                if (localPolarity)
                    contrast = static_cast<double>(grid.Window(s, s + 1, t, t + 1).Rounded(tilePixels).sum - window.mean);
                const GreyWindow used = wideWindow ? GreyWindowOf(grid, Around(s, 2 * radius, rows),
                                                                  Around(t, 2 * radius, columns), tilePixels)
                                                   : window;
                for (int y = s * size; y < (s + 1) * size; ++y) {
                    const unsigned char* row = source.ConstRow(y);
                    for (int x = t * size; x < (t + 1) * size; ++x) {
                        const int64_t diff = row[x] - used.mean;
                        // With mean 120 and variance 400, a pixel of 90 has k = 900 / 400 = 2.25.
                        // One of 150 has the same k, and only the side passed to Black tells them
                        // apart.
                        const double k = static_cast<double>(diff * diff) / used.variance;
                        if (Black(k, diff > 0, localPolarity, contrast, limits.signedFactor))
                            SetBlack(target, x, y);
                    }
                }
            }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool RgbNiblackTiles(const Bmp<Rgb<unsigned char>>& source, const Bmp<BitPixel>& target, int p1, int p2, int p3,
                     int c, bool perChannel, bool wideWindow, bool localPolarity)
{
    if (p3 < 0 || c < 0 || c > 15 || target.Width() < source.Width() || target.Height() < source.Height())
        return false;
    const int size = 1 << c;
    const int width = source.Width(), height = source.Height();
    // Rounds up, so a width of 100 with c = 3 gives 13 columns, the last 4 pixels wide. The sum is
    // taken in 64 bits because adding size - 1 could overflow an int.
    const int rows = static_cast<int>((int64_t{height} + size - 1) >> c);
    const int columns = static_cast<int>((int64_t{width} + size - 1) >> c);
    const auto tileHeight = [&](int s) { return std::min(size, height - s * size); };
    const auto tileWidth = [&](int t) { return std::min(size, width - t * size); };
    const int64_t radius = std::min<int64_t>(p3, int64_t{rows} + columns);
    const Thresholds limits(p1, p2);
    try {
        // Cells at (j + 1, k + 1): row and column 0 stand for index -1.
        Grid<RgbTileStat> grid(rows, columns);
        for (int y = 0; y < height; ++y) {
            const Rgb<unsigned char>* row = source.ConstRow(y);
            for (int x = 0; x < width; ++x) {
                RgbTileStat& cell = grid.At((y >> c) + 1, (x >> c) + 1);
                for (int ch = 0; ch < 3; ++ch) {
                    cell.sum[ch] += row[x][ch];
                    cell.squares[ch] += int64_t{row[x][ch]} * row[x][ch];
                }
            }
        }
        // Must come before Cumulate: each cell becomes its tile's mean, divided by the tile's real
        // pixel count, so a narrow edge tile weighs as much as a full one.
        for (int s = 0; s < rows; ++s)
            for (int t = 0; t < columns; ++t)
                grid.At(s + 1, t + 1) = grid.At(s + 1, t + 1).Truncated(int64_t{tileWidth(t)} * tileHeight(s));
        Cumulate(grid, rows, columns);
        for (int s = 0; s < rows; ++s)
            for (int t = 0; t < columns; ++t) {
                const RgbWindow window = RgbWindowOf(grid, Around(s, radius, rows), Around(t, radius, columns));
                // The channel floor keeps meanVariance at 1 or more, so a flat window is skipped
                // only when the limit is at least 1. With p1 = 10 the limit is 0.25 and its pixels
                // are still tested.
                if (!(window.meanVariance > limits.minimumVariance))
                    continue;
                double contrast = 0;
                if (localPolarity) {
                    // No division is needed here, as the cells already hold tile means.
                    const RgbTileStat own = grid.Window(s, s + 1, t, t + 1);
                    int64_t differences = 0;
                    for (int ch = 0; ch < 3; ++ch)
                        differences += own.sum[ch] - window.mean[ch];
                    contrast = static_cast<double>(differences) / 3;
                }
                const RgbWindow used =
                    wideWindow ? RgbWindowOf(grid, Around(s, 2 * radius, rows), Around(t, 2 * radius, columns)) : window;
                const double varianceSum =
                    static_cast<double>(used.variance[0] + used.variance[1] + used.variance[2]);
                for (int y = s * size; y < s * size + tileHeight(s); ++y) {
                    const Rgb<unsigned char>* row = source.ConstRow(y);
                    for (int x = t * size; x < t * size + tileWidth(t); ++x) {
                        int32_t d[3];
                        for (int ch = 0; ch < 3; ++ch)
                            d[ch] = static_cast<int32_t>(row[x][ch] - used.mean[ch]);
                        // Integer division truncates toward 0, so deviations of 1, 1 and 0 average
                        // to 0 and the pixel does not count as above the mean; their sum must
                        // reach 3.
                        const int32_t average = (d[0] + d[1] + d[2]) / 3;
                        double k;
                        // Both forms meet the same signedFactor but differ in scale: deviations of
                        // 10 in each channel with variances of 100 give k = 3 per channel and 300
                        // / 300 = 1 pooled.
                        if (perChannel) {
                            k = 0;
                            for (int ch = 0; ch < 3; ++ch)
                                k += static_cast<double>(d[ch] * d[ch]) / static_cast<double>(used.variance[ch]);
                        } else {
                            k = static_cast<double>(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / varianceSum;
                        }
                        if (Black(k, average > 0, localPolarity, contrast, limits.signedFactor))
                            SetBlack(target, x, y);
                    }
                }
            }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
