// Statistics level: histograms of levels and of separated neighbour pairs,
// a smoothed ratio curve walked down from the bright end, and a choice
// between two candidates by the most frequent dark run width.

#include "core/stat_level.h"

#include "core/bw_rows.h"
#include "core/int_range.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

using Curve = std::array<double, 256>;

void CumulateInPlace(int values[256])
{
    // Starts at 1 because level 0 is already its own sum.
    for (int t = 1; t < 256; ++t)
        values[t] += values[t - 1];
}

// Separated pairs per dark area, averaged over 2w + 1 levels with
// w = min(radius, k, 255 - k); ch and ce are the running sums of H and of
// Eh + Ev, 257 entries from 0.
Curve RatioCurve(const std::array<double, 257>& ch, const std::array<double, 257>& ce, int radius)
{
    Curve s{};
    for (int k = 0; k < 256; ++k) {
        // The window shrinks evenly near the ends to stay centred and inside the tables: with
        // radius 4, level 2 averages levels 0 to 4. A radius below 0 would break this, so callers
        // pass 0 or more.
        const int w = std::min({radius, k, 255 - k});
        const double n = 2 * w + 1;
        // Each window sum is a difference of two running sums, whatever the radius. The 1.0 keeps
        // the divisor above zero where no pixel is dark.
        s[k] = ((ce[k + w + 1] - ce[k - w]) / n) / (1.0 + (ch[k + w + 1] - ch[k - w]) / n);
    }
    return s;
}

} // namespace

void GreyEdgeHistograms(int H[256], int Eh[256], int Ev[256], const Bmp<unsigned char>& view)
{
    std::fill_n(H, 256, 0);
    std::fill_n(Eh, 256, 0);
    std::fill_n(Ev, 256, 0);
    for (int y = 0; y < view.Height(); ++y) {
        const unsigned char* row = view.ConstRow(y);
        // The first row is paired with itself, as is the first column below; equal values add and
        // subtract at the same level and so count nothing.
        const unsigned char* above = view.ConstRow(y > 0 ? y - 1 : y);
        for (int x = 0; x < view.Width(); ++x) {
            const unsigned char c = row[x], a = row[x > 0 ? x - 1 : x], b = above[x];
            ++H[c];
            // Marks only where a pair's range begins and ends; the running sum then counts the
            // pair at each level t with min <= t < max. Neighbours 10 and 13 count at 10, 11 and
            // 12, the levels that separate them.
            ++Eh[std::min(c, a)];
            --Eh[std::max(c, a)];
            ++Ev[std::min(c, b)];
            --Ev[std::max(c, b)];
        }
    }
    // From here H[t] is the number of pixels at or below t, which the searches in GreyStatLevels
    // rely on.
    CumulateInPlace(H);
    CumulateInPlace(Eh);
    CumulateInPlace(Ev);
}

bool GreyStatLevels(int* low, int* high, const Bmp<unsigned char>& view, int radius, double darkFraction,
                    double percentileFraction, double ratio)
{
    *low = *high = -1;
    int H[256], Eh[256], Ev[256];
    GreyEdgeHistograms(H, Eh, Ev, view);
    const double n = static_cast<double>(view.Width()) * view.Height();
    int lo = 0, hi = 255;
    // Raises lo past levels that hold too few dark pixels, then lowers hi to where the cumulative
    // count falls under the percentile; hi never passes lo.
    while (lo < hi && H[lo + 1] <= n * darkFraction)
        ++lo;
    while (lo < hi && H[hi] >= n * percentileFraction)
        --hi;

    std::array<double, 257> ch{}, ce{};
    for (int k = 0; k < 256; ++k) {
        // H is already cumulative, so this sums it a second time; doubles hold totals that could
        // outgrow an int.
        ch[k + 1] = ch[k] + H[k];
        ce[k + 1] = ce[k] + Eh[k] + Ev[k];
    }
    // Down from hi to the first peak, then into the valley below it.
    Curve s = RatioCurve(ch, ce, std::max(radius, 0));
    int best = hi;
    while (best > lo && s[best - 1] >= s[best])
        --best;
    while (best > lo && s[best - 1] <= s[best])
        --best;
    // No valley above lo: both outputs keep their -1.
    if (best <= lo)
        return false;
    // Less smoothing, each time settling into the nearest valley.
    for (int rho = radius - 1; rho >= 0; --rho) {
        s = RatioCurve(ch, ce, rho);
        // Equal neighbours let both walks continue, so a flat valley ends at its bright side. The
        // limits 1 and 254 keep the index inside the curve.
        while (best >= lo && best >= 1 && s[best - 1] <= s[best])
            --best;
        while (best <= hi && best <= 254 && s[best + 1] <= s[best])
            ++best;
    }
    *low = *high = best;
    // Lowers the dark candidate while it keeps enough of the dark area: with ratio 1.5 and 3000
    // pixels at `best`, it goes down as long as H[k] is at least 2000.
    for (int k = best; k >= lo && H[best] <= ratio * H[k]; --k)
        *low = k;
    return true;
}

bool GreyDarkRunModes(int (*T)[256], int M[256], const Bmp<unsigned char>& view, int low, int high, int shortest,
                      int longest)
{
    std::fill_n(&T[0][0], 256 * 256, 0);
    std::fill_n(M, 256, 0);
    if (view.Width() <= 0 || view.Height() <= 0)
        return false;
    const int first = std::max(low, 0);
    const int last = std::min(high + 1, 255);
    std::array<int, 256> end{}; // one past the last pixel >= j, 0 before any
    for (int y = 0; y < view.Height(); ++y) {
        end.fill(0);
        const unsigned char* row = view.ConstRow(y);
        for (int x = 0; x < view.Width(); ++x) {
            // A pixel is bright for each level up to its value, so it closes the dark runs of
            // exactly those levels.
            const int top = std::min<int>(row[x], last);
            for (int j = first; j <= top; ++j) {
                const int length = x - end[j];
                // Only runs with a bright pixel on both sides count; those touching either end of
                // a row do not. At level 100 the row 120, 30, 40, 110 gives one run of length 2.
                // Column 0 holds the total, and lengths from 255 up share the last column.
                if (end[j] != 0 && length > 0 && shortest <= length && length <= longest) {
                    ++T[j][0];
                    ++T[j][std::min(length, 255)];
                }
                end[j] = x + 1;
            }
        }
    }
    // The upper end is exclusive, and a `shortest` of at least 1 keeps the totals in column 0 out
    // of the vote. On equal counts the shorter width wins, and a level without runs keeps mode 0.
    const int from = std::max(shortest, 0), to = std::min(longest, 256);
    for (int k = first; k <= std::min(high, 255); ++k) {
        int most = 0;
        for (int length = from; length < to; ++length)
            if (T[k][length] > most) {
                most = T[k][length];
                M[k] = length;
            }
    }
    return true;
}

int GreyStatChooseLevel(const Bmp<unsigned char>& view, int low, int high, int expectedWidth)
{
    // Also lets the -1 of a failed level search through as the result.
    if (high < 0 || high > 255 || low < 0 || low > high)
        return high;
    const auto runs = std::make_unique<int[][256]>(256); // 256 KB: on the heap, per call
    int modes[256];
    GreyDarkRunModes(runs.get(), modes, view, low, high, 2, ClampToInt(2 * int64_t{expectedWidth}));
    // With an expected width of 10, modes 6 at low and 9 at high choose high; 14 at high is too
    // wide and 5 is narrower than at low, so both choose low.
    if (modes[high] < modes[low] || modes[high] > expectedWidth)
        return low;
    return high;
}

int GreyStatLevel(const Bmp<unsigned char>& view, int p1, int p2, int p3)
{
    int low = -1, high = -1;
    // Multiplied by the pixel count again in GreyStatLevels, this is a fixed allowance of 500 dark
    // pixels whatever the page size.
    const double dark = 500.0 / view.Height() / view.Width();
    GreyStatLevels(&low, &high, view, 4, dark, p1 / 100.0, 1.5);
    // The expected width is the mean of p2 and p3, halves rounded up: 5 and 8 give 7. The 64-bit
    // sum cannot overflow.
    return GreyStatChooseLevel(view, low, high, ClampToInt((int64_t{p2} + p3 + 1) / 2));
}

// Whitens a black pixel when it and the other black pixels within `reach` rows of its column are
// all brighter than the grey `distance` columns to both sides by more than `margin`. With margin
// 10, 80 between 60 and 65 qualifies.
bool BwClearBrightRidges(const Bmp<BitPixel>& bw, const Bmp<unsigned char>& grey, int distance, int reach,
                         int margin)
{
    const int width = bw.Width(), height = bw.Height();
    if (width < 1 || height < 1 || width != grey.Width() || height != grey.Height() || distance < 0)
        return false;
    const auto g = [&](int x, int y) { return int{grey.ConstRow(y)[x]}; };
    for (int y = 0; y < height; ++y) {
        const int top = std::max(y - reach, 0), bottom = std::min(y + reach, height - 1);
        // Columns without a neighbour on both sides are left as they are; a view too narrow for
        // any changes nothing and still succeeds.
        for (int x = distance; x < width - distance; ++x) {
            if (IsWhite(bw, x, y))
                continue;
            bool ridge = true;
            for (int k = top; k <= bottom && ridge; ++k)
                if (!IsWhite(bw, x, k))
                    ridge = g(x, k) > g(x - distance, k) + margin && g(x, k) > g(x + distance, k) + margin;
            if (ridge)
                SetWhite(bw, x, y);
        }
    }
    return true;
}
