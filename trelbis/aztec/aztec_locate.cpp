/*
 * Searches component boxes for a bull's-eye, then trims the byte map cut around the symbol.
 * FindBullsEye filters the boxes by place, size and shape, takes the one that holds the most
 * others about nearly the same centre, measures its rings and looks among all the boxes for the
 * symbol's outline. FindAztecExactArea later works from row and column sums alone, and
 * CropExactArea applies its margins to the byte rows. No state is kept here; areas found earlier
 * come in through the search state and are passed over.
 */
#include "aztec/aztec_locate.h"

#include "recognition/time_limit.h"
#include "support/bar_error_report.h"

#include <skew/skew_rotation.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kModule = "aztec";
constexpr int kMaxCandidates = 4096;
constexpr int kMaxInside = 64;
// A squared distance, so the two centres may lie about 17 pixels apart.
constexpr int kOuterCentreDistance2 = 300;

int Width(const tagRect16& r) { return r.right - r.left; }
int Height(const tagRect16& r) { return r.bottom - r.top; }
int Shorter(const tagRect16& r) { return std::min(Width(r), Height(r)); }
int Longer(const tagRect16& r) { return std::max(Width(r), Height(r)); }
// A box without extent gives 0 and fails the aspect tests instead of dividing by zero.
double Aspect(const tagRect16& r) { return Longer(r) > 0 ? double(Shorter(r)) / Longer(r) : 0; }

bool Within(const tagRect16& inner, const tagRect16& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

int CentreDistance2(const tagRect16& a, const tagRect16& b)
{
    const int dx = (a.left + a.right) / 2 - (b.left + b.right) / 2;
    const int dy = (a.top + a.bottom) / 2 - (b.top + b.bottom) / 2;
    return dx * dx + dy * dy;
}

tagRect16 Moved(tagRect16 r, int skew)
{
    Rect16RotateCentre(&r, -skew);
    return r;
}

bool AlreadyFound(const tagRect16& r, const AztecSearchState& state)
{
    for (int i = 0; i < state.count && i < 18; ++i)
        if (Within(r, state.found[i]))
            return true;
    return false;
}

void MeasureRings(BullsEye* eye)
{
    const tagRect16* r = eye->rings;
    eye->innerSide = (Width(r[0]) + Height(r[0])) / 2.0;
    if (eye->ringCount >= 3) {
        const int grow1 = Width(r[1]) + Height(r[1]) - Width(r[0]) - Height(r[0]);
        const int grow2 = Width(r[2]) + Height(r[2]) - Width(r[1]) - Height(r[1]);
        // From ring to ring the side grows by four modules, so width plus height grows by eight,
        // and two steps divided by 8 leave two modules. Sides of 4, 20 and 36 give (32 + 32) / 8 =
        // 8, for modules of 4.
        eye->pitch = (grow1 + grow2) / 8.0;
    } else {
        // With two rings there is no second step to average, so the innermost square is taken as
        // one module wide.
        eye->pitch = 2 * eye->innerSide;
    }
}

// The largest box around the bull's-eye that can be the whole symbol.
tagRect16 OuterBox(const BullsEyeParm& parm, const tagRect16& zone, int skew, const tagRect16* boxes,
                   int32_t count, const tagRect16& innermost)
{
    tagRect16 best{};
    int longest = -1;
    for (int32_t i = 0; i < count; ++i) {
        const tagRect16 r = Moved(boxes[i], skew);
        // The outline must be larger than a ring may be. A box has to be strictly longer to
        // replace the best, so the first of equals stays.
        if (Shorter(r) <= parm.maxSide || !(Aspect(r) > parm.minAspect) || Longer(r) <= longest)
            continue;
        // The outline may stick out of the zone by a tenth of its own size.
        const tagRect16 room{int16_t(zone.left - Width(r) / 10), int16_t(zone.top - Height(r) / 10),
                             int16_t(zone.right + Width(r) / 10), int16_t(zone.bottom + Height(r) / 10)};
        if (!Within(r, room) || CentreDistance2(r, Moved(innermost, skew)) >= kOuterCentreDistance2)
            continue;
        longest = Longer(r);
        // The turned box serves for the tests; the box as it lies on the page is returned, because
        // the area is cut in page coordinates.
        best = boxes[i];
    }
    return best;
}

} // namespace

BullsEyeParm AztecBullsEyeParm(float f)
{
    // At f = 1 a ring's shorter side must exceed 4 and its longer side stay below 189. The 9 is
    // squared, so centres must lie less than 3 pixels apart.
    return BullsEyeParm{static_cast<int>(std::lround(3 * f)) + 1, 9 * static_cast<int>(std::lround(20 * f)) + 9,
                        0.85, 9};
}

bool FindBullsEye(const BullsEyeParm& parm, const tagRect16& zone, int skew, const tagRect16* boxes, int32_t count,
                  BullsEye* eye, const AztecSearchState& state)
{
    *eye = BullsEye{};
    std::vector<tagRect16> candidates;
    for (int32_t i = 0; i < count && int(candidates.size()) < kMaxCandidates; ++i) {
        const tagRect16 moved = Moved(boxes[i], skew);
        if (!Within(moved, zone) || AlreadyFound(moved, state) || Shorter(boxes[i]) <= parm.minSide ||
            Longer(boxes[i]) >= parm.maxSide || !(Aspect(boxes[i]) > parm.minAspect))
            continue;
        candidates.push_back(boxes[i]);
    }
    int winner = -1;
    std::vector<int> inside, best;
    for (int i = 0; i < int(candidates.size()); ++i) {
        if (BarTimeLimitReached())
            break;
        inside.clear();
        for (int j = 0; j < int(candidates.size()) && int(inside.size()) < kMaxInside; ++j)
            if (j != i && Within(candidates[j], candidates[i]) &&
                CentreDistance2(candidates[j], candidates[i]) < parm.maxCentreDistance2)
                inside.push_back(j);
        // An earlier candidate keeps a tie. A box with nothing inside cannot win, so a hit has at
        // least two rings.
        if (!inside.empty() && (winner < 0 || inside.size() > best.size())) {
            winner = i;
            best = inside;
        }
    }
    if (winner < 0)
        return true;
    // The rings array has four places, the winner's and three more; a longer list would overrun it
    // in the copy below.
    if (best.size() > 3) {
        BarReportCode(kModule, __LINE__, 1);
        return false;
    }
    eye->rings[0] = candidates[winner];
    for (size_t k = 0; k < best.size(); ++k)
        eye->rings[k + 1] = candidates[best[k]];
    eye->ringCount = int(best.size()) + 1;
    // The winner encloses the others but was stored first, while MeasureRings and OuterBox need
    // the innermost ring at index 0.
    std::stable_sort(eye->rings, eye->rings + eye->ringCount,
                     [](const tagRect16& a, const tagRect16& b) { return Height(a) < Height(b); });
    MeasureRings(eye);
    eye->outer = OuterBox(parm, zone, skew, boxes, count, eye->rings[0]);
    return true;
}

// Skew counts in 1/1024. At width 300 a skew of 5 shifts the far side by 1.46, which with the half
// added stays below 2 and gives 0; a skew of 6 shifts it by 1.76 and is kept.
int AztecByteMapSkew(int skew, int width)
{
    // The byte rows turn by their skew the way the PDF417 area's do, and the
    // rings follow into them turned by minus it, as the candidates were: so
    // the zone's own skew stands the symbol upright. Its opposite doubled the
    // turn and no turned symbol was read with its skew given.
    return std::abs(skew) * width / 1024.0 + 0.5 < 2 ? 0 : skew;
}

bool FindAztecExactArea(const int32_t* columnSums, const int32_t* rowSums, int32_t width, int32_t height,
                        tagRect16* margins, int* code)
{
    *margins = tagRect16{};
    const int rowsSearched = static_cast<int>(0.2 * height), columnsSearched = static_cast<int>(0.2 * width);
    // A row more than a fifth black is taken as the symbol's edge. If the top fifth of the rows
    // has none, the margin stays 0.
    for (int y = 0; y < rowsSearched; ++y)
        if (rowSums[y] > 0.2 * width) {
            margins->top = static_cast<int16_t>(y);
            break;
        }
    for (int k = 0; k < rowsSearched; ++k)
        if (rowSums[height - 1 - k] > 0.2 * width) {
            margins->bottom = static_cast<int16_t>(k);
            break;
        }
    // The lightest column of a fifth: the quiet zone beside the symbol.
    auto lightest = [&](int from, int to) {
        int at = from;
        for (int x = from; x < to; ++x) {
            // The strict comparison keeps the first of equally light columns.
            if (columnSums[x] < columnSums[at])
                at = x;
            if (columnSums[at] == 0)
                break;
        }
        return at;
    };
    // Fewer than 5 columns leave no fifth to search, and the right-hand call would then read past
    // the end of the sums.
    if (columnsSearched < 1)
        return *code = 10, false;
    const int left = lightest(0, columnsSearched);
    if (!(columnSums[left] < 0.2 * height))
        return *code = 10, false;
    for (int x = left; x < columnsSearched; ++x)
        if (columnSums[x] >= 0.2 * height) {
            margins->left = static_cast<int16_t>(x);
            break;
        }
    const int right = lightest(width - columnsSearched, width);
    if (!(columnSums[right] < 0.2 * height))
        return *code = 20, false;
    // The lightest column stays as the last one kept: width 200 and right = 185 give a margin of
    // 14.
    margins->right = static_cast<int16_t>(width - 1 - right);
    return true;
}

bool CropExactArea(uint8_t* const* rows, int32_t width, int32_t height, const tagRect16& area,
                   const tagRect16& margins, AztecWorkspace* w)
{
    const int croppedHeight = height - margins.top - margins.bottom;
    const int croppedWidth = width - margins.left - margins.right;
    if (croppedHeight < 1 || croppedWidth < 1) {
        BarReportError(kModule, __LINE__, 5, "CropExactArea", "nothing left");
        return false;
    }
    // The row table lives in the workspace's arena and its entries point into the caller's byte
    // rows, so w->rows is usable only as long as both exist.
    auto** cropped = static_cast<uint8_t**>(BarArenaAlloc(croppedHeight * int32_t(sizeof(uint8_t*)), &w->arena));
    if (!cropped) {
        BarReportError(kModule, __LINE__, 5, "CropExactArea", "No memory");
        return false;
    }
    for (int k = 0; k < croppedHeight; ++k)
        cropped[k] = rows[k + margins.top] + margins.left;
    w->rows = cropped;
    w->height = static_cast<int16_t>(croppedHeight);
    w->width = static_cast<int16_t>(croppedWidth);
    // Area and margins are kept so that positions in the crop can be converted to and from page
    // coordinates.
    w->area = area;
    w->margins = margins;
    return true;
}
