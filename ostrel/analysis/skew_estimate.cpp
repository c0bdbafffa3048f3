// The skew estimator. Integer arithmetic for the points and the pairs; the
// ratio tests of the peak rules and the reading of the peak in floating
// point.

#include "analysis/skew_estimate.h"
#include "analysis/skew_profile.h"

#include "core/failure_log.h"
#include "core/stack.h"
#include "ostrel/ostrel.h"
#include "skarbo/skarbo.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int kMargin = 5;
constexpr int kBandWidth = 20;
constexpr int kPartnerBands = 2;
constexpr int kRowWindow = 10;
constexpr int kDarkThreshold = 230; // in 1/256 of the page median
constexpr int kPeakNeighbours = 3;
constexpr double kIsolationRatio = 0.2;
constexpr double kAcceptanceRatio = 0.05;
// Half a degree, in 1/1024: two readings of one page, the pairs' and the
// profile's, that agree that well leave the answer within a degree.
constexpr double kAgreement = 9;
// Bins either side of a slope that the broad peak sums: half a degree.
constexpr int kPeakReach = 9;
// How far the pairs within half a degree of the answer must outnumber
// those that points strewn at random would put there: by this many pairs,
// and by this many times chance's spread (its square root). A few specks,
// or the strokes of a few thinned lines, pair into some slope and line up
// along it by chance (nearly blank pages gave up to 36 pairs over chance);
// lines of text give hundreds more even in a narrow column reduced by 8.
constexpr double kLeastExcessPairs = 100;
constexpr double kLeastExcessSpreads = 10;

constexpr const char* kModule = "CompSkew";
constexpr int kPushLine = 95;

constexpr COLORREF kPointColour = 0x640064;
constexpr COLORREF kBestColour = 0xFF0000;
constexpr COLORREF kUserLineColour = 0x646400;

int MedianOf3(int a, int b, int c)
{
    const int lo = std::min(a, c), hi = std::max(a, c);
    return std::min(hi, std::max(lo, b));
}

bool DebugOn()
{
    return !SkarboSkip(skarboCompSkew);
}

void DrawLine(int x0, int y0, int x1, int y1, COLORREF colour, int mark)
{
    SkarboDrawLine(POINT{x0, y0}, POINT{x1, y1}, 0, colour, mark, skarboCompSkew, nullptr, nullptr, 0);
}

// Whether each level of row[first..last] is below `below` (dark) or at
// least `from` (light), as 0 or 1.
void ClassRow(const unsigned char* row, int first, int last, int below, int from, uint8_t* dark, uint8_t* light)
{
    for (int x = first; x <= last; ++x) {
        dark[x] = row[x] < below;
        light[x] = row[x] >= from;
    }
}

// Pushes point (x, y), drawing it while the node is on; false, logged,
// when it cannot be stored.
bool TakePoint(int x, int y, Stack<SkewPoint>& points)
{
    const SkewPoint point{x / kBandWidth, x, y};
    if (!points.Push(&point)) {
        LogFailure(kModule, kPushLine);
        return false;
    }
    if (DebugOn())
        DrawLine(x, y, x, y, kPointColour, -10);
    return true;
}

// The dark edge test of every inner pixel, row by row. The median of three
// levels lies below (above) a threshold when two of the three do, and
// v 256 / median < 230 holds exactly for v below ceil(230 median / 256),
// > 230 for v from ceil(231 median / 256) on: each level is classed by a
// comparison, the row's light classes serving as the next row's above.
bool CollectPoints(const Bmp<unsigned char>& view, int median, Stack<SkewPoint>& points)
{
    if (median <= 0)
        return true;
    const int below = (kDarkThreshold * median + 255) / 256;
    const int from = ((kDarkThreshold + 1) * median + 255) / 256;
    const int width = view.Width(), first = kMargin - 1, last = width - kMargin;
    if (view.Height() <= 2 * kMargin || last - first < 2)
        return true;
    const size_t size = static_cast<size_t>(width);
    // `taken` ends in 8 bytes that stay 0, so the scan may read 8 at a time.
    std::vector<uint8_t> dark(size), light(size), lightAbove(size), taken(size + 8);
    ClassRow(view.ConstRow(kMargin - 1), first, last, below, from, dark.data(), lightAbove.data());
    for (int y = kMargin; y < view.Height() - kMargin; ++y) {
        ClassRow(view.ConstRow(y), first, last, below, from, dark.data(), light.data());
        const uint8_t* d = dark.data();
        const uint8_t* l = lightAbove.data();
        for (int x = kMargin; x < last; ++x)
            taken[x] = static_cast<uint8_t>((d[x - 1] + d[x] + d[x + 1]) >> 1 & (l[x - 1] + l[x] + l[x + 1]) >> 1);
        for (int x = kMargin; x < last; ++x) {
            uint64_t eight = 0;
            std::memcpy(&eight, &taken[x], sizeof eight);
            if (eight == 0) {
                x += 7;
                continue;
            }
            if (taken[x] && !TakePoint(x, y, points))
                return false;
        }
        std::swap(light, lightAbove);
    }
    return true;
}

// The histogram bin of a pair, slope (dy 1024) / dx truncated plus
// kSlopeLimit, or -1 beyond the limit.
constexpr int BinOfSlope(int dy, int dx)
{
    const int slope = dy * 1024 / dx;
    return slope > -kSlopeLimit && slope < kSlopeLimit ? slope + kSlopeLimit : -1;
}

int ComparePoints(const void* a, const void* b)
{
    return CompareSkewPoints(static_cast<const SkewPoint*>(a), static_cast<const SkewPoint*>(b));
}

// Band ascending, then row ascending. The points come row by row, so
// placing them band by band in the order they came gives that order in one
// pass; the comparison sort serves when the second array cannot be had.
void SortByBandAndRow(Stack<SkewPoint>& points)
{
    const int count = points.Count();
    int bands = 0;
    for (int p = 0; p < count; ++p)
        bands = std::max(bands, points[p].band + 1);
    std::vector<int> next(static_cast<size_t>(bands) + 1);
    Stack<SkewPoint> placed(count);
    if (placed.Count() != count) {
        points.Sort(ComparePoints);
        return;
    }
    for (int p = 0; p < count; ++p)
        ++next[static_cast<size_t>(points[p].band) + 1];
    for (size_t b = 1; b < next.size(); ++b)
        next[b] += next[b - 1];
    for (int p = 0; p < count; ++p)
        placed[next[static_cast<size_t>(points[p].band)]++] = points[p];
    for (int p = 0; p < count; ++p)
        points[p] = placed[p];
}

// Pairs counted by rise dy (rows down, -10..10) and run dx, at
// (dy + 10) kStride + dx. Partners lie two 20-pixel bands apart, so the run
// is 21..59.
class SkewPairCounts {
public:
    static constexpr int kMinRun = (kPartnerBands - 1) * kBandWidth + 1;
    static constexpr int kMaxRun = (kPartnerBands + 1) * kBandWidth - 1;
    static constexpr int kStride = 64;
    static_assert(kMaxRun < kStride);

    void Add(int64_t at)
    {
        assert(at >= 0 && at < static_cast<int64_t>(counts_.size()));
        ++counts_[static_cast<size_t>(at)];
    }
    int64_t Count(int dy, int dx) const { return counts_[static_cast<size_t>((dy + kRowWindow) * kStride + dx)]; }

    // Whether the pairs within half a degree of `slope` stand out from
    // chance (see kLeastExcessPairs). Chance: points strewn at random rise
    // by each number of rows alike, and a partner two bands on lies at a
    // run of 40 plus the difference of two columns 0..19 within their bands.
    bool StandOut(int slope) const
    {
        double all = 0, near = 0, chance = 0;
        for (int dy = -kRowWindow; dy <= kRowWindow; ++dy)
            for (int dx = kMinRun; dx <= kMaxRun; ++dx) {
                const auto n = static_cast<double>(Count(dy, dx));
                all += n;
                const int bin = BinOfSlope(dy, dx);
                if (bin < 0 || std::abs(bin - kSlopeLimit - slope) > kPeakReach)
                    continue;
                near += n;
                chance += (kBandWidth - std::abs(dx - kPartnerBands * kBandWidth)) /
                          (double{kBandWidth} * kBandWidth * (2 * kRowWindow + 1));
            }
        const double expected = all * chance, excess = near - expected;
        return excess >= kLeastExcessPairs && excess >= kLeastExcessSpreads * std::sqrt(std::max(expected, 1.0));
    }

    // The mean slope of the pairs within a row and a half of the line of
    // slope `slope` (1/1024) over their run, each pair at its histogram
    // bin, the line moved to that mean until it stays within a quarter bin.
    // The pairs along a text line rise by the whole rows on either side of
    // the line's own rise over their run, so their mean reads a slope the
    // bins cannot hold: no bin lies between 0, where every level pair goes,
    // and 17, the flattest pair rising a row.
    double MeanSlopeNear(double slope) const
    {
        constexpr int kRounds = 8;
        for (int round = 0; round < kRounds; ++round) {
            double sum = 0, count = 0;
            for (int dy = -kRowWindow; dy <= kRowWindow; ++dy)
                for (int dx = kMinRun; dx <= kMaxRun; ++dx) {
                    const double off = dy - slope * dx / 1024;
                    const int bin = BinOfSlope(dy, dx);
                    if (off < -kLineRows || off > kLineRows || bin < 0)
                        continue;
                    const auto n = static_cast<double>(Count(dy, dx));
                    sum += n * (bin - kSlopeLimit);
                    count += n;
                }
            if (count == 0)
                return slope;
            const double mean = sum / count;
            if (std::abs(mean - slope) < 0.25)
                return mean;
            slope = mean;
        }
        return slope;
    }

private:
    static constexpr double kLineRows = 1.5;

    std::array<int64_t, (2 * kRowWindow + 1) * kStride> counts_{};
};

// Each point of band b against the points of band b + 2 within the row
// window, counted by rise and run. The partner cursor never moves back: a
// band b + 2 without points sends it to the end of the list, and no later
// point finds a partner. A point's key, y kStride plus its column within its
// band, orders the points of a band as their rows do, so the row window is
// a range of keys, and a partner's key plus an offset of the point is the
// pair's place among the counts.
void PairPoints(const Stack<SkewPoint>& points, int bands, SkewPairCounts& pairs)
{
    constexpr int kStride = SkewPairCounts::kStride;
    const int count = points.Count();
    std::vector<int64_t> keys(static_cast<size_t>(count));
    for (int p = 0; p < count; ++p)
        keys[static_cast<size_t>(p)] = int64_t{points[p].y} * kStride + points[p].x - points[p].band * kBandWidth;
    int j = 0, end = 0, current = -1, next = 0; // end: past the last point of band next
    for (int p = 0; p < count; ++p) {
        const SkewPoint& a = points[p];
        if (a.band > current) {
            current = a.band;
            if (current + kPartnerBands >= bands)
                return;
            next = current + kPartnerBands;
            while (j < count && points[j].band != next)
                ++j;
            for (end = j; end < count && points[end].band == next;)
                ++end;
        }
        const int64_t above = int64_t{a.y - kRowWindow} * kStride, below = int64_t{a.y + kRowWindow + 1} * kStride;
        while (j < end && keys[static_cast<size_t>(j)] < above)
            ++j;
        const int64_t offset = int64_t{kRowWindow - a.y} * kStride + next * kBandWidth - a.x;
        for (int k = j; k < end && keys[static_cast<size_t>(k)] < below; ++k)
            pairs.Add(keys[static_cast<size_t>(k)] + offset);
    }
}

// The slope histogram of the pairs counted, each bin within the int range.
std::array<int32_t, kSlopeBins> SlopeBins(const SkewPairCounts& pairs)
{
    std::array<int64_t, kSlopeBins> sums{};
    for (int dy = -kRowWindow; dy <= kRowWindow; ++dy)
        for (int dx = SkewPairCounts::kMinRun; dx <= SkewPairCounts::kMaxRun; ++dx) {
            const int bin = BinOfSlope(dy, dx);
            if (bin >= 0)
                sums[static_cast<size_t>(bin)] += pairs.Count(dy, dx);
        }
    std::array<int32_t, kSlopeBins> bins{};
    for (size_t i = 0; i < bins.size(); ++i)
        bins[i] = static_cast<int32_t>(std::min<int64_t>(sums[i], INT32_MAX));
    return bins;
}

// The slope whose bins within half a degree either side count the most: the
// pairs of a line spread over the bins of the whole rows around its rise,
// which the one-bin peak rules take one by one.
int BroadPeak(const int32_t* bins)
{
    int64_t sum = 0, most = -1;
    int peak = 0;
    for (int i = 0; i < kPeakReach; ++i)
        sum += bins[i];
    for (int i = 0; i < kSlopeBins; ++i) {
        if (i + kPeakReach < kSlopeBins)
            sum += bins[i + kPeakReach];
        if (i - kPeakReach - 1 >= 0)
            sum -= bins[i - kPeakReach - 1];
        if (sum > most) {
            most = sum;
            peak = i - kSlopeLimit;
        }
    }
    return peak;
}

// Whether no bin within three of bin i counts more than 0.2 of v.
bool Isolated(const int32_t* bins, int i, int32_t v)
{
    for (int q = std::max(0, i - kPeakNeighbours); q <= std::min(kSlopeBins - 1, i + kPeakNeighbours); ++q)
        if (q != i && bins[q] > kIsolationRatio * v)
            return false;
    return true;
}

// Logs the bins of more than 5 % of the highest and draws them while the
// node is on; the last of them holding the chosen weight is the peak rules'
// skew, marked as the best.
std::optional<int> Report(const int32_t* bins, int32_t best, int32_t chosen)
{
    std::optional<int> skew;
    if (best == 0)
        return skew;
    for (int i = 0; i < kSlopeBins; ++i) {
        const int32_t count = bins[i];
        const double r = static_cast<double>(count) / best;
        if (r <= kAcceptanceRatio)
            continue;
        const int slope = i - kSlopeLimit;
        SkarboLog("Angle = %ld, Weight = %ld", static_cast<long>(slope), static_cast<long>(count));
        if (count == chosen) {
            skew = slope;
            if (DebugOn()) {
                DrawLine(0, 275, 1024, 275 + slope, kBestColour, 3);
                SkarboLog(" - the best");
                POINT u{-1, -1};
                SkarboGetUserPoint(&u);
                if (u.x != -1)
                    DrawLine(u.x - 1024, u.y - slope, u.x + 1024, u.y + slope, kUserLineColour, 1);
            }
        } else if (DebugOn()) {
            const auto red = static_cast<uint8_t>(static_cast<int>(510 * r));
            const auto green = static_cast<uint8_t>(static_cast<int>(255 - 510 * r));
            DrawLine(0, 275, 1024, 275 + slope, COLORREF{red} | COLORREF{green} << 8, 3);
        }
        if (DebugOn())
            SkarboLog("\n");
    }
    return skew;
}

} // namespace

int SkewPageMedian(const Bmp<unsigned char>& view)
{
    std::array<int64_t, 256> histogram{};
    for (int y = kMargin; y < view.Height() - kMargin; ++y) {
        const unsigned char* row = view.ConstRow(y);
        for (int x = kMargin; x < view.Width() - kMargin; ++x)
            ++histogram[row[x]];
    }
    const int64_t half = int64_t{view.Width()} * view.Height() / 2;
    int64_t sum = 0;
    for (int level = 255; level >= 0; --level) {
        sum += histogram[static_cast<size_t>(level)];
        if (sum >= half)
            return level;
    }
    return -1;
}

bool IsDarkEdgePoint(const Bmp<unsigned char>& view, int x, int y, int median)
{
    if (median <= 0)
        return false;
    const unsigned char* row = view.ConstRow(y);
    const unsigned char* above = view.ConstRow(y - 1);
    const int m0 = MedianOf3(row[x - 1], row[x], row[x + 1]);
    const int m1 = MedianOf3(above[x - 1], above[x], above[x + 1]);
    return m0 * 256 / median < kDarkThreshold && m1 * 256 / median > kDarkThreshold;
}

double DarkEdgeRow(const Bmp<unsigned char>& view, int x, int y, int median)
{
    const unsigned char* row = view.ConstRow(y);
    const unsigned char* above = view.ConstRow(y - 1);
    const double m0 = MedianOf3(row[x - 1], row[x], row[x + 1]);
    const double m1 = MedianOf3(above[x - 1], above[x], above[x + 1]);
    const double threshold = static_cast<double>(kDarkThreshold) * median / 256;
    return y - 1 + (m1 > m0 ? std::clamp((m1 - threshold) / (m1 - m0), 0.0, 1.0) : 1.0);
}

int CompareSkewPoints(const SkewPoint* a, const SkewPoint* b)
{
    return a->band != b->band ? a->band - b->band : a->y - b->y;
}

int32_t ChooseSkewWeight(const int32_t* bins)
{
    int32_t best = 0, second = 0;
    bool isolatedBest = false, isolatedSecond = false;
    for (int i = 0; i < kSlopeBins; ++i) {
        const int32_t v = bins[i];
        if (v >= best) {
            isolatedSecond = isolatedBest;
            isolatedBest = Isolated(bins, i, v);
            second = best;
            best = v;
        } else if (v >= second) {
            isolatedSecond = Isolated(bins, i, v);
            second = v;
        }
    }
    return isolatedBest && !isolatedSecond && second >= kAcceptanceRatio * best ? second : best;
}

bool GreySkewEstimate(SkewEstimateRecord* record)
{
    const Bmp<unsigned char> view(record->dib);
    Stack<SkewPoint> points;
    const int median = SkewPageMedian(view);
    if (!CollectPoints(view, median, points))
        return false;
    SortByBandAndRow(points);
    SkewPairCounts pairs;
    PairPoints(points, view.Width() / kBandWidth, pairs);
    const std::array<int32_t, kSlopeBins> bins = SlopeBins(pairs);
    const int32_t best = *std::max_element(bins.begin(), bins.end());
    // The peak rules' bin is logged and drawn as it stands, but the bins
    // step by up to a degree near 0 and the rules fall for lone spikes (a
    // turned page's level pairs, the bins that many pairs of whole rows
    // share): the answer is the broad peak read at its pairs' mean, and only
    // where its pairs stand out from chance and the page's own profile puts
    // its lines there too.
    if (Report(bins.data(), best, ChooseSkewWeight(bins.data()))) {
        const int peak = BroadPeak(bins.data());
        const double reading = pairs.MeanSlopeNear(peak);
        const SkewProfilePeak page = ReadSkewProfile(points, view, median);
        if (pairs.StandOut(peak) && page.clear && std::abs(reading - page.slope) <= kAgreement) {
            record->skew = static_cast<int32_t>(std::lround(reading));
            record->measured = true;
        }
    }
    if (DebugOn())
        SkarboWaitUserInput(skarboCompSkew);
    return true;
}

int ScaleReducedSkew(int32_t reduced, int kx, int ky)
{
    const double scaled = static_cast<double>(reduced) * ky / kx + 0.5;
    return static_cast<int>(std::clamp(scaled, double{INT32_MIN}, double{INT32_MAX}));
}
