// The start and stop patterns of a PDF417 symbol among the fragment
// clusters, and the clustering gap and skew they lead to.

#include "pdf417/pdf417_debug.h"
#include "pdf417/pdf417_locate.h"

#include <cluster/clust_engine.h>
#include <recognition/line_fragments.h>
#include <recognition/recog_state.h>
#include <skew/skew_rotation.h>
#include <support/bar_error_report.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Works on bar fragments that a caller has already clustered. ModeOfHeights gives the common bar
// height, from which PDF417_EstThrGapX derives a gap wide enough to hold a start or stop pattern
// together. FindPdf417Signatures measures the clusters, walks them from left to right and tests
// their sorted bars for a start pattern, then a stop pattern, or a lone closing bar for a compact
// symbol. UpdateSkewFromSignatures compares the two sides' edges in image coordinates and, if they
// agree on a new angle, rewrites the ideal geometry of the fragments and the field's skew.
constexpr const char* kModule = "pdf417";
constexpr int kHeightBins = 2048;
// Also the room that the caller's work array needs, since Gather writes one pointer per fragment
// up to this count.
constexpr int kMostSignatureBars = 32;

int Width(const tagRect16& r) { return r.right - r.left; }
int Height(const tagRect16& r) { return r.bottom - r.top; }
int Scaled(double pixels) { return int(std::lround(pixels * BarResolutionFactor())); }

// The smaller bottom minus the larger top exceeds 0.85 of the smaller height.
bool FaceEachOther(const tagRect16& a, const tagRect16& b)
{
    // Negative when the two lie wholly above one another, so the test then fails. With heights of
    // 100 and 80 the overlap must be more than 68.
    const int overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return overlap > 0.85 * std::min(Height(a), Height(b));
}

int HorizontalDistance(const tagRect16& a, const tagRect16& b)
{
    // Gives the same result for either order of the boxes and goes negative when they overlap:
    // 10..20 and 50..60 are 40 apart.
    return std::max(a.left, b.left) - std::min(a.right, b.right);
}

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

// The space between fragment i's right side and the next one's left side.
double Space(BarFragment* const* f, int i)
{
    return (f[i + 1]->centreX - f[i + 1]->thickness / 2) - (f[i]->centreX + f[i]->thickness / 2);
}

// Bars 8, 1, 1, 1 with spaces 1, 1, 1.
bool IsStartPattern(BarFragment* const* f, double* module)
{
    // The first bar is eight modules wide, so a thickness of 24 gives a module of 3 and a
    // tolerance of 1.5. A zero thickness gives a zero tolerance, which Near's strict comparison
    // never meets.
    const double m = f[0]->thickness / 8, tol = m / 2;
    *module = m;
    // From the right of the wide bar to the right of the fourth lie three spaces and three bars of
    // one module each, hence the 6.
    return Near((f[3]->idealBox.right - f[0]->idealBox.right) / 6.0, m, tol) &&
           Near(f[2]->thickness, f[1]->thickness, tol) && Near(f[3]->thickness, f[1]->thickness, tol) &&
           Near(Space(f, 1), Space(f, 0), tol) && Near(Space(f, 2), Space(f, 0), tol);
}

// Bars 7, 1, 1, 1, 1 with spaces 1, 3, 1, 2, from fragment i.
bool IsStopPattern(BarFragment* const* f, int i, double* module)
{
    const double m = f[i]->thickness / 7, tol = m / 2;
    *module = m;
    // The module is a divisor below, so it must be positive.
    if (m <= 0)
        return false;
    // The widths after the wide bar, 1+1+3+1+1+1+2+1, add up to 11 modules. The spaces of three
    // and two modules are brought down to one module each before they are compared.
    return Near((f[i + 4]->idealBox.right - f[i]->idealBox.right) / m, 11, tol) &&
           Near(f[i + 2]->thickness, f[i + 1]->thickness, tol) && Near(f[i + 3]->thickness, f[i + 1]->thickness, tol) &&
           Near(f[i + 4]->thickness, f[i + 1]->thickness, tol) && Near(Space(f, i + 2), Space(f, i), tol) &&
           Near(Space(f, i + 1) / 3, Space(f, i + 3) / 2, tol);
}

struct ClusterInfo {
    int32_t number;
    int32_t count;
    tagRect16 box;
};

ClusterInfo Measure(int32_t number, const ClustNode* head)
{
    // The box starts inside out, so the first fragment replaces all four sides.
    ClusterInfo info{number, 0, {32767, 32767, -32768, -32768}};
    for (const ClustNode* n = head; n; n = ClustNext(n)) {
        const tagRect16& b = static_cast<const BarFragment*>(n->link)->idealBox;
        info.box = {std::min(info.box.left, b.left), std::min(info.box.top, b.top),
                    std::max(info.box.right, b.right), std::max(info.box.bottom, b.bottom)};
        ++info.count;
    }
    return info;
}

// The cluster's fragments sorted by box left into work; false for a cluster
// too large to be a pattern.
bool Gather(const ClustNode* head, int32_t count, BarFragment** work)
{
    if (count > kMostSignatureBars)
        return false;
    int i = 0;
    for (const ClustNode* n = head; n; n = ClustNext(n))
        work[i++] = static_cast<BarFragment*>(n->link);
    // Both pattern tests index bars by position, so they depend on this order.
    std::stable_sort(work, work + i, [](const BarFragment* a, const BarFragment* b) {
        return a->idealBox.left < b->idealBox.left;
    });
    return true;
}

// From the left of `first`'s box to the right of `last`'s, as high as
// `height`'s box (the pattern's first bar unless another is named).
tagRect16 SpanBoxes(const BarFragment* first, const BarFragment* last, tagRect16 BarFragment::*box,
                    const BarFragment* height = nullptr)
{
    // The member pointer picks image or ideal coordinates, so the same span can be taken in either
    // system.
    const tagRect16& h = (height ? height : first)->*box;
    return {(first->*box).left, h.top, (last->*box).right, h.bottom};
}

// What the compact test needs of the start pattern.
struct StartMarks {
    tagRect16 firstBar;
    int16_t fourthRight;
    int secondWidth;
};

bool IsTerminationBar(const BarFragment* t, const StartMarks& start)
{
    // All marks here are ideal coordinates, as the bar's idealBox is. The bar must stand more than
    // two start pattern widths away and differ by at most 2 in width from the start's second bar.
    const tagRect16 startBox{start.firstBar.left, start.firstBar.top, start.fourthRight, start.firstBar.bottom};
    return FaceEachOther(t->idealBox, start.firstBar) &&
           HorizontalDistance(startBox, t->idealBox) > 2 * Width(startBox) &&
           std::abs(Width(t->idealBox) - start.secondWidth) < 3;
}

void LogSignature(const char* side, int32_t cluster, const tagRect16& rect)
{
    Pdf417NodeLog("%s signature is cluster #%d", side, cluster);
    Pdf417Debug& d = Pdf417DebugState();
    if (d.detailed && !Pdf417DebugSkip() && d.services->drawRect)
        d.services->drawRect(&rect, 0, 13158600, 3, &d.node);
}

} // namespace

bool ModeOfHeights(const BarFragment* fragments, int32_t count, int32_t window, int32_t* height)
{
    std::vector<int32_t> bins(kHeightBins, 0);
    int largest = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int h = Height(fragments[i].idealBox);
        // A single height outside the table fails the whole call.
        if (h < 0 || h >= kHeightBins)
            return false;
        ++bins[size_t(h)];
        largest = std::max(largest, h);
    }
    int best = 0, bestAt = 0;
    // Slides a window over the histogram. With a window of 3 and heights 40 three times, 41 five
    // times and 42 twice, the window at 40 holds all ten and the result is its middle, 41.
    for (int p = 0; p <= std::max(largest - 2, 0); ++p) {
        int sum = 0;
        for (int k = p; k < std::min(p + window, kHeightBins); ++k)
            sum += bins[size_t(k)];
        // On a tie the smaller height stays.
        if (sum > best) {
            best = sum;
            bestAt = p;
        }
    }
    if (best < 6)
        return false;
    *height = bestAt + 1;
    return true;
}

bool PDF417_EstThrGapX(BarFragment* fragments, int32_t count, int32_t* gap)
{
    int32_t typical = 0;
    if (!ModeOfHeights(fragments, count, 3, &typical))
        return false;
    const int tolerance = Scaled(8), slack = Scaled(3);
    int narrowest = 32000;
    for (int32_t i = 0; i < count; ++i)
        if (std::abs(Height(fragments[i].idealBox) - typical) < tolerance)
            narrowest = std::min(narrowest, Width(fragments[i].idealBox));
    // Reorders the caller's array in place; the indices and neighbour gaps below rely on it.
    std::stable_sort(fragments, fragments + count, [](const BarFragment& a, const BarFragment& b) {
        return a.idealBox.left < b.idealBox.left;
    });
    int inLeft = -1, inRight = -1;
    for (int32_t i = 0; i < count; ++i)
        if (Width(fragments[i].idealBox) < narrowest + slack) {
            inRight = i;
            if (inLeft < 0)
                inLeft = i;
        }
    if (inLeft < 0 || inRight < 0) {
        BAR_REPORT_ERROR(kModule, 10, "PDF417_EstThrGapX", "inLeft < 0 || inRight < 0", Pdf417ErrorLog());
        return false;
    }
    *gap = 0;
    // A span this short succeeds with a gap of 0. Beyond it, both loops below stay within the
    // array, as inRight is at least inLeft + 5.
    if (inRight - inLeft <= 4)
        return true;
    auto gapAfter = [&](int i) {
        const tagRect16 &a = fragments[i].idealBox, &b = fragments[i + 1].idealBox;
        return std::max(a.left, b.left) - std::min(a.right, b.right);
    };
    // Steps back one fragment to take in the wide bar ahead of the first narrow one; the three
    // gaps from there are those of a four-bar start pattern.
    const int s = std::max(inLeft - 1, 0);
    int widest = gapAfter(s);
    for (int i = s; i <= s + 2; ++i)
        widest = std::max(widest, gapAfter(i));
    // The last four gaps are those between the five bars of a stop pattern.
    for (int i = inRight - 4; i <= inRight - 1; ++i)
        widest = std::max(widest, gapAfter(i));
    *gap = widest + slack;
    return true;
}

bool FindPdf417Signatures(int32_t clusters, ClustNode* const* heads, BarFragment** work, Pdf417Signatures* out)
{
    *out = Pdf417Signatures{};
    std::vector<ClusterInfo> order;
    for (int32_t c = 0; c < clusters; ++c)
        if (heads[c])
            order.push_back(Measure(c, heads[c]));
    std::stable_sort(order.begin(), order.end(),
                     [](const ClusterInfo& a, const ClusterInfo& b) { return a.box.left < b.box.left; });
    bool haveLeft = false, haveRight = false;
    StartMarks start{};
    // The same two sides in ideal coordinates: turned upright by the field's
    // skew, a turned symbol's start and stop still face each other.
    tagRect16 uprightLeft{}, uprightRight{};
    for (const ClusterInfo& c : order) {
        // Stops at the first match for each side. A stop pattern is tested only once a start has
        // been found, so the left to right order matters.
        if (haveLeft && haveRight)
            break;
        if (c.count <= 3 || !Gather(heads[c.number], c.count, work))
            continue;
        double m = 0;
        if (!haveLeft && IsStartPattern(work, &m)) {
            haveLeft = true;
            out->left = SpanBoxes(work[0], work[3], &BarFragment::box);
            uprightLeft = SpanBoxes(work[0], work[3], &BarFragment::idealBox);
            out->leftModule = m;
            start = {work[0]->idealBox, work[3]->idealBox.right, Width(work[1]->idealBox)};
            LogSignature("Left", c.number, out->left);
        }
        // The stop pattern is sought in the cluster's last five bars. This is negative for a
        // cluster of four, which the count test shuts out before the index is used.
        const int i0 = c.count - 5;
        if (haveLeft && !haveRight && c.count > 4 && IsStopPattern(work, i0, &m)) {
            haveRight = true;
            out->right = SpanBoxes(work[i0], work[c.count - 1], &BarFragment::box, work[0]);
            uprightRight = SpanBoxes(work[i0], work[c.count - 1], &BarFragment::idealBox, work[0]);
            out->rightModule = m;
            LogSignature("Right", c.number, out->right);
        }
    }
    // Without a stop pattern, only the cluster with the greatest left side is tried, by its last
    // bar.
    if (haveLeft && !haveRight && !order.empty()) {
        const ClusterInfo& last = order.back();
        if (last.count <= kMostSignatureBars && Gather(heads[last.number], last.count, work) &&
            IsTerminationBar(work[last.count - 1], start)) {
            haveRight = true;
            out->right = work[last.count - 1]->box;
            uprightRight = work[last.count - 1]->idealBox;
            out->compact = 1;
        }
    }
    // The output may already hold one or both sides when this returns false.
    return haveLeft && haveRight && FaceEachOther(uprightLeft, uprightRight) &&
           HorizontalDistance(uprightLeft, uprightRight) > 2 * Width(uprightLeft);
}

bool UpdateSkewFromSignatures(const Pdf417Signatures* s, BarFragment* fragments, int32_t count, tagBarField* field)
{
    // Keeps the divisor below positive; the skew then stays as it was, and the result is still
    // true.
    if (s->right.left <= s->left.left)
        return true;
    const double run = s->right.left - s->left.left;
    const double top = (s->right.top - s->left.top) / run, bottom = (s->right.bottom - s->left.bottom) / run;
    // Skews are in 1/1024 units. Over a run of 1000, a rise of 10 at both top and bottom gives 10
    // for each and a new skew of 10; edges that differ by 2 or more leave the old one in place.
    if (std::abs(int32_t(top * 1024) - int32_t(bottom * 1024)) >= 2)
        return true;
    const int32_t a = int32_t((top + bottom) * 1024 / 2);
    if (a == field->skew)
        return true;
    for (int32_t i = 0; i < count; ++i) {
        BarFragment& f = fragments[i];
        tagPoint16 pa = f.idealA, pb = f.idealB;
        // Turns each end by the old skew and then by minus the new one, so the field must keep its
        // old skew until the loop is done.
        Point16Rotate(Point16Rotate(&pa, field->skew), -a);
        Point16Rotate(Point16Rotate(&pb, field->skew), -a);
        f.idealA = pa;
        f.idealB = pb;
        const int width = int(f.thickness + 0.5);
        // Centres the rounded thickness between the ends: x of 100 and 102 with a width of 6 give
        // 98 to 104.
        const int left = (pa.x + pb.x - width) >> 1;
        f.idealBox = {int16_t(left), std::min(pa.y, pb.y), int16_t(left + width), std::max(pa.y, pb.y)};
    }
    field->skew = a;
    return true;
}
