// Bar and space widths measured in the page image.

#include "linear/bar_raster.h"

#include "linear/raster_profile.h"

#include <trelbis/recog.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A projection never runs longer than this, however steep the skew.
constexpr int32_t kLongestProjection = 1 << 16;

// Empty when last is first - 1, as in the {0, -1} that Space starts with; summing over such a run
// gives 0.
struct Run {
    int32_t first, last; // inclusive
};

// The space after a bar: the entries shared with the bars on its left and
// right, and the run that is wholly space.
struct Space {
    Run leftShared{0, -1};
    Run rightShared{0, -1};
    int32_t runLength = 0;
};

// Maximal runs of entries above `threshold`.
std::vector<Run> Cores(const uint16_t* profile, int32_t count, int32_t threshold)
{
    std::vector<Run> cores;
    for (int32_t i = 0; i < count; ++i) {
        if (profile[i] <= threshold)
            continue;
        if (!cores.empty() && cores.back().last == i - 1)
            cores.back().last = i;
        else
            cores.push_back({i, i});
    }
    return cores;
}

// The run around `at` within `gap` of the entries that `inside` accepts.
template <class Inside>
Run RunAround(const uint16_t* profile, Run gap, int32_t at, Inside inside)
{
    Run run{at, at};
    while (run.first > gap.first && inside(profile[run.first - 1]))
        --run.first;
    while (run.last < gap.last && inside(profile[run.last + 1]))
        ++run.last;
    return run;
}

uint16_t Highest(const uint16_t* profile, Run run)
{
    return *std::max_element(profile + run.first, profile + run.last + 1);
}

double Unshaded(const uint16_t* profile, Run run, double top)
{
    double sum = 0;
    for (int32_t i = run.first; i <= run.last; ++i)
        sum += top - profile[i];
    return sum;
}

int32_t Rounded(double v) { return int32_t(v + 0.5); }

} // namespace

int32_t ProfileHoles(const uint16_t* profile, int32_t count)
{
    int32_t holes = 0;
    for (int32_t i = 5; i <= count - 6; ++i)
        holes += profile[i] == 0;
    return holes;
}

int ChooseProfile(int32_t holes0, int32_t holes1, int32_t holes2)
{
    if (holes0 >= holes1 && holes0 >= holes2)
        return 0;
    return holes1 > holes2 ? 1 : 2;
}

// Bar middles are the cores above 70% of the bar height. Each gap between neighbouring cores is
// either cut, its flanks joining the bars, or merged away, and the widths follow from the ink each
// bar ends up with. The outer flanks of the first and last bar are left out, as no gap lies there.
// *barCount is set only on success.
bool SegmentBarProfile(const uint16_t* profile, int32_t count, int32_t barHeight, bool reuse, int32_t* barCount,
                       int32_t* widths, double* doubleWidths, int32_t capacity)
{
    const auto t70 = int32_t(0.7 * barHeight), t45 = int32_t(0.45 * barHeight), t30 = int32_t(0.3 * barHeight);
    std::vector<Run> cores = Cores(profile, count, t70);
    std::vector<Space> spaces;
    for (size_t k = 0; k + 1 < cores.size();) {
        const Run gap{cores[k].last + 1, cores[k + 1].first - 1};
        if (gap.first > gap.last)
            return false;
        // Among equal minima the first is found, so of several empty runs in a gap the leftmost is
        // used; zeros after it lie in rightShared, where each still counts as one whole entry of
        // space.
        const int32_t at = int32_t(std::min_element(profile + gap.first, profile + gap.last + 1) - profile);
        const int32_t peak = std::min(Highest(profile, cores[k]), Highest(profile, cores[k + 1]));
        Space space;
        Run run;
        if (profile[at] == 0) {
            run = RunAround(profile, gap, at, [](uint16_t v) { return v == 0; });
            space.leftShared = {gap.first, run.first - 1};
            space.rightShared = {run.last + 1, gap.last};
        } else if (profile[at] < t45 || (reuse && peak > t30)) {
            // No flanks are recorded here, so the space is just the run's length. Under reuse the
            // lowest entry may be t45 or more; its neighbours in the gap are no lower, so the run
            // is then that single entry.
            run = RunAround(profile, gap, at, [t45](uint16_t v) { return v < t45; });
        } else {
            // Too dark for a space: both cores become one bar. k stays where it is, so the
            // enlarged bar is next held against the core that followed.
            cores[k].last = cores[k + 1].last;
            cores.erase(cores.begin() + std::ptrdiff_t(k) + 1);
            continue;
        }
        space.runLength = run.last - run.first + 1;
        cores[k].last = run.first - 1;
        cores[k + 1].first = run.last + 1;
        spaces.push_back(space);
        ++k;
    }

    const double top = count > 0 ? *std::max_element(profile, profile + count) : 0;
    // Each bar takes two entries, the last one's space included. A profile with black but no entry
    // above t70 passes and yields 0 bars.
    if (top <= 0 || int64_t(cores.size()) * 2 > capacity)
        return false;
    for (size_t k = 0; k < cores.size(); ++k) {
        double ink = 0;
        for (int32_t i = cores[k].first; i <= cores[k].last; ++i)
            ink += profile[i];
        // Dividing by the highest entry turns ink into a width in entries. Beside an empty run a
        // flank entry is shared out: with top 40, a 10 adds 0.25 to the bar and 0.75 to the space.
        doubleWidths[2 * k] = ink / top;
        doubleWidths[2 * k + 1] = 0; // nothing follows the last bar
        if (k < spaces.size()) {
            const Space& s = spaces[k];
            doubleWidths[2 * k + 1] =
                (Unshaded(profile, s.leftShared, top) + Unshaded(profile, s.rightShared, top)) / top + s.runLength;
        }
        widths[2 * k] = Rounded(doubleWidths[2 * k]);
        widths[2 * k + 1] = Rounded(doubleWidths[2 * k + 1]);
    }
    *barCount = int32_t(cores.size());
    return true;
}

int BarSegmentationByRaster(tagPoint16 zoneTopLeft, tagPoint16 zoneBottomRight, const uint8_t* const* rows,
                            tagPoint16 boxTopLeft, tagPoint16 boxBottomRight, int32_t* barCount, int32_t* widths,
                            double* doubleWidths, int32_t capacity, uint16_t** profile, int16_t* length, int reuse,
                            const tagBarField* field, BarDecodeRecord*)
{
    if (!barCount || !widths || !doubleWidths || !profile || !length || !field)
        return 0;
    // Taken before the box is widened, so the thresholds relate to the bars' own lines.
    const int32_t barHeight = boxBottomRight.y - boxTopLeft.y;
    if (!reuse) {
        if (!rows)
            return 0;
        const tagPoint16 widenedTopLeft{int16_t(boxTopLeft.x - 2), int16_t(boxTopLeft.y - 2)};
        const tagPoint16 widenedBottomRight{int16_t(boxBottomRight.x + 2), int16_t(boxBottomRight.y + 2)};
        tagPoint16 corners[3][4];
        RotatedRectCorners(widenedTopLeft, widenedBottomRight, zoneTopLeft, zoneBottomRight, field->skew, corners[0]);
        // A slant slightly off the bars' spreads their ink into the spaces, so the slant with the
        // most empty entries fits best; hence two variants with one end moved.
        std::copy(corners[0], corners[0] + 4, corners[1]);
        std::copy(corners[0], corners[0] + 4, corners[2]);
        ++corners[1][0].x; // the top end one pixel to the right
        ++corners[2][1].x; // the bottom end one pixel to the right
        int32_t holes[3];
        int16_t counts[3];
        for (int i = 0; i < 3; ++i) {
            counts[i] = 0;
            if (CalcHistSlop(corners[i], BarProfileBuffer(i), &counts[i], kBarProfileEntries, rows, zoneTopLeft,
                             zoneBottomRight) != 0
                || counts[i] == 0)
                return 0;
            holes[i] = ProfileHoles(BarProfileBuffer(i), counts[i]);
        }
        const int chosen = ChooseProfile(holes[0], holes[1], holes[2]);
        *profile = BarProfileBuffer(chosen);
        *length = counts[chosen];
    }
    // With reuse these are the caller's values, so the profile from the earlier call must still be
    // in its buffer.
    if (!*profile || *length <= 0 || *length > kBarProfileEntries)
        return 0;
    return SegmentBarProfile(*profile, *length, barHeight, reuse != 0, barCount, widths, doubleWidths, capacity) ? 1
                                                                                                                 : 0;
}

void SkewProjection(const uint8_t* const* rows, int32_t width, int32_t height, int32_t skew, int32_t* profile,
                    int32_t length)
{
    std::vector<double> sums(size_t(std::max(length, 0)), 0.0);
    const double g = std::abs(double(skew)) / 1024.0;
    for (int32_t row = 0; row + 1 < height; ++row)
        for (int32_t column = 0; column + 1 < width; ++column) {
            if (rows[row][column] != 1)
                continue;
            // The row is counted from the side that keeps the shift from being negative for either
            // sign of skew. With skew 512, g is 0.5, so column 10 in row 3 lands at 11.5 and gives
            // half to entry 11 and half to 12.
            const double p = column + g * (skew >= 1 ? row : height - 1 - row);
            if (p < 0)
                continue;
            const auto j = int64_t(p);
            const double r = p - double(j);
            if (j < length)
                sums[size_t(j)] += 1 - r;
            if (j + 1 < length)
                sums[size_t(j) + 1] += r;
        }
    int32_t highest = 0;
    for (int32_t i = 0; i < length; ++i) {
        profile[i] = Rounded(sums[size_t(i)]);
        highest = std::max(highest, profile[i]);
    }
    // With a highest of 100, 49 becomes 50 * 255 / 100 = 127, and 100 would become 257 without the
    // cap. A profile of zeros stays as it is, which avoids dividing by 0.
    if (highest > 0)
        for (int32_t i = 0; i < length; ++i)
            profile[i] = std::min<int32_t>(int32_t((int64_t(profile[i]) + 1) * 255 / highest), 255);
}

// Walks the steps between neighbouring entries and lets strong ones open and close bars and spaces
// in turn, so element 0 is a bar and the kinds alternate. In a bar further rising edges are
// ignored, in a space further falling ones. When the arrays are full, the count of bars closed so
// far is returned.
int32_t ProfileEdgesToWidths(const int32_t* profile, int32_t length, int32_t* widths, double* doubleWidths,
                             int32_t capacity)
{
    if (length < 2)
        return 0;
    // The zeros at d[0] and d[length] give the first and last step a neighbour on both sides.
    std::vector<int32_t> d(size_t(length) + 1, 0);
    for (int32_t i = 1; i < length; ++i)
        d[size_t(i)] = profile[i] - profile[i - 1];

    enum class State { Opening, Bar, Space } state = State::Opening;
    double lastPosition = 0;
    int32_t lastIndex = 0, elements = 0, bars = 0;
    auto close = [&](double position, int32_t index) {
        if (elements >= capacity)
            return false;
        doubleWidths[elements] = position - lastPosition;
        widths[elements] = index - lastIndex;
        if (elements % 2 == 0)
            ++bars;
        ++elements;
        return true;
    };
    for (int32_t i = 1; i < length; ++i) {
        const int32_t before = d[size_t(i) - 1], here = d[size_t(i)], after = d[size_t(i) + 1];
        if (std::abs(here) < 50)
            continue;
        const bool rising = here >= before && here > after;
        const bool falling = here <= before && here < after;
        if (!rising && !falling)
            continue;
        const int32_t sum = before + here + after;
        // The centre of weight of the three steps: 20, 100 and 60 give i + 40 / 180, about i +
        // 0.22.
        const double position = sum == 0 ? i : i + double(after - before) / sum;
        const bool closes = (state == State::Opening && falling) || (state == State::Bar && falling)
                         || (state == State::Space && rising);
        if (closes && !close(position, i))
            return bars;
        // A falling edge while Opening closes a bar that began at position 0, the profile's left
        // end; a rising one only marks where the first bar starts.
        if (closes || (state == State::Opening && rising)) {
            state = falling ? State::Space : State::Bar;
            lastPosition = position;
            lastIndex = i;
        }
    }
    // A bar still open runs to the profile's right end; an open space is dropped.
    if (state == State::Bar)
        close(length, length);
    return bars;
}

void NormaliseWidths(int32_t barCount, int32_t* widths, double* doubleWidths)
{
    const int32_t n = 2 * barCount - 1;
    if (n < 1)
        return;
    if (std::any_of(doubleWidths, doubleWidths + n, [](double w) { return w <= 0; }))
        return;
    std::vector<double> sorted(doubleWidths, doubleWidths + n);
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    int32_t narrow = 0;
    // Narrow means under twice the smallest, which itself qualifies, so narrow is at least 1.
    // Widths 2, 2.4 and 5.5 give a module of 2.2.
    for (const double w : sorted)
        if (w < 2 * sorted.front()) {
            sum += w;
            ++narrow;
        }
    const double module = sum / narrow;
    for (int32_t i = 0; i < n; ++i) {
        doubleWidths[i] /= module;
        // Adding 0.6 rounds up from a fraction of 0.4: 5.5 / 2.2 = 2.5 becomes 3.
        widths[i] = int32_t(doubleWidths[i] + 0.6);
    }
}

int NewBarSegmentationByRaster(tagPoint16 zoneTopLeft, tagPoint16 zoneBottomRight, const uint8_t* const* rows,
                               int32_t* barCount, int32_t* widths, double* doubleWidths, int32_t capacity,
                               const tagBarField* field, BarDecodeRecord*)
{
    *barCount = 0;
    const int32_t width = zoneBottomRight.x - zoneTopLeft.x + 1, height = zoneBottomRight.y - zoneTopLeft.y + 1;
    const double cosine = std::cos(field->skew / 1024.0);
    // A cosine of 0 or less gives a span of 0, and the call then ends with no bars.
    const double span = cosine > 0 ? (zoneBottomRight.x - zoneTopLeft.x) / cosine : 0;
    const auto length = int32_t(std::clamp(span, 0.0, double(kLongestProjection)));
    if (!rows || width < 1 || height < 1 || length < 2)
        return 1;
    std::vector<int32_t> profile(size_t(length), 0);
    SkewProjection(rows, width, height, field->skew, profile.data(), length);
    *barCount = ProfileEdgesToWidths(profile.data(), length, widths, doubleWidths, capacity);
    NormaliseWidths(*barCount, widths, doubleWidths);
    return 1;
}
