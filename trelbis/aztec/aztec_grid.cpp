#include "aztec/aztec_grid.h"

#include "recognition/recog_state.h"
#include "support/bar_error_report.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kModule = "aztec";
constexpr int kProfileCapacity = 4096;
constexpr int kModuleCapacity = 64;

// Dark and light runs of the profile, starting with a dark one (0 long when
// the band starts light).
std::vector<int> Runs(const int16_t* sums, int count, int thickness)
{
    std::vector<int> runs{0};
    bool dark = true;
    for (int i = 0; i < count; ++i) {
        const bool d = sums[i] > thickness / 2.0;
        if (d != dark) {
            runs.push_back(0);
            dark = d;
        }
        ++runs.back();
    }
    return runs;
}

// A dark run longer than its light neighbour is trimmed by the excess,
// split between its ends, so that cells keep to one module each.
void PairCells(int p, int light, int dark, GridBand* band)
{
    int excess = dark - light;
    if (excess == 1 && dark > 4)
        excess = 2;
    int16_t (*cell)[2] = band->cells + band->count;
    cell[0][0] = static_cast<int16_t>(p);
    cell[0][1] = static_cast<int16_t>(p + light - 1);
    if (excess > 0) {
        cell[1][0] = static_cast<int16_t>(p + light + excess / 2);
        cell[1][1] = static_cast<int16_t>(p + light + dark - 1 - (excess - excess / 2));
    } else {
        cell[1][0] = static_cast<int16_t>(p + light);
        cell[1][1] = static_cast<int16_t>(p + light + dark - 1);
    }
    band->count = static_cast<int16_t>(band->count + 2);
}

// A band that starts on a dark module (the symbol's sides are dark on the
// centre lines of some sizes) has that module as its first cell, and ends
// on a dark module too: a light run after it lies outside the symbol.
int CellsFromDarkStart(const std::vector<int>& r, double pitch, int tolerance, GridBand* band)
{
    const int n = int(r.size()) - 1;
    band->cells[0][0] = 0;
    band->cells[0][1] = static_cast<int16_t>(r[0] - 1);
    band->count = 1;
    int p = r[0];
    for (int k = 0; 2 * k + 2 <= n; ++k) {
        const int light = r[2 * k + 1], dark = r[2 * k + 2];
        if (std::abs(light + dark - pitch) > tolerance || band->count + 2 > kAztecMaxSide)
            return 50;
        PairCells(p, light, dark, band);
        p += light + dark;
    }
    return 0;
}

int CellsFromRuns(const std::vector<int>& r, double pitch, GridBand* band)
{
    int n = int(r.size()) - 1;
    if (n < 1)
        return 50;
    const int tolerance = static_cast<int>(4 * BarResolutionFactor() + 0.5);
    if (r[0] > 0)
        return CellsFromDarkStart(r, pitch, tolerance, band);
    if (n % 2 == 0) {
        if (r[n - 1] > 0.12 * pitch)
            return 40;
        --n;
    }
    int p = r[0];
    band->count = 0;
    for (int k = 0; k < n / 2; ++k) {
        const int light = r[2 * k + 1], dark = r[2 * k + 2];
        if (std::abs(light + dark - pitch) > tolerance || band->count + 3 > kAztecMaxSide)
            return 50;
        PairCells(p, light, dark, band);
        p += light + dark;
    }
    const int module = static_cast<int>(pitch / 2);
    const int w = module <= r[n] ? module : r[n];
    band->cells[band->count][0] = static_cast<int16_t>(p);
    band->cells[band->count][1] = static_cast<int16_t>(p + w - 1);
    ++band->count;
    return band->count % 2 == 1 ? 0 : 60;
}

} // namespace

bool BandProfile(const AztecWorkspace* w, bool alongX, const tagRect16& rect, int16_t* sums, int* count,
                 int capacity)
{
    *count = alongX ? rect.right - rect.left + 1 : rect.bottom - rect.top + 1;
    if (*count > capacity || *count < 0) {
        BarReportCode(kModule, __LINE__, 10);
        return false;
    }
    if (rect.left < 0 || rect.top < 0 || rect.right >= w->width || rect.bottom >= w->height) {
        BarReportCode(kModule, __LINE__, 20);
        return false;
    }
    std::fill(sums, sums + *count, 0);
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x)
            sums[alongX ? x - rect.left : y - rect.top] = static_cast<int16_t>(
                sums[alongX ? x - rect.left : y - rect.top] + w->rows[y][x]);
    return true;
}

int FindCenterGridLine(AztecWorkspace* w, double pitch, const tagRect16& rect, bool horizontal, bool narrow,
                       GridBand* band)
{
    int16_t from = horizontal ? rect.top : rect.left, to = horizontal ? rect.bottom : rect.right;
    if (narrow) {
        const int thick = to - from + 1;
        const int thin = thick >= 8 ? 2 : thick >= 6 ? 1 : 0;
        from = static_cast<int16_t>(from + thin);
        to = static_cast<int16_t>(to - thin);
    }
    band->rect = horizontal ? tagRect16{0, from, static_cast<int16_t>(w->width - 1), to}
                            : tagRect16{from, 0, to, static_cast<int16_t>(w->height - 1)};
    std::vector<int16_t> sums(kProfileCapacity);
    int count = 0;
    if (!BandProfile(w, horizontal, band->rect, sums.data(), &count, kProfileCapacity))
        return 10;
    const int code = CellsFromRuns(Runs(sums.data(), count, to - from + 1), pitch, band);
    if (code)
        BarReportCode(kModule, __LINE__, code);
    return code;
}

int NearestBand(const AztecWorkspace* w, int index, bool horizontal)
{
    const GridBand* bands = w->bands[horizontal ? 0 : 1];
    int best = -1, distance = 0;
    for (int b = 0; b < 5; ++b) {
        const int d = std::abs(bands[b].place - index);
        if (best < 0 || d < distance) {
            best = b;
            distance = d;
        }
    }
    return best;
}

int BuildModuleGrid(AztecWorkspace* w)
{
    const int n = w->bands[0][0].count;
    for (int o = 0; o < 2; ++o)
        for (int b = 0; b < 5; ++b)
            if (w->bands[o][b].count != n) {
                BarReportCode(kModule, __LINE__, 10);
                return 10;
            }
    w->n = static_cast<int16_t>(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int h = NearestBand(w, i, true), v = NearestBand(w, j, false);
            if (h < 0 || v < 0) {
                BarReportCode(kModule, __LINE__, 20);
                return 20;
            }
            const GridBand& across = w->bands[0][h];
            const GridBand& down = w->bands[1][v];
            w->moduleRects[i][j] = tagRect16{across.cells[j][0], down.cells[i][0], across.cells[j][1], down.cells[i][1]};
        }
    return 0;
}

bool SampleModuleBits(AztecWorkspace* w)
{
    int16_t sums[kModuleCapacity];
    for (int i = 0; i < w->n; ++i)
        for (int j = 0; j < w->n; ++j) {
            const tagRect16& r = w->moduleRects[i][j];
            int count = 0;
            if (!BandProfile(w, true, r, sums, &count, kModuleCapacity))
                return false;
            int total = 0;
            for (int k = 0; k < count; ++k)
                total += sums[k];
            const int area = (r.right - r.left + 1) * (r.bottom - r.top + 1);
            w->modules[i][j] = total > area / 2.0 ? 1 : 0;
        }
    return true;
}
