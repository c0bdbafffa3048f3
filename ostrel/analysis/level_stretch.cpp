// Level stretch, whole-view and tiled: both measure bands on normalised
// cumulative histograms and share the table and its application.

#include "analysis/level_stretch.h"

#include "analysis/level_histograms.h"
#include "analysis/level_tables.h"
#include "analysis/sub_view.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Both ends are inclusive. The default 0..255 maps each level to itself, so Band{} also serves as
// the identity.
struct Band {
    int lo = 0;
    int hi = 255;
};

// These overloads let the templates below pick the grey or colour routine by pixel type. With 256
// bins, a bin index is the level itself.
bool Histogram(int32_t* hist, const Bmp<unsigned char>& in)
{
    return GreyHistogram(256, hist, in);
}

bool Histogram(int32_t* hist, const Bmp<Rgb<unsigned char>>& in)
{
    return RgbLevelHistogram(256, hist, in);
}

bool ApplyTable(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, const uint8_t* table)
{
    return GreyApplyTable(out, in, 256, table);
}

bool ApplyTable(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, const uint8_t* table)
{
    return RgbApplyTable(out, in, 256, table);
}

// The band of a view, before a band of no width is replaced.
template <typename T>
bool MeasureBand(Band& band, const Bmp<T>& in, double a, double b)
{
    int32_t counts[256];
    if (!Histogram(counts, in) || !CumulateHistogram(256, counts, counts))
        return false;
    // The last prefix sum is used as the total instead of 2^22, because rounding each count can
    // shift the sum slightly.
    const int32_t total = counts[255];
    // For a total of 4194304 and a = b = 0.01, countLo is 41943 and countHi is 4152361.
    const int32_t countLo = static_cast<int32_t>(total * a + 0.5);
    const int32_t countHi = total - static_cast<int32_t>(total * b + 0.5);
    band = Band{};
    // Prefix sums never decrease, so lo ends one past the last level below countLo, and hi ends at
    // the last level not above countHi. If even level 0 exceeds countHi, hi keeps 255.
    for (int i = 0; i < 256; ++i) {
        if (counts[i] < countLo)
            band.lo = i + 1;
        if (counts[i] <= countHi)
            band.hi = i;
    }
    return true;
}

template <typename T>
bool ApplyBand(const Bmp<T>& out, const Bmp<T>& in, Band band)
{
    // This replacement also keeps the divisor below from being zero.
    if (band.hi <= band.lo)
        band = Band{};
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) {
        const int level = std::clamp(i, band.lo, band.hi);
        // For a band of 50..200, level 125 becomes 75 * 255 / 150 = 127; clamping sends levels up
        // to 50 to 0 and from 200 to 255.
        table[i] = static_cast<uint8_t>((level - band.lo) * 255 / (band.hi - band.lo));
    }
    return ApplyTable(out, in, table);
}

template <typename T>
bool SameSize(const Bmp<T>& out, const Bmp<T>& in)
{
    return out.Width() == in.Width() && out.Height() == in.Height();
}

template <typename T>
bool StretchLevels(const Bmp<T>& out, const Bmp<T>& in, double a, double b)
{
    if (a < 0 || b < 0 || a + b > 1 || !SameSize(out, in))
        return false;
    Band band;
    // The band is fully measured before any pixel is written, so out may be the same view as in.
    return MeasureBand(band, in, a, b) && ApplyBand(out, in, band);
}

// The element at the middle index after sorting.
int Median(std::vector<int32_t>& values)
{
    // For an even count this is the upper of the two middle values: of four, the third smallest.
    // The vector must not be empty, and its elements are reordered.
    const auto middle = values.begin() + static_cast<ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

template <typename T>
bool StretchLevelsTiled(const Bmp<T>& out, const Bmp<T>& in, int t, double a, double b)
{
    if (t < 1 || !SameSize(out, in))
        return false;
    const int width = in.Width(), height = in.Height();
    // The extra tile takes the remainder: width 100 with t = 32 gives four columns, the last
    // covering 96..99. When t divides the width exactly, the last column is empty and is skipped
    // below.
    const int columns = width / t + 1, rows = height / t + 1;
    // The vectors start at zero, which is what gives skipped tiles their band of 0..0.
    std::vector<int32_t> lows(static_cast<size_t>(columns) * rows), highs(lows.size());
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < columns; ++tx) {
            // x1 and y1 are the last pixel inside the tile, so the sizes passed to SubView add 1.
            const int x0 = t * tx, x1 = std::min(t * (tx + 1), width) - 1;
            const int y0 = t * ty, y1 = std::min(t * (ty + 1), height) - 1;
            if (x0 >= x1 || y0 >= y1)
                continue; // one pixel wide or high, or past the end
            Band band;
            if (!MeasureBand(band, SubView(in, x0, y0, x1 - x0 + 1, y1 - y0 + 1), a, b))
                return false;
            const size_t index = static_cast<size_t>(ty) * columns + tx;
            lows[index] = band.lo;
            highs[index] = band.hi;
        }
    // The two medians are taken separately, so the resulting band need not belong to any single
    // tile. ApplyBand replaces it with the identity if hi is not above lo.
    return ApplyBand(out, in, Band{Median(lows), Median(highs)});
}

} // namespace

bool GreyStretchLevels(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, double a, double b)
{
    return StretchLevels(out, in, a, b);
}

bool RgbStretchLevels(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, double a, double b)
{
    return StretchLevels(out, in, a, b);
}

bool GreyStretchLevelsTiled(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int t, double a, double b)
{
    return StretchLevelsTiled(out, in, t, a, b);
}

bool RgbStretchLevelsTiled(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int t, double a,
                           double b)
{
    return StretchLevelsTiled(out, in, t, a, b);
}
