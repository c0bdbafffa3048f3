// The link tests of the grouping kinds and the etalon boxes of kind 5.

#include "cluster/clust_grouping.h"

#include "recognition/recog_params.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Decides by one rule per kind whether a new box links to a grouped one, and keeps the united
// boxes of kind 5. The rules work on coordinate differences, where a negative overlap is the gap
// between two boxes. For kind 5 the links on cluster heads point into one shared table; EtalonLink
// reads them and UnionEtalonClust writes them, so the table's boxes must stay in place while a
// grouping runs.
EtalonTable gEtalons{};

int VerticalOverlap(const ClustBox& a, const ClustBox& b) { return std::min(a.bottom, b.bottom) - std::max(a.top, b.top); }
int HorizontalOverlap(const ClustBox& a, const ClustBox& b) { return std::min(a.right, b.right) - std::max(a.left, b.left); }

// Close on one text line: a small gap and little step of the tops or bottoms.
bool RowWordLink(const ClustBox& n, const ClustBox& m, int32_t a)
{
    // The absolute value makes an overlap cost as much as a gap: boxes overlapping by 8 and boxes
    // 8 apart both give 8.
    const int gap = std::abs(std::max(n.left, m.left) - std::min(n.right, m.right));
    // Only the better-matching edge counts: tops 100 and 102 with bottoms 120 and 131 give a step
    // of 2.
    const int step = std::min(std::abs(n.top - m.top), std::abs(n.bottom - m.bottom));
    return gap + BarParamInt(bar_param::kColumnLinkWeight) * step <= a;
}

// Overlapping rows; a low box (less than a tall) needs only to come close.
bool RowOverlapLink(const ClustBox& n, const ClustBox& m, int32_t a)
{
    const int overlap = VerticalOverlap(n, m);
    // Only the new item's height matters. With a = 10 and a slack of 3, a box 6 high links at an
    // overlap of -2 but not at -3.
    return overlap >= a || (m.bottom - m.top + 1 < a && overlap > -BarParamInt(bar_param::kLinkScalesRowSlack));
}

bool NearLink(const ClustBox& n, const ClustBox& m, int32_t widthBase, int32_t heightBase)
{
    const auto slackY = int32_t(float(heightBase) * BarParamReal(bar_param::kBoxLinkScalesY));
    const auto slackX = int32_t(float(widthBase) * BarParamReal(bar_param::kBoxLinkScalesX));
    return VerticalOverlap(n, m) >= -slackY && HorizontalOverlap(n, m) >= -slackX;
}

EtalonBox BoxOf(const ClustBox& b) { return EtalonBox{b.left, b.top, b.right, b.bottom}; }

EtalonBox Union(const EtalonBox& a, const EtalonBox& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

int OverlapSum(const EtalonBox& a, const EtalonBox& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) + std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
}

// A cluster's box: its etalon, else its head item's box.
EtalonBox ClusterBox(int32_t cluster, ClustNode* const* heads)
{
    const ClustNode* head = heads[cluster];
    return head->link ? *static_cast<const EtalonBox*>(head->link) : BoxOf(head->item->box);
}

} // namespace

EtalonTable& BarEtalons() { return gEtalons; }

bool ClustGrouping::Links(const ClustNode* n, const ClustNode* h) const
{
    const ClustBox& nb = n->item->box;
    const ClustBox& mb = h->item->box;
    switch (in_.kind) {
    case 0:
        return RowWordLink(nb, mb, threshold_);
    case 1:
        return RowOverlapLink(nb, mb, threshold_);
    case 2:
        return NearLink(nb, mb, in_.widthBase, in_.heightBase);
    case 3:
        return in_.callback && in_.callback(n->item, h->item, in_.links ? in_.links[0] : nullptr);
    case 5:
        return EtalonLink(n, &mb, in_.heads) != 0;
    case 7:
        return FragmentLink(static_cast<const BarFragment*>(n->link), static_cast<const BarFragment*>(h->link), &nb,
                            &mb);
    default:
        return in_.callback && in_.callback(n->item, h->item, nullptr);
    }
}

int EtalonLink(const ClustNode* n, const ClustBox* m, ClustNode* const* heads)
{
    const EtalonTable& t = gEtalons;
    const ClustNode* head = heads[n->cluster];
    // The etalon serves the size limit; overlap and centres below are measured against the node's
    // own box.
    const EtalonBox etalon = head && head->link ? *static_cast<const EtalonBox*>(head->link) : BoxOf(n->item->box);
    const EtalonBox mine = BoxOf(*m), theirs = BoxOf(n->item->box);
    const EtalonBox u = Union(mine, etalon);
    const bool narrow = u.right - u.left <= t.unionMax, low = u.bottom - u.top <= t.unionMax;
    if (!narrow && !low)
        return 0;
    const int overlapX = std::min(mine.right, theirs.right) - std::max(mine.left, theirs.left);
    const int overlapY = std::min(mine.bottom, theirs.bottom) - std::max(mine.top, theirs.top);
    if (std::min(overlapX, overlapY) < t.overlapMin)
        return 0;
    int bits = 0;
    // Left plus right is twice the centre, so no halving loses a unit: 10 + 20 and 11 + 22 differ
    // by 3, a centre distance of 1.5. With a tolerance of 0 nothing links.
    if (narrow && std::abs(mine.left + mine.right - theirs.left - theirs.right) < t.centreTolerance)
        bits |= 1;
    if (low && std::abs(mine.top + mine.bottom - theirs.top - theirs.bottom) < t.centreTolerance)
        bits |= 2;
    return bits;
}

int UnionEtalonClust(const ClustNode* h, ClustNode** linked, int32_t* count, ClustNode* const* heads)
{
    EtalonTable& t = gEtalons;
    const EtalonBox own = BoxOf(h->item->box);
    ClustNode** best = std::max_element(linked, linked + *count, [&](const ClustNode* a, const ClustNode* b) {
        return OverlapSum(ClusterBox(a->cluster, heads), own) < OverlapSum(ClusterBox(b->cluster, heads), own);
    });
    // With an empty list best + 1 would lie past the end. The rotation keeps the order of the
    // other nodes.
    if (*count > 0)
        std::rotate(linked, best, best + 1);
    EtalonBox u = own;
    int32_t kept = 0;
    EtalonBox* etalon = nullptr;
    for (; kept < *count; ++kept) {
        const EtalonBox grown = Union(u, ClusterBox(linked[kept]->cluster, heads));
        // One side may exceed the limit, but not both. The first cluster that breaks this ends the
        // loop, and those after it are dropped untried.
        if (grown.right - grown.left > t.unionMax && grown.bottom - grown.top > t.unionMax)
            break;
        u = grown;
        // The last etalon found is reused, so a new table entry is needed only when no kept
        // cluster has one.
        if (auto* held = static_cast<EtalonBox*>(heads[linked[kept]->cluster]->link))
            etalon = held;
    }
    *count = kept;
    if (kept == 0)
        return kClustNoEtalon;
    if (!etalon) {
        if (!t.boxes || t.count >= t.capacity)
            return -4;
        etalon = &t.boxes[t.count++];
    }
    *etalon = u;
    // Join puts h into this same cluster, so its head has to carry the union.
    heads[linked[0]->cluster]->link = etalon;
    return 0;
}
