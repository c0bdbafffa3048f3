// The profile of the dark edge points across the slopes, sampled every
// third of a degree on at most 2048 of the points: only the shape of the
// curve is read (where it peaks, how broad the peak is, what else rises),
// and a stride through the points keeps that shape while the cost stays
// the same whatever the page.

#include "analysis/skew_profile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kStep = 6; // slopes sampled, in 1/1024 (a third of a degree)
constexpr int kSamples = 2 * ((kSlopeLimit - 1) / kStep) + 1;
constexpr int kFirstSample = -((kSlopeLimit - 1) / kStep) * kStep;
constexpr int kMostPoints = 2048;  // counted; more go by a stride
constexpr double kBroadest = 24;   // half-width in 1/1024 (1.3 degrees): wider, the lines' drift across
                                   // the page is too small against their height to place them within a degree
constexpr double kRivalRise = 0.5; // of the peak's rise over the typical level

// The points counted along the lines of one slope at a time, each at the
// row where its edge crosses the darkness threshold between the row above
// it and its own: the reduced page's grey places an edge within its row, and
// whole rows alone would favour the slope of the pixel rows, 0.
class LineCounts {
public:
    LineCounts(const Stack<SkewPoint>& points, const Bmp<unsigned char>& view, int median)
    {
        const int count = points.Count();
        const int stride = std::max(1, (count + kMostPoints - 1) / kMostPoints);
        int64_t widest = 0;
        for (int p = 0; p < count; p += stride) {
            const SkewPoint& a = points[p];
            points_.push_back({a.x, std::llround(DarkEdgeRow(view, a.x, a.y, median) * 1024)});
            widest = std::max<int64_t>(widest, a.x);
        }
        reach_ = widest * kSlopeLimit / 1024 + 2;
        counts_.assign(static_cast<size_t>(int64_t{view.Height()} + 2 * reach_ + 2), 0);
    }

    // The sum of the squared counts: larger as the points pile up on fewer
    // lines. Each point goes to the line through it nearest to a whole row
    // at the left edge.
    int64_t Energy(int slope)
    {
        std::fill(counts_.begin(), counts_.end(), 0);
        for (const Point& a : points_) {
            const int64_t at = a.y - int64_t{a.x} * slope + reach_ * 1024;
            const auto line = static_cast<size_t>(at >> 10);
            const auto share = static_cast<int32_t>(at & 1023) >> 4; // of 64
            counts_[line] += 64 - share;
            counts_[line + 1] += share;
        }
        int64_t sum = 0;
        for (const int32_t c : counts_)
            sum += int64_t{c} * c;
        return sum;
    }

private:
    struct Point {
        int32_t x;
        int64_t y; // in 1/1024 row
    };
    std::vector<Point> points_;
    int64_t reach_ = 0;
    std::vector<int32_t> counts_;
};

constexpr int SlopeOf(int sample)
{
    return kFirstSample + sample * kStep;
}

using Curve = std::array<int64_t, kSamples>;

// Where the curve crosses `level` between sample `inside` (at or above it)
// and its neighbour `outside` (below it), in 1/1024.
double Crossing(const Curve& curve, int inside, int outside, double level)
{
    const auto a = static_cast<double>(curve[static_cast<size_t>(inside)]);
    const auto b = static_cast<double>(curve[static_cast<size_t>(outside)]);
    return SlopeOf(inside) + (SlopeOf(outside) - SlopeOf(inside)) * (a - level) / (a - b);
}

} // namespace

SkewProfilePeak ReadSkewProfile(const Stack<SkewPoint>& points, const Bmp<unsigned char>& view, int median)
{
    SkewProfilePeak peak;
    if (points.Count() == 0 || median <= 0)
        return peak;
    LineCounts lines(points, view, median);
    Curve curve{};
    for (int i = 0; i < kSamples; ++i)
        curve[static_cast<size_t>(i)] = lines.Energy(SlopeOf(i));
    // The typical level: most slopes cross the lines.
    Curve sorted = curve;
    std::nth_element(sorted.begin(), sorted.begin() + kSamples / 2, sorted.end());
    const auto typical = static_cast<double>(sorted[kSamples / 2]);
    const int top = static_cast<int>(std::max_element(curve.begin(), curve.end()) - curve.begin());
    const double rise = static_cast<double>(curve[static_cast<size_t>(top)]) - typical;
    if (rise <= 0)
        return peak;
    const double half = typical + rise / 2;
    int left = top, right = top;
    while (left > 0 && static_cast<double>(curve[static_cast<size_t>(left - 1)]) >= half)
        --left;
    while (right < kSamples - 1 && static_cast<double>(curve[static_cast<size_t>(right + 1)]) >= half)
        ++right;
    const double from = left > 0 ? Crossing(curve, left, left - 1, half) : SlopeOf(left);
    const double to = right < kSamples - 1 ? Crossing(curve, right, right + 1, half) : SlopeOf(right);
    peak.slope = (from + to) / 2;
    peak.halfWidth = (to - from) / 2;
    // Beyond the peak's shoulders nothing may rise half as high: a second
    // direction (a table's rules, a picture) leaves the lines in doubt.
    double rival = 0;
    for (int i = 0; i < kSamples; ++i)
        if (std::abs(SlopeOf(i) - peak.slope) > 2 * peak.halfWidth + kStep)
            rival = std::max(rival, static_cast<double>(curve[static_cast<size_t>(i)]) - typical);
    peak.clear = peak.halfWidth <= kBroadest && rival <= kRivalRise * rise;
    return peak;
}
