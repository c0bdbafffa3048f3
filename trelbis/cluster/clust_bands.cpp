// The statistics mode of the grouping engine: every cluster keeps the
// vertical band its items share, and a new item joins the clusters whose
// bands agree with its own extent rather than every cluster it links to.

#include "cluster/clust_grouping.h"

#include "recognition/recog_params.h"

#include <algorithm>

namespace {

struct Span {
    int32_t top, bottom;
    int32_t Height() const { return bottom - top; }
    bool None() const { return top == kClustNoBand; }
};

int32_t Overlap(const Span& a, const Span& b) { return std::min(a.bottom, b.bottom) - std::max(a.top, b.top); }
Span Common(const Span& a, const Span& b) { return {std::max(a.top, b.top), std::min(a.bottom, b.bottom)}; }

} // namespace

// Kind 0 keeps a cluster's band in its head node, other kinds in the first
// two values of the head's item box.
int16_t* ClustGrouping::Band(int32_t cluster)
{
    ClustNode* head = in_.heads[cluster];
    return in_.kind == 0 ? head->band : head->item->box.v;
}

int ClustGrouping::MergeAll(const std::vector<int32_t>& clusters, int32_t into)
{
    for (int32_t c : clusters)
        if (c != into)
            if (int result = Merge(c, into); result != 0)
                return result;
    return 0;
}

void ClustGrouping::ReestimateThreshold(const std::vector<ClustNode*>& near)
{
    std::vector<ClustItem*> items;
    for (ClustNode* n : near)
        items.push_back(n->item);
    int32_t width = 0, height = 0;
    if (BoxSizeMedians(items.data(), int32_t(items.size()) - 1, &width, &height, 1) == 0)
        threshold_ = int32_t(float(width + height) * BarParamReal(bar_param::kLinkScalesThreshold) / 2);
}

int ClustGrouping::JoinByBands(ClustNode* h, const std::vector<ClustNode*>& linked)
{
    const double base = in_.heightBase;
    const Span extent{h->item->box.top, h->item->box.bottom};
    const bool tall = extent.Height() > base / 2;
    auto bandOf = [&](int32_t c) { return Span{Band(c)[0], Band(c)[1]}; };
    auto setBand = [&](int32_t c, const Span& s) {
        Band(c)[0] = int16_t(s.top);
        Band(c)[1] = int16_t(s.bottom);
    };
    auto join = [&](int32_t c) {
        h->cluster = c;
        members_[size_t(c)].push_back(h);
    };
    std::vector<int32_t> clusters, banded, bandless;
    for (const ClustNode* n : linked)
        if (std::find(clusters.begin(), clusters.end(), n->cluster) == clusters.end()) {
            clusters.push_back(n->cluster);
            (bandOf(n->cluster).None() ? bandless : banded).push_back(n->cluster);
        }

    // Every band agrees with the item: all merge.
    Span common = extent;
    for (int32_t c : banded)
        common = Common(common, bandOf(c));
    const auto agreed = int32_t(base * BarParamReal(bar_param::kBandStatisticsShare));
    if (!banded.empty() && common.Height() > agreed) {
        if (int result = MergeAll(clusters, clusters[0]); result != 0)
            return result;
        setBand(clusters[0], common);
        join(clusters[0]);
        return 0;
    }

    // Else the item goes to the first band it overlaps well, and takes along
    // the clusters whose bands agree with that one.
    const auto near = int32_t(0.3 * base);
    const double far = -0.4 * base;
    int32_t target = -1;
    for (int32_t c : banded)
        if (Overlap(bandOf(c), extent) >= near) {
            target = c;
            break;
        }
    if (target < 0 && tall) {
        for (int32_t c : banded)
            if (bandOf(c).Height() <= base / 2 && Overlap(bandOf(c), extent) > far)
                target = c;
    } else if (target < 0) {
        for (int32_t c : banded)
            if (target < 0 || Overlap(bandOf(c), extent) > Overlap(bandOf(target), extent))
                target = c;
    }
    if (target >= 0) {
        const bool targetTall = bandOf(target).Height() > base / 2;
        common = tall ? Common(bandOf(target), extent) : bandOf(target);
        std::vector<int32_t> joining;
        for (int32_t c : clusters) {
            if (c == target)
                continue;
            const Span band = bandOf(c);
            if (band.None()) {
                joining.push_back(c);
                continue;
            }
            const int32_t overlap = Overlap(band, common);
            const bool agrees = targetTall && band.Height() > base / 2 ? overlap >= near : overlap > far;
            if (agrees) {
                joining.push_back(c);
                common = Common(common, band);
            }
        }
        if (int result = MergeAll(joining, target); result != 0)
            return result;
        setBand(target, common);
        join(target);
        return 0;
    }

    // No band fits: the item goes with the clusters that have none, or alone.
    if (!bandless.empty()) {
        if (int result = MergeAll(bandless, bandless[0]); result != 0)
            return result;
        if (tall)
            setBand(bandless[0], extent);
        join(bandless[0]);
        return 0;
    }
    if (int result = Open(h); result != 0)
        return result;
    setBand(h->cluster, tall ? extent : Span{kClustNoBand, kClustNoBand});
    return 0;
}
