// Local deviation and the global level fit. Window sums come from integral
// images, four look-ups a window whatever its size; a page of any size is
// summed in 64 bits (a 32-bit sum of values overflows on an A4 page at
// 300 dpi). The local rule keeps only the integral rows its windows reach.

#include "core/local_deviation.h"

#include "core/bw_rows.h"
#include "core/stat_level.h"
#include "core/threshold.h"
#include "ostrel/ostrel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// (height + 1) x (width + 1) sums, row and column 0 zero: entry (y, x) sums
// the rows above y and the columns left of x.
template <typename T>
class Integral {
public:
    Integral(int width, int height)
        : stride_(static_cast<size_t>(width) + 1), sums_(stride_ * (static_cast<size_t>(height) + 1), T{})
    {
    }

    T& At(int64_t y, int64_t x) { return sums_[static_cast<size_t>(y) * stride_ + static_cast<size_t>(x)]; }
    const T* Row(int64_t y) const { return sums_.data() + static_cast<size_t>(y) * stride_; }

    // Fills row y + 1 from row y and the pixel values of image row y.
    template <typename Value>
    void AddRow(int y, int width, Value&& value)
    {
        const T* above = Row(y);
        T* row = &At(y + 1, 0);
        T run{};
        for (int x = 0; x < width; ++x) {
            run += value(x);
            row[x + 1] = above[x + 1] + run;
        }
    }

    // The sum over rows r0..r1 - 1 and columns c0..c1 - 1.
    T Window(int64_t r0, int64_t r1, int64_t c0, int64_t c1) const
    {
        const T* top = Row(r0);
        const T* bottom = Row(r1);
        return bottom[c1] - top[c1] - bottom[c0] + top[c0];
    }

private:
    size_t stride_;
    std::vector<T> sums_;
};

// A window [first, last) around `at`, cut to 0..size.
struct Span {
    int64_t first, last;
};

Span Cut(int64_t first, int64_t last, int size)
{
    return {std::max<int64_t>(first, 0), std::min<int64_t>(last, size)};
}

// The integral rows of values and squared values that the windows of
// half-size a need at once, rows r - 2a - 1 .. r, built row by row down the
// image and kept in a ring: memory grows with the window, not the page.
class RollingIntegral {
public:
    struct Sums {
        uint64_t values;
        uint64_t squares;
    };

    RollingIntegral(int width, int height, int a)
        : stride_(static_cast<size_t>(width) + 1),
          slots_(static_cast<int>(std::min<int64_t>(2 * int64_t{a} + 2, int64_t{height} + 1))),
          rows_(stride_ * static_cast<size_t>(slots_), Sums{0, 0})
    {
    }

    // Integral row r, built.
    const Sums* Row(int64_t r) const { return &rows_[static_cast<size_t>(r % slots_) * stride_]; }

    // Builds the integral rows up to `last` from the source rows above it.
    void BuildTo(const Bmp<unsigned char>& source, int last)
    {
        for (; built_ < last; ++built_) {
            const Sums* above = Row(built_);
            Sums* row = &rows_[static_cast<size_t>((built_ + 1) % slots_) * stride_];
            const unsigned char* pixels = source.ConstRow(built_);
            uint64_t values = 0, squares = 0;
            row[0] = Sums{0, 0};
            for (size_t x = 0; x + 1 < stride_; ++x) {
                values += pixels[x];
                squares += uint64_t{pixels[x]} * pixels[x];
                row[x + 1] = Sums{above[x + 1].values + values, above[x + 1].squares + squares};
            }
        }
    }

private:
    size_t stride_;
    int slots_;
    std::vector<Sums> rows_; // row 0 of the ring starts as integral row 0, all zero
    int built_ = 0;          // integral rows 0..built_ stand
};

// The white pixels of a 1-bit view, counted over windows.
class WhiteCounts {
public:
    WhiteCounts(const Bmp<BitPixel>& view) : counts_(view.Width(), view.Height())
    {
        for (int y = 0; y < view.Height(); ++y)
            counts_.AddRow(y, view.Width(), [&](int x) { return IsWhite(view, x, y) ? 1u : 0u; });
    }

    // Whites in the window; 0 for an empty one.
    uint32_t In(Span rows, Span columns)
    {
        if (rows.last <= rows.first || columns.last <= columns.first)
            return 0;
        return counts_.Window(rows.first, rows.last, columns.first, columns.last);
    }

private:
    Integral<uint32_t> counts_; // wrapping differences stay exact
};

// Rewrites `mask` from the windows of `source` (which may be `mask`):
// black where `black(whites, pixels)` says so. Whether any pixel went black.
template <typename Windows, typename Black>
bool MaskPass(const Bmp<BitPixel>& mask, const Bmp<BitPixel>& source, Windows&& windows, Black&& black)
{
    WhiteCounts counts(source);
    FillRowsWhite(mask);
    bool any = false;
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x) {
            const auto [rows, columns] = windows(x, y);
            const int64_t pixels = std::max<int64_t>(rows.last - rows.first, 0)
                                   * std::max<int64_t>(columns.last - columns.first, 0);
            if (black(counts.In(rows, columns), pixels)) {
                SetBlack(mask, x, y);
                any = true;
            }
        }
    return any;
}

bool Erosion(uint32_t whites, int64_t) { return whites == 0; }
bool Dilation(uint32_t whites, int64_t pixels) { return whites < pixels; }

} // namespace

bool GreyLocalDeviationToBw(const Bmp<BitPixel>& target, const Bmp<unsigned char>& source, int a, double k)
{
    const int width = source.Width(), height = source.Height();
    if (target.Width() <= 0 || target.Height() <= 0 || target.Width() != width || target.Height() != height
        || a < 0)
        return false;
    RollingIntegral sums(width, height, a);
    FillRowsWhite(target);
    std::vector<Span> columnSpans(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columnSpans[x] = Cut(int64_t{x} - a, int64_t{x} + a + 1, width);
    const double k2 = k * k;
    for (int y = 0; y < height; ++y) {
        const Span rows = Cut(int64_t{y} - a, int64_t{y} + a + 1, height);
        sums.BuildTo(source, static_cast<int>(rows.last));
        const RollingIntegral::Sums *top = sums.Row(rows.first), *bottom = sums.Row(rows.last);
        const unsigned char* row = source.ConstRow(y);
        for (int x = 0; x < width; ++x) {
            const int64_t c0 = columnSpans[x].first, c1 = columnSpans[x].last;
            const double n = static_cast<double>((rows.last - rows.first) * (c1 - c0));
            const uint64_t sum = bottom[c1].values - top[c1].values - bottom[c0].values + top[c0].values;
            const double m = static_cast<double>(sum) / n;
            const double v = row[x];
            if (v > m)
                continue;
            const uint64_t square = bottom[c1].squares - top[c1].squares - bottom[c0].squares + top[c0].squares;
            const double var = static_cast<double>(square) / n - m * m;
            if (var > 0 && k2 * var <= (m - v) * (m - v))
                SetBlack(target, x, y);
        }
    }
    return true;
}

bool BwDenseMask(const Bmp<BitPixel>& mask, const Bmp<BitPixel>& source, int a, int b, int c)
{
    const int width = source.Width(), height = source.Height();
    if (width <= 0 || height <= 0 || mask.Width() != width || mask.Height() != height)
        return false;
    const auto erosion = [&](int x, int y) {
        return std::pair{Cut(int64_t{y} - a / 2, int64_t{y} + a - a / 2, height),
                         Cut(int64_t{x} - b / 2, int64_t{x} + b - b / 2, width)};
    };
    const auto dilation = [&](int x, int y) {
        return std::pair{Cut(int64_t{y} - c, int64_t{y} + c, height), Cut(int64_t{x} - c, int64_t{x} + c, width)};
    };
    // floor(max(p - 1.5c, 0)) .. floor(min(p + 1.5c, size)) - 1
    const auto wide = [&](int p, int size) {
        const double first = std::max(p - 1.5 * c, 0.0), last = std::min(p + 1.5 * c, static_cast<double>(size));
        return Span{static_cast<int64_t>(first), static_cast<int64_t>(last)};
    };
    const auto wideErosion = [&](int x, int y) { return std::pair{wide(y, height), wide(x, width)}; };
    MaskPass(mask, source, erosion, Erosion);
    MaskPass(mask, mask, dilation, Dilation);
    MaskPass(mask, mask, wideErosion, Erosion);
    return MaskPass(mask, mask, dilation, Dilation);
}

int GreyFitGlobalLevel(const Bmp<BitPixel>& bw, const Bmp<unsigned char>& grey, double alpha,
                       const Bmp<BitPixel>* mask)
{
    const int width = grey.Width(), height = grey.Height();
    if (width <= 0 || height <= 0 || bw.Width() != width || bw.Height() != height)
        return -1;
    if (mask && (mask->Width() != width || mask->Height() != height))
        return -1;
    int64_t whites[256] = {}, blacks[256] = {};
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = grey.ConstRow(y);
        for (int x = 0; x < width; ++x) {
            if (mask && IsWhite(*mask, x, y))
                continue;
            if (IsWhite(bw, x, y)) {
                ++whites[row[x]];
            } else {
                ++blacks[0];
                --blacks[row[x]];
            }
        }
    }
    int level = 0;
    double best = 0;
    for (int t = 0; t < 256; ++t) {
        if (t > 0) {
            whites[t] += whites[t - 1];
            blacks[t] += blacks[t - 1];
        }
        const double cost = static_cast<double>(whites[t]) + alpha * static_cast<double>(blacks[t]);
        if (t == 0 || cost < best) {
            best = cost;
            level = t;
        }
    }
    return level;
}

bool GreyNiGlobBinarize(const Bmp<BitPixel>& result, const Bmp<unsigned char>& grey, int p1, int p2, int p3,
                        bool clean, bool invert)
{
    if (result.Width() != grey.Width() || result.Height() != grey.Height() || p3 < 0)
        return false;
    if (!GreyLocalDeviationToBw(result, grey, p3, p1 / 10.0))
        return false;
    if (p2 > 0) {
        DibInfo* maskDib = DibCreate(grey.Width(), grey.Height(), 0, 0, 1);
        if (!maskDib)
            return false;
        const Bmp<BitPixel> mask(maskDib);
        const int c = std::min(8, p3 / 2);
        if (!BwDenseMask(mask, result, 4, 2, c)) {
            GreyLocalDeviationToBw(result, grey, p3, p1 / 15.0);
            BwDenseMask(mask, result, 4, 2, c);
        }
        GreyLocalDeviationToBw(result, grey, p3, p2 / 10.0);
        const int level = GreyFitGlobalLevel(result, grey, 1.0, &mask);
        GreyThresholdToBw(result, grey, static_cast<uint8_t>(level & 0xFF), invert);
        DibFree(maskDib);
    }
    if (clean)
        BwClearBrightRidges(result, grey, 1, 5, 0);
    return true;
}
