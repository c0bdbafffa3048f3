#include "components.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace telvar {
namespace {

int32_t Root(std::vector<int32_t>& parent, int32_t i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

void Join(std::vector<int32_t>& parent, int32_t a, int32_t b)
{
    a = Root(parent, a);
    b = Root(parent, b);
    // The earlier run stays the root, so a component is known by its first run.
    if (a < b)
        parent[b] = a;
    else if (b < a)
        parent[a] = b;
}

int16_t Clamp16(double v)
{
    return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

// Sums of 1, x, x^2 over the integers x0 .. x1.
struct RunSums {
    double n, s, ss;
};
RunSums SumsOf(int32_t x0, int32_t x1)
{
    auto s2 = [](double v) { return v * (v + 1) * (2 * v + 1) / 6; };
    const double n = x1 - x0 + 1.0;
    return {n, n * (x0 + x1) / 2.0, s2(x1) - s2(x0 - 1.0)};
}

// The share of a line's length the pixels of specks on one side may make up,
// and how far in pixels they may stand off its edge, for the fill not to
// count them. A speck may stand off as far as the line is thick (two specks
// in a chain off a thin bar), up to kMaxSpeckDepth; what reaches farther is
// a limb, as an L's foot.
constexpr double kSpeckShare = 0.1;
constexpr double kMaxSpeckDepth = 8.5;

// The pixels nearest one extreme of a component's profile across its axis,
// by their distance inward: as many as specks may hold and one more.
class EdgeTail {
public:
    EdgeTail(double length, double maxDepth)
        : maxTail_(static_cast<size_t>(kSpeckShare * length)), maxDepth_(maxDepth)
    {
    }

    // Offers `count` pixels at d0, d0 + step, ... (step >= 0).
    void Offer(double d0, double step, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i) {
            const double d = d0 + i * step;
            if (d >= Bound())
                return;
            if (least_.size() > maxTail_) {
                std::pop_heap(least_.begin(), least_.end());
                least_.back() = d;
            } else {
                least_.push_back(d);
            }
            std::push_heap(least_.begin(), least_.end());
        }
    }

    // How far in the edge lies once specks are dropped: half-pixel slices go
    // from the outside while together they hold at most kSpeckShare of a
    // pixel column along the whole line. The slice at a line's own edge,
    // leaning or not, holds about half a column or more, so a clean line
    // loses nothing.
    double Depth()
    {
        std::sort_heap(least_.begin(), least_.end());
        const std::vector<double>& d = least_;
        size_t cut = 0;
        while (true) {
            size_t next = cut;
            while (next < d.size() && d[next] < d[cut] + 0.5)
                ++next;
            if (next > maxTail_ || next == d.size() || d[next] > maxDepth_)
                break;
            cut = next;
        }
        return cut ? d[cut] : 0.0;
    }

private:
    // Past it a pixel can change nothing: beyond the deepest edge and its
    // slice, or farther in than all those kept.
    double Bound() const
    {
        const double window = maxDepth_ + 0.5;
        return least_.size() > maxTail_ ? std::min(window, least_.front()) : window;
    }

    size_t maxTail_;
    double maxDepth_;
    std::vector<double> least_;  // a max-heap
};

} // namespace

Components LabelRuns(const std::vector<Run>& runs)
{
    const auto count = static_cast<int32_t>(runs.size());
    std::vector<int32_t> parent(count);
    std::iota(parent.begin(), parent.end(), 0);
    // Runs of the row above, compared with a moving window.
    int32_t prevStart = 0, prevEnd = 0;
    for (int32_t i = 0; i < count;) {
        const int32_t y = runs[i].y;
        int32_t end = i;
        while (end < count && runs[end].y == y)
            ++end;
        const bool above = prevEnd > prevStart && runs[prevStart].y == y - 1;
        if (above) {
            int32_t j = prevStart;
            for (int32_t k = i; k < end; ++k) {
                while (j < prevEnd && runs[j].x1 + 1 < runs[k].x0)
                    ++j;
                for (int32_t m = j; m < prevEnd && runs[m].x0 <= runs[k].x1 + 1; ++m)
                    Join(parent, k, m);
            }
        }
        prevStart = i;
        prevEnd = end;
        i = end;
    }
    // Number the components by their first run and group the runs.
    std::vector<int32_t> label(count, -1);
    int32_t components = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t r = Root(parent, i);
        label[i] = r == i ? components++ : label[r];
    }
    Components out;
    out.first.assign(components + 1, 0);
    for (int32_t i = 0; i < count; ++i)
        ++out.first[label[i] + 1];
    std::partial_sum(out.first.begin(), out.first.end(), out.first.begin());
    out.order.resize(count);
    std::vector<int32_t> next(out.first.begin(), out.first.end() - 1);
    for (int32_t i = 0; i < count; ++i)
        out.order[next[label[i]]++] = i;
    return out;
}

Fit FitComponent(const std::vector<Run>& runs, const Components& comps, int32_t c, bool swapped)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (int32_t k = comps.first[c]; k < comps.first[c + 1]; ++k) {
        const Run& r = runs[comps.order[k]];
        const RunSums s = SumsOf(r.x0, r.x1);
        n += s.n;
        sx += s.s;
        sxx += s.ss;
        sy += s.n * r.y;
        syy += s.n * r.y * static_cast<double>(r.y);
        sxy += s.s * r.y;
        left = std::min(left, r.x0);
        right = std::max(right, r.x1);
        top = std::min(top, r.y);
        bottom = std::max(bottom, r.y);
    }
    if (swapped) {
        std::swap(sx, sy);
        std::swap(sxx, syy);
        std::swap(left, top);
        std::swap(right, bottom);
    }
    const double cx = sx / n, cy = sy / n;
    const double mxx = sxx / n - cx * cx, myy = syy / n - cy * cy, mxy = sxy / n - cx * cy;
    // The major axis of the second moments.
    const double phi = 0.5 * std::atan2(2 * mxy, mxx - myy);
    double ux = std::cos(phi), uy = std::sin(phi);
    const bool upright = std::fabs(uy) >= std::fabs(ux);
    if (uy < 0 || (uy == 0 && ux < 0)) {
        ux = -ux;
        uy = -uy;
    }
    // Extent along the axis and across it, at the pixel centres.
    double tMin = INFINITY, tMax = -INFINITY, pMin = INFINITY, pMax = -INFINITY;
    auto across = [&](double x, double y) { return (x - cx) * uy - (y - cy) * ux; };
    auto take = [&](double x, double y) {
        const double t = (x - cx) * ux + (y - cy) * uy;
        const double p = across(x, y);
        tMin = std::min(tMin, t);
        tMax = std::max(tMax, t);
        pMin = std::min(pMin, p);
        pMax = std::max(pMax, p);
    };
    for (int32_t k = comps.first[c]; k < comps.first[c + 1]; ++k) {
        const Run& r = runs[comps.order[k]];
        if (swapped) {
            take(r.y, r.x0);
            take(r.y, r.x1);
        } else {
            take(r.x0, r.y);
            take(r.x1, r.y);
        }
    }
    Fit fit{};
    fit.upright = upright;
    fit.length = tMax - tMin + 1;
    // Pixel centres of an axis-aligned band of width w spread over w - 1 across
    // it; once the band leans by a pixel over its length they spread over
    // nearly w, since its edges then cross every offset within a pixel.
    const double lean = (fit.length - 1) * std::min(std::fabs(ux), std::fabs(uy));
    auto fillOver = [&](double spread) { return n / (fit.length * std::max(1.0, spread + std::max(0.0, 1 - lean))); };
    fit.fill = fillOver(pMax - pMin);
    // Only a fill that dropping specks could lift over the limit, of a line
    // long enough for a speck to be a small share of it, is worth the second
    // pass.
    const double maxDepth = std::min(n / fit.length + 0.5, kMaxSpeckDepth);
    if (fit.fill < kMinFill && kSpeckShare * fit.length >= 1 && fillOver(pMax - pMin - 2 * maxDepth) >= kMinFill) {
        EdgeTail low(fit.length, maxDepth), high(fit.length, maxDepth);
        for (int32_t k = comps.first[c]; k < comps.first[c + 1]; ++k) {
            const Run& r = runs[comps.order[k]];
            const double x0 = swapped ? r.y : r.x0, y0 = swapped ? r.x0 : r.y;
            const double step = swapped ? -ux : uy;  // of p along the run
            const double p0 = across(x0, y0), p1 = p0 + (r.x1 - r.x0) * step;
            const int32_t count = r.x1 - r.x0 + 1;
            low.Offer(std::min(p0, p1) - pMin, std::fabs(step), count);
            high.Offer(pMax - std::max(p0, p1), std::fabs(step), count);
        }
        fit.fill = fillOver(pMax - pMin - low.Depth() - high.Depth());
    }
    tagTelvarFragment& f = fit.record;
    f.number = c + 1;
    f.darkPixels = static_cast<int32_t>(std::min(n, 2147483647.0));
    f.leftTop = {Clamp16(left), Clamp16(top)};
    f.rightBottom = {Clamp16(right), Clamp16(bottom)};
    f.a = {Clamp16(cx + tMin * ux), Clamp16(cy + tMin * uy)};
    f.b = {Clamp16(cx + tMax * ux), Clamp16(cy + tMax * uy)};
    f.centreX = cx;
    f.centreY = cy;
    // A page turned by theta (x towards y) leans an upright line to
    // (-sin theta, cos theta).
    f.slope = 1024.0 * std::atan2(-ux, uy) / 1000.0;
    f.thickness = n / fit.length;
    return fit;
}

} // namespace telvar
