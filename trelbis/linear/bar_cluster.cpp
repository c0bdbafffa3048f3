/*
 * Measures a cluster of bar fragments: takes the skew out of their coordinates, puts them in x
 * order, finds the lines their ends share and turns them into bar and space widths.
 * ReprojectFragments writes the ideal ends and boxes that the other steps read, so sorting, lines
 * and widths have to be redone after it runs with another skew. EstimateBarLines and
 * ThickCalculate take array order for left to right, so they need sorted fragments. An empty
 * cluster must not reach the functions that read the first fragment or form a mean.
 */
#include "linear/bar_cluster.h"

#include "skew/skew_rotation.h"
#include "support/bar_sort.h"

#include <algorithm>
#include <cstdlib>

namespace {

int CompareIdealLeft(const void* first, const void* second)
{
    return static_cast<const BarFragment*>(first)->idealBox.left < static_cast<const BarFragment*>(second)->idealBox.left
               ? -1
               : 1;
}

// Takes the lower middle value, so an even count gives no average: 10, 12, 14, 20 yields 12.
int16_t Median(std::vector<int16_t> values)
{
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

} // namespace

int32_t ScaledPixels(double k, double factor) { return int32_t(k * factor + 0.5); }

void SortByIdealLeft(BarFragment* fragments, int32_t n)
{
    BarSort(fragments, n, int(sizeof(BarFragment)), CompareIdealLeft);
}

int32_t ClusterSkew(const BarFragment* fragments, int32_t n)
{
    double sum = 0;
    for (int32_t i = 0; i < n; ++i)
        sum += fragments[i].slope;
    return int32_t(1000 * sum / n);
}

void ReprojectFragments(BarFragment* fragments, int32_t n, int32_t skew)
{
    for (int32_t i = 0; i < n; ++i) {
        BarFragment& f = fragments[i];
        // Starting again from the page's a and b keeps repeated calls from adding up their
        // rotations.
        f.idealA = f.a;
        f.idealB = f.b;
        f.idealBox = f.box;
        if (skew == 0)
            continue;
        Point16Rotate(&f.idealA, -skew);
        Point16Rotate(&f.idealB, -skew);
        const int t = int(f.thickness + 0.5);
        // Centres the box on the midpoint of the two ends: x 100 and 104 with thickness 5.6 give t
        // = 6, left (204 - 6) >> 1 = 99 and right 105.
        f.idealBox.left = int16_t((f.idealA.x + f.idealB.x - t) >> 1);
        f.idealBox.right = int16_t(f.idealBox.left + t);
        f.idealBox.top = std::min(f.idealA.y, f.idealB.y);
        f.idealBox.bottom = std::max(f.idealA.y, f.idealB.y);
    }
}

BarLines EstimateBarLines(const BarFragment* fragments, int32_t n, double factor)
{
    std::vector<int16_t> tops, bottoms;
    for (int32_t i = 0; i < n; ++i) {
        tops.push_back(fragments[i].idealBox.top);
        bottoms.push_back(fragments[i].idealBox.bottom);
    }
    BarLines lines{Median(tops), Median(bottoms), 0, 0};
    const int32_t first = fragments[0].idealBox.bottom, last = fragments[n - 1].idealBox.bottom;
    const int32_t below = lines.bottom + ScaledPixels(5, factor);
    // With factor 1 and a bottom line of 100, first and last bottoms of 110 and 112 pass 105 and
    // differ by 2, so the guard line is their mean, 111. Otherwise guard stays 0, which
    // MarkGuardBars takes as none.
    if (first > below && last > below && std::abs(first - last) < ScaledPixels(3, factor))
        lines.guard = std::abs(first + last) >> 1;
    return lines;
}

void MarkGuardBars(BarFragment* fragments, int32_t n, const BarLines& lines, double factor)
{
    if (lines.guard <= 0)
        return;
    const int32_t near = ScaledPixels(3, factor);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t bottom = fragments[i].idealBox.bottom;
        if (bottom - lines.bottom >= near && std::abs(lines.guard - bottom) < near)
            fragments[i].flags |= kGuardBarFlag;
    }
}

tagRect16 IdealUnion(const BarFragment* fragments, int32_t n)
{
    tagRect16 u = fragments[0].idealBox;
    for (int32_t i = 1; i < n; ++i) {
        const tagRect16& b = fragments[i].idealBox;
        u = {std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right),
             std::max(u.bottom, b.bottom)};
    }
    return u;
}

int ThickCalculate(const BarFragment* fragments, int32_t n, int32_t* widths, double* real)
{
    for (int32_t k = 0; k < n; ++k) {
        const BarFragment& f = fragments[k];
        widths[2 * k] = f.idealBox.right - f.idealBox.left;
        real[2 * k] = f.thickness;
        if (k == n - 1) {
            widths[2 * k + 1] = 1000;
            real[2 * k + 1] = 1000;
            break;
        }
        const BarFragment& next = fragments[k + 1];
        const int32_t space = next.idealBox.left - f.idealBox.right;
        // The outer span of both bars less their thicknesses: boxes 10..14 and 20..23 with 4.4 and
        // 2.8 give 13 - 7.2 = 5.8, against 6 between the boxes.
        double measured = (next.idealBox.right - f.idealBox.left) - (f.thickness + next.thickness);
        // The thicknesses are finer than the boxes, unless they disagree.
        if (measured < 1 || std::abs(measured - space) > 1.5)
            measured = space;
        widths[2 * k + 1] = space;
        real[2 * k + 1] = measured;
    }
    return 1;
}

int32_t ExpandCluster(BarFragment* all, int32_t count, int16_t cluster, const tagRect16& rect, double factor,
                      std::vector<BarFragment>& bars)
{
    const int32_t slack = ScaledPixels(3, factor), overlapMost = ScaledPixels(1, factor);
    int32_t taken = 0;
    for (int32_t i = 0; i < count; ++i) {
        BarFragment& f = all[i];
        const tagRect16& b = f.idealBox;
        if (f.cluster == cluster || b.left < rect.left || b.right > rect.right || b.top < rect.top - slack
            || b.bottom > rect.bottom + slack)
            continue;
        // bars already holds the fragments taken earlier in this loop, so of two candidates that
        // overlap too far only the first in array order enters.
        const bool overlaps = std::any_of(bars.begin(), bars.end(), [&](const BarFragment& bar) {
            return std::min(bar.idealBox.right, b.right) - std::max(bar.idealBox.left, b.left) > overlapMost;
        });
        if (overlaps)
            continue;
        f.cluster = cluster;
        bars.push_back(f);
        // Only the copy loses its flags; a guard mark on it has to be set again by MarkGuardBars.
        bars.back().flags = 0;
        ++taken;
    }
    if (taken > 0)
        SortByIdealLeft(bars.data(), int32_t(bars.size()));
    return taken;
}
