// Otsu levels from the between-class terms, one per class of grey values
// (i, j]: every two- and three-class split is a sum of them, the three-class
// ones read from a table built once per call.

#include "core/otsu.h"

#include "core/bw_rows.h"
#include "core/threshold.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Histogram = std::array<uint32_t, 256>;

// Four histograms filled in turn from 8 pixels read at once, added at the
// end: neighbouring pixels of one value then do not wait on each other's
// count.
Histogram CountLevels(const Bmp<unsigned char>& view)
{
    std::array<Histogram, 4> part{};
    const int width = view.Width();
    for (int y = 0; y < view.Height(); ++y) {
        const unsigned char* row = view.ConstRow(y);
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            uint64_t eight;
            std::memcpy(&eight, row + x, 8);
            for (int k = 0; k < 8; k += 4) {
                ++part[0][eight & 0xFF];
                ++part[1][eight >> 8 & 0xFF];
                ++part[2][eight >> 16 & 0xFF];
                ++part[3][eight >> 24 & 0xFF];
                eight >>= 32;
            }
        }
        for (; x < width; ++x)
            ++part[0][row[x]];
    }
    Histogram counts{};
    for (int v = 0; v < 256; ++v)
        counts[v] = part[0][v] + part[1][v] + part[2][v] + part[3][v];
    return counts;
}

// The source cut to the target's width and height, from the same corner
// (a view without a bitmap stays as it is).
Bmp<unsigned char> CutTo(const Bmp<unsigned char>& source, const Bmp<BitPixel>& target)
{
    tagRect32 zone;
    source.GetZone(&zone);
    zone.right = zone.left + target.Width() - 1;
    zone.bottom = zone.top + target.Height() - 1;
    Bmp<unsigned char> cut = source;
    cut.SetZone(&zone);
    return cut;
}

// T(i, j), i < j: the between-class term of the class (i, j] against the
// overall mean, w * (mean - mu)^2 with w the class's pixel count; 0 for an
// empty class.
class OtsuClassTerms {
public:
    explicit OtsuClassTerms(const Histogram& counts)
    {
        double n = 0, moment = 0;
        for (int i = 0; i < 256; ++i) {
            n += counts[i];
            moment += static_cast<double>(i) * counts[i];
            c0_[i] = n;
            c1_[i] = moment;
        }
        mu_ = c1_[255] / c0_[255];
    }

    double operator()(int i, int j) const
    {
        const double w = c0_[j] - c0_[i];
        if (!(w > 0))
            return 0;
        const double offset = (c1_[j] - c1_[i]) / w - mu_;
        return w * (offset * offset);
    }

private:
    std::array<double, 256> c0_{}, c1_{};
    double mu_ = 0;
};

// Every term worked out once, for the three-class search that reads each
// many times. Entries with i >= j are never read.
class OtsuClassTable {
public:
    explicit OtsuClassTable(const OtsuClassTerms& terms) : terms_(256 * 256, 0.0)
    {
        for (int i = 0; i < 256; ++i)
            for (int j = i + 1; j < 256; ++j)
                terms_[i * 256 + j] = terms(i, j);
    }

    double operator()(int i, int j) const { return terms_[i * 256 + j]; }

private:
    std::vector<double> terms_;
};

// The two-class search reads two terms a level: no table.
void SearchTwoClasses(const OtsuClassTerms& t, int* levels)
{
    double best = 0;
    for (int level = 1; level <= 253; ++level) {
        const double x = t(0, level) + t(level, 255);
        if (x > best) {
            best = x;
            levels[0] = level;
        }
    }
}

void SearchThreeClasses(const OtsuClassTable& t, int* levels)
{
    double best = 0;
    for (int upper = 2; upper <= 253; ++upper)
        for (int lower = 1; lower <= upper - 2; ++lower) {
            const double x = (t(0, lower) + t(lower, upper)) + t(upper, 255);
            if (x > best) {
                best = x;
                levels[0] = lower;
                levels[1] = upper;
            }
        }
}

} // namespace

bool GreyOtsuLevels(int* levels, const Bmp<unsigned char>& view, int classes, bool trim)
{
    if (classes != 2 && classes != 3)
        return false;
    Histogram counts = CountLevels(view);
    if (trim)
        counts[0] = counts[1] = counts[254] = counts[255] = 0;
    uint64_t total = 0;
    for (const uint32_t count : counts)
        total += count;
    if (total == 0)
        return true;
    const OtsuClassTerms terms(counts);
    if (classes == 2)
        SearchTwoClasses(terms, levels);
    else
        SearchThreeClasses(OtsuClassTable(terms), levels);
    return true;
}

bool GreyOtsuBinarize(const Bmp<BitPixel>& target, const Bmp<unsigned char>& source, int classes,
                      int firstClass, int lastClass, bool invert, bool trim)
{
    if (classes < 2 || classes > 3 || firstClass < 0 || firstClass >= classes || lastClass < 0
        || lastClass >= classes)
        return false;
    if (source.Width() < target.Width() || source.Height() < target.Height())
        return false;
    int levels[2] = {0, 0}; // a level the search does not find counts as 0
    GreyOtsuLevels(levels, source, classes, trim);
    const int low = firstClass > 0 ? levels[firstClass - 1] : 0;
    const int high = lastClass < classes - 1 ? levels[lastClass] : 255;
    FillRowsWhite(target);
    // A band from the bottom is one level: the threshold's packed path
    // writes the same bits.
    if (low == 0 && target.BitOffset() == 0) {
        const Bmp<unsigned char> cut = CutTo(source, target);
        if (cut.Width() == target.Width() && cut.Height() == target.Height())
            return GreyThresholdToBw(target, cut, static_cast<uint8_t>(high), invert);
    }
    for (int y = 0; y < target.Height(); ++y) {
        const unsigned char* row = source.ConstRow(y);
        for (int x = 0; x < target.Width(); ++x) {
            const bool inBand = low <= row[x] && row[x] < high;
            if (inBand != invert)
                SetBlack(target, x, y);
        }
    }
    return true;
}
