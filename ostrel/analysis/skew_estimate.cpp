// The skew estimator. Integer arithmetic throughout but for the ratio tests
// of the peak rules.

#include "analysis/skew_estimate.h"

#include "core/failure_log.h"
#include "core/stack.h"
#include "ostrel/ostrel.h"
#include "skarbo/skarbo.h"

#include <algorithm>
#include <array>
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

// The dark edge test of every inner pixel, row by row: whether the median
// of three levels lies below (above) a threshold is whether two of the
// three do, so each level is classed once through a table.
bool CollectPoints(const Bmp<unsigned char>& view, int median, Stack<SkewPoint>& points)
{
    if (median <= 0)
        return true;
    std::array<uint8_t, 256> dark{}, light{};
    for (int v = 0; v < 256; ++v) {
        dark[static_cast<size_t>(v)] = v * 256 / median < kDarkThreshold;
        light[static_cast<size_t>(v)] = v * 256 / median > kDarkThreshold;
    }
    const int width = view.Width();
    std::vector<uint8_t> isDark(static_cast<size_t>(std::max(width, 0))), isLight(isDark.size());
    for (int y = kMargin; y < view.Height() - kMargin; ++y) {
        const unsigned char* row = view.ConstRow(y);
        const unsigned char* above = view.ConstRow(y - 1);
        for (int x = kMargin - 1; x <= width - kMargin; ++x) {
            isDark[static_cast<size_t>(x)] = dark[row[x]];
            isLight[static_cast<size_t>(x)] = light[above[x]];
        }
        const uint8_t* d = isDark.data();
        const uint8_t* l = isLight.data();
        for (int x = kMargin; x < width - kMargin; ++x) {
            if (d[x - 1] + d[x] + d[x + 1] < 2 || l[x - 1] + l[x] + l[x + 1] < 2)
                continue;
            const SkewPoint point{x / kBandWidth, x, y};
            if (!points.Push(&point)) {
                LogFailure(kModule, kPushLine);
                return false;
            }
            if (DebugOn())
                DrawLine(x, y, x, y, kPointColour, -10);
        }
    }
    return true;
}

// The histogram bin of a pair, slope (dy 1024) / dx truncated plus
// kSlopeLimit, or -1 beyond the limit. Partners lie two bands apart and
// within the row window, so dx is 21..59 and dy -10..10: a table of those
// spares the division of every pair.
constexpr int kMaxPairDx = (kPartnerBands + 1) * kBandWidth - 1;

constexpr int BinOfSlope(int dy, int dx)
{
    const int slope = dy * 1024 / dx;
    return slope > -kSlopeLimit && slope < kSlopeLimit ? slope + kSlopeLimit : -1;
}

constexpr auto kPairBins = [] {
    std::array<std::array<int16_t, kMaxPairDx + 1>, 2 * kRowWindow + 1> bins{};
    for (int dy = -kRowWindow; dy <= kRowWindow; ++dy)
        for (int dx = 1; dx <= kMaxPairDx; ++dx)
            bins[static_cast<size_t>(dy + kRowWindow)][static_cast<size_t>(dx)] =
                static_cast<int16_t>(BinOfSlope(dy, dx));
    return bins;
}();

int PairBin(int dy, int dx)
{
    if (dy < -kRowWindow || dy > kRowWindow || dx < 1 || dx > kMaxPairDx)
        return BinOfSlope(dy, dx);
    return kPairBins[static_cast<size_t>(dy + kRowWindow)][static_cast<size_t>(dx)];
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

// Each point of band b against the points of band b + 2 within the row
// window. The partner cursor never moves back: a band b + 2 without points
// sends it to the end of the list, and no later point finds a partner.
void PairSlopes(const Stack<SkewPoint>& points, int bands, int32_t* bins)
{
    const int count = points.Count();
    int j = 0, current = -1, next = 0;
    for (int p = 0; p < count; ++p) {
        const SkewPoint& a = points[p];
        if (a.band > current) {
            current = a.band;
            if (current + kPartnerBands >= bands)
                return;
            next = current + kPartnerBands;
            while (j < count && points[j].band != next)
                ++j;
        }
        while (j < count && points[j].band <= next && a.y - points[j].y > kRowWindow)
            ++j;
        for (int k = j; k < count && points[k].band <= next && points[k].y - a.y <= kRowWindow; ++k) {
            const SkewPoint& b = points[k];
            const int bin = PairBin(b.y - a.y, b.x - a.x);
            if (bin >= 0)
                ++bins[bin];
        }
    }
}

// Whether no bin within three of bin i counts more than 0.2 of v.
bool Isolated(const int32_t* bins, int i, int32_t v)
{
    for (int q = std::max(0, i - kPeakNeighbours); q <= std::min(kSlopeBins - 1, i + kPeakNeighbours); ++q)
        if (q != i && bins[q] > kIsolationRatio * v)
            return false;
    return true;
}

// Logs the bins of more than 5 % of the highest, draws them while the node
// is on, and takes the last bin holding the chosen weight as the skew.
void Report(const int32_t* bins, int32_t best, int32_t chosen, int32_t& skew)
{
    if (best == 0)
        return;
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
    if (!CollectPoints(view, SkewPageMedian(view), points))
        return false;
    SortByBandAndRow(points);
    std::array<int32_t, kSlopeBins> bins{};
    PairSlopes(points, view.Width() / kBandWidth, bins.data());
    const int32_t best = *std::max_element(bins.begin(), bins.end());
    Report(bins.data(), best, ChooseSkewWeight(bins.data()), record->skew);
    if (DebugOn())
        SkarboWaitUserInput(skarboCompSkew);
    return true;
}

int ScaleReducedSkew(int32_t reduced, int kx, int ky)
{
    const double scaled = static_cast<double>(reduced) * ky / kx + 0.5;
    return static_cast<int>(std::clamp(scaled, double{INT32_MIN}, double{INT32_MAX}));
}
