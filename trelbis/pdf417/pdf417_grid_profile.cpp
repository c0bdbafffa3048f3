// Periods and grids over the profiles of a PDF417 symbol.

#include "pdf417/pdf417_debug.h"
#include "pdf417/pdf417_grid_profile.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Finds evenly spaced lines in a one-dimensional brightness profile and nudges them onto its
// peaks. EstimatePeriod turns peak distances into a period; FitGrid takes a period, smooths the
// profile and traces one grid per starting offset, keeping the best. The two Refine functions then
// adjust an existing grid in place by single pixels, and GridCoordinate maps a position back to a
// line index. No state is kept between calls, so callers own the profiles and the positions.
bool SmoothProfile(double* out, const double* profile, int32_t length, int32_t halfWidth, int mode)
{
    if (length < 1 || halfWidth < 0 || (mode != 0 && mode != 1))
        return false;
    const double divisor = mode == 0 ? 2.0 * halfWidth + 1 : double(halfWidth + 1) * (halfWidth + 1);
    for (int32_t i = 0; i < length; ++i) {
        double sum = 0;
        // Neighbours beyond the ends add nothing while the divisor stays whole, so values near the
        // ends come out damped. The input is still read after earlier outputs are written, so out
        // must not be the same array as profile.
        for (int32_t k = std::max(0, i - halfWidth); k <= std::min(length - 1, i + halfWidth); ++k)
            sum += profile[k] * (mode == 0 ? 1 : halfWidth + 1 - std::abs(k - i));
        out[i] = sum / divisor;
    }
    return true;
}

bool EstimatePeriod(double* period, const double* profile, int32_t count, int32_t smallest, int32_t largest)
{
    if (count < 3 * largest || smallest < 2 || largest > 256 || largest < smallest)
        return false;
    Pdf417NodeLog("Initial period range: %d..%d", smallest, largest);
    const int32_t farBin = largest + 3;
    std::vector<double> bins(size_t(farBin) + 1, 0.0);
    // Puts the first peak at least largest + 11 away, so it lands in the overflow bin and is not
    // dropped as a weak neighbour.
    int32_t lastAt = -largest - 10;
    double lastValue = 0;
    for (int32_t i = 1; i + 1 < count; ++i) {
        const double v = profile[i];
        // The uneven comparison counts a flat top once, at its right end.
        if (!(v >= profile[i - 1] && v > profile[i + 1]))
            continue;
        const int32_t distance = i - lastAt;
        // A weak peak close behind a strong one is skipped without becoming the new reference.
        // With peaks 100 at 10, 20 at 18 and 90 at 27, the middle one is dropped and bin 17 gains
        // min(90, 100) = 90.
        if (v < 0.3 * lastValue && distance < farBin)
            continue;
        bins[size_t(std::min(distance, farBin))] += std::min(v, lastValue);
        lastAt = i;
        lastValue = v;
    }
    int32_t best = smallest;
    for (int32_t b = smallest + 1; b <= largest; ++b)
        if (bins[size_t(b)] > bins[size_t(best)])
            best = b;
    *period = (smallest + largest) / 2.0;
    // Without a peak pair in range the midpoint set above stands, and the call still succeeds.
    // Otherwise bins around the best are averaged: 90 in bin 17 and 30 in bin 18 give 17.25. The
    // overflow bin at largest + 3 lies beyond best + 2, so it stays out of the mean.
    if (bins[size_t(best)] > 0) {
        double weighted = 0, weights = 0;
        for (int32_t b = std::max(best - 2, 0); b <= std::min(best + 2, farBin); ++b) {
            weighted += b * bins[size_t(b)];
            weights += bins[size_t(b)];
        }
        // Negative neighbours could cancel the peak's own weight.
        *period = weights > 0 ? weighted / weights : best;
    }
    Pdf417NodeLog("Estimated period: %f", *period);
    return true;
}

double TraceGrid(std::vector<int32_t>* positions, const double* v, int32_t length, double period, int32_t start)
{
    positions->clear();
    double score = 0;
    int32_t previous = -1;
    // These bounds keep q - 1 and q + 1 inside the profile even after a snap of one pixel either
    // way.
    for (int32_t p = start; p >= 1 && p < length - 2;) {
        int32_t q = p;
        if (v[p + 1] > v[p] && v[p + 1] > v[p - 1])
            q = p + 1;
        else if (p >= 2 && v[p - 1] > v[p] && previous < p - 1)
            q = p - 1;
        const double l = v[q - 1], c = v[q], r = v[q + 1];
        const double u = l > r ? l + c - 2 * r : r + c - 2 * l;
        double fraction = 0;
        if (std::fabs(u) >= 0.00005)
            fraction = l > r ? std::clamp((l - c) / u, -1.0, 0.0) : std::clamp((c - r) / u, 0.0, 1.0);
        positions->push_back(q);
        score += c;
        previous = q;
        // The fraction can take off up to a pixel, so a period of at least 2, which FitGrid
        // ensures, is what keeps the next p beyond q.
        p = int32_t(std::lround(q + fraction + period));
    }
    return score / double(std::max<size_t>(positions->size(), 1));
}

double FitGrid(std::vector<int32_t>* positions, const double* profile, int32_t length, double period, int32_t smoothing)
{
    positions->clear();
    if (3 * period > length || period < 2)
        return -1;
    std::vector<double> smoothed(static_cast<size_t>(length));
    if (!SmoothProfile(smoothed.data(), profile, length, smoothing, 1))
        return -1;
    int32_t bestStart = 1;
    double best = 0;
    // A period of 17.25 tries starts 1 to 18. Scores are means, so a grid gains nothing merely by
    // holding one more line.
    for (int32_t start = 1; start < period + 1; ++start) {
        const double score = TraceGrid(positions, smoothed.data(), length, period, start);
        if (score > best) {
            best = score;
            bestStart = start;
        }
    }
    // Each trace overwrites positions, so the winning start has to be traced again.
    return TraceGrid(positions, smoothed.data(), length, period, bestStart);
}

double GridCoordinate(const int32_t* positions, int32_t count, double x)
{
    if (count < 2 || x < positions[0] || x > positions[count - 1])
        return -1;
    const int32_t* after = std::upper_bound(positions, positions + count, x);
    const int32_t index = std::min(int32_t(after - positions) - 1, count - 2);
    const double a = positions[index], b = positions[index + 1];
    if (b <= a)
        return -1; // a grid that does not increase has no inside
    return index + (x + 0.5 - a) / (b - a);
}

namespace {

bool GridIsSound(const int32_t* positions, int32_t count, int32_t length)
{
    // Lines clear of both ends let the refiners read a neighbour on each side without further
    // checks.
    bool sound = count >= 2 && positions[0] > 0 && positions[count - 1] < length - 1;
    for (int32_t i = 1; sound && i < count; ++i)
        sound = positions[i] > positions[i - 1];
    if (!sound)
        Pdf417NodeLog("!!!Damaged grid!!!");
    return sound;
}

// +1 when the right neighbour is higher than both, -1 when the left one is
// higher than the centre, else 0.
int32_t StepUphill(const double* s, int32_t at)
{
    if (s[at + 1] > s[at] && s[at + 1] > s[at - 1])
        return 1;
    return s[at - 1] > s[at] ? -1 : 0;
}

bool Fixed(int32_t k, int32_t count)
{
    // Also ends the recursion in ShiftGridLine before it could index past either end of the grid.
    return k <= 0 || k >= count - 1 || k % 17 == 0;
}

} // namespace

bool ShiftGridLine(int32_t* positions, int32_t count, int32_t k, const double* smoothed, double gain, int32_t step)
{
    if (Fixed(k, count))
        return false;
    const int32_t p = positions[k];
    const double carried = gain + smoothed[p + step] - smoothed[p];
    if (carried < 0)
        return false;
    const int32_t towards = step < 0 ? p - positions[k - 1] : positions[k + 1] - p;
    const int32_t away = step < 0 ? positions[k + 1] - p : p - positions[k - 1];
    // The neighbour is asked first and a line moves only after it has agreed, so a refusal
    // anywhere leaves the whole chain unchanged. The carried gain must stay non-negative at each
    // link.
    if (towards < away || (towards == away && !ShiftGridLine(positions, count, k + step, smoothed, carried, step)))
        return false;
    positions[k] += step;
    return true;
}

bool RefineModuleGrid(int32_t* positions, int32_t count, const double* profile, int32_t length, int32_t halfWidth)
{
    if (!GridIsSound(positions, count, length))
        return false;
    std::vector<double> s(static_cast<size_t>(length));
    if (!SmoothProfile(s.data(), profile, length, halfWidth, 1))
        return false;
    for (int32_t j = 1; j < count - 1; ++j) {
        if (j % 17 == 0)
            continue;
        const int32_t p = positions[j], step = StepUphill(s.data(), p);
        if (step == 0)
            continue;
        const int32_t towards = step < 0 ? p - positions[j - 1] : positions[j + 1] - p;
        const int32_t away = step < 0 ? positions[j + 1] - p : p - positions[j - 1];
        const double gain = s[size_t(p + step)] - s[size_t(p)];
        if (towards > away || (towards == away && ShiftGridLine(positions, count, j + step, s.data(), gain, step)))
            positions[j] += step;
    }
    return true;
}

bool RefineRowGrid(int32_t* positions, int32_t count, const double* profile, int32_t length, int32_t halfWidth)
{
    if (!GridIsSound(positions, count, length))
        return false;
    std::vector<double> s(static_cast<size_t>(length));
    if (!SmoothProfile(s.data(), profile, length, halfWidth, 1))
        return false;
    for (int32_t j = 0; j < count; ++j) {
        const int32_t moved = positions[j] + StepUphill(s.data(), positions[j]);
        const bool inRange = moved >= 1 && moved <= length - 2;
        // Compares with the left line as already moved and the right line as not yet moved, which
        // keeps the order strict throughout the pass.
        const bool between = (j == 0 || moved > positions[j - 1]) && (j == count - 1 || moved < positions[j + 1]);
        if (inRange && between)
            positions[j] = moved;
    }
    return true;
}
