// Matching one codeword's eight widths against the pattern tables.

#include "pdf417/pdf417_look_table.h"
#include "pdf417/pdf417_scan.h"
#include "pdf417/pdf417_tables.h"

#include <baslo/baslo.h>
#include <common/regular_file.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace {

// While loaded is true, bytes holds exactly kLookTableBytes, which lets LookUp index it without a
// bounds check.
struct LookTable {
    bool loaded = false;
    std::vector<unsigned char> bytes;
};
LookTable gLook;

// Needs a loaded table and a cluster of 0 to 2; MatchBarSpaceWidths ensures both before it calls.
bool LookUp(const int widths[8], int cluster, int16_t* codeword)
{
    const int pattern = WidthsToPattern(widths);
    if (pattern <= 0)
        return false;
    const unsigned char* e = &gLook.bytes[(size_t(cluster) * 32768 + size_t(pattern)) * 8];
    // Codeword + 1 is stored so that an empty entry differs from codeword 0: bytes 1, 0 give
    // codeword 0, bytes 0, 0 give none.
    const int v = int16_t(e[0] | e[1] << 8);
    if (v < 1)
        return false;
    *codeword = int16_t(v - 1);
    return true;
}

// The generator is static, so a result depends on how many draws earlier calls made. The scaled
// value reaches count only at the generator's maximum, hence the cut to count - 1.
int RandomInRange(int count)
{
    static std::minstd_rand random; // never seeded: repeatable runs
    const int i = int(double(random() - random.min()) / double(random.max() - random.min()) * count);
    return std::min(i, count - 1);
}

// Corrects widths that do not add up to 17 by moving n of them by one module, choosing only among
// those whose real width lay within 0.1 of a half and could have been rounded either way. With a
// sum of 18, a real 2.55 rounded to 3 may go back to 2. widths changes only when a codeword
// matches.
bool RepairModuleWidths(Pdf417ScanContext* ctx, int widths[8], const double real[8], int sum, int16_t* cluster,
                        int16_t* codeword)
{
    const bool tooWide = sum > 17;
    const int n = std::abs(sum - 17);
    int candidates[8], count = 0;
    for (int e = 0; e < 8; ++e) {
        const double frac = real[e] - std::trunc(real[e]);
        if (std::fabs(frac - 0.5) >= 0.1)
            continue;
        const bool roundedUp = widths[e] > real[e];
        // Of widths rounded up, one whose real value is below 1.0 may not shrink, since it would
        // drop to 0 modules.
        if (tooWide ? (roundedUp && real[e] >= 1.0) : !roundedUp)
            candidates[count++] = e;
    }
    if (count < n)
        return false;
    const int step = tooWide ? -1 : 1;
    // As many candidates as modules to shift leaves a single choice, so nothing is drawn.
    if (count == n) {
        int tried[8];
        std::memcpy(tried, widths, sizeof tried);
        for (int i = 0; i < n; ++i)
            tried[candidates[i]] += step;
        if (!MatchBarSpaceWidths(ctx, tried, cluster, codeword))
            return false;
        std::memcpy(widths, tried, sizeof tried);
        return true;
    }
    // With candidates to spare, up to eight random choices of n of them are tried and the first
    // that gives a codeword wins.
    for (int round = 0; round < 8; ++round) {
        int tried[8];
        std::memcpy(tried, widths, sizeof tried);
        bool drawn[8] = {};
        for (int i = 0; i < n; ++i) {
            int pick = -1;
            // Five draws to hit a candidate not yet taken; if all miss, the whole repair is given
            // up, not just this round.
            for (int attempt = 0; attempt < 5 && pick < 0; ++attempt) {
                const int r = RandomInRange(count);
                if (!drawn[r])
                    pick = r;
            }
            if (pick < 0)
                return false;
            drawn[pick] = true;
            tried[candidates[pick]] += step;
        }
        // MatchBarSpaceWidths stores a derived cluster even when it then finds no codeword; the
        // copy keeps a failed round from fixing the cluster for the next.
        int16_t c = *cluster;
        if (MatchBarSpaceWidths(ctx, tried, &c, codeword)) {
            *cluster = c;
            std::memcpy(widths, tried, sizeof tried);
            return true;
        }
    }
    return false;
}

// Scales the pixel runs to 17 modules and rounds. Runs 6 2 2 2 2 2 6 12 add up to 34 pixels, 2 per
// module, and give widths 3 1 1 1 1 1 3 6.
bool MatchByWidths(Pdf417ScanContext* ctx, const int16_t* runs, int16_t* cluster, int16_t* codeword)
{
    int sumPixels = 0;
    for (int e = 0; e < 8; ++e)
        sumPixels += runs[e];
    if (sumPixels <= 0)
        return false;
    int widths[8], sum = 0;
    double real[8];
    for (int e = 0; e < 8; ++e) {
        real[e] = runs[e] * 17.0 / sumPixels;
        widths[e] = std::clamp(int(std::lround(real[e])), 1, 6);
        sum += widths[e];
    }
    if (sum == 17)
        return MatchBarSpaceWidths(ctx, widths, cluster, codeword);
    return RepairModuleWidths(ctx, widths, real, sum, cluster, codeword);
}

// Measures each bar together with its neighbouring space, a distance that stays the same when ink
// spread widens bars at the cost of spaces. With 34 pixels in all, a distance of 8 lies in 7 .. 9
// and counts as 4 modules; anything outside 2 to 9 modules fails the codeword.
bool EdgeDistances(const int16_t* runs, int t[6])
{
    int sum = 0;
    for (int e = 0; e < 8; ++e)
        sum += runs[e];
    if (sum <= 0)
        return false;
    for (int k = 0; k < 6; ++k) {
        const double tk = runs[k] + runs[k + 1];
        t[k] = 0;
        for (int m = 2; m <= 9 && t[k] == 0; ++m)
            if ((m - 0.5) * sum / 17 <= tk && tk < (m + 0.5) * sum / 17)
                t[k] = m;
        if (t[k] == 0)
            return false;
    }
    return true;
}

} // namespace

// The eight runs of each codeword: the empty leading bar and its space are
// skipped, and the stop pattern's final bar dropped.
bool NormalisePdf417Runs(const int16_t*& runs, int& count)
{
    if (count < 8)
        return false;
    // BuildRunsRow puts a zero bar in front of a line that starts light; that bar and the light
    // margin after it go.
    if (runs[0] == 0) {
        runs += 2;
        count -= 2;
    }
    // The stop pattern has nine elements, one more than a codeword: 41 runs become five groups of
    // eight.
    if (count % 8 == 1)
        --count;
    return count % 8 == 0 && count > 0;
}

bool MatchBarSpaceWidths(Pdf417ScanContext*, const int widths[8], int16_t* cluster, int16_t* codeword)
{
    if (*cluster < 0) {
        // The remainder keeps the sign in C++, so 9 is added: a difference of -3 becomes 6, which
        // is cluster index 2. Only 0, 3 and 6 are valid.
        const int value = ((widths[0] - widths[2] + widths[4] - widths[6]) % 9 + 9) % 9;
        if (value % 3 != 0)
            return false;
        *cluster = int16_t(value / 3);
    }
    if (*cluster > 2)
        return false;
    if (gLook.loaded)
        return LookUp(widths, *cluster, codeword);
    char digits[9];
    for (int e = 0; e < 8; ++e) {
        if (widths[e] < 1 || widths[e] > 6)
            return false;
        digits[e] = char('0' + widths[e]);
    }
    digits[8] = 0;
    for (int cw = 0; cw < 929; ++cw)
        if (std::strcmp(BarSpacePattern(cw, *cluster), digits) == 0) {
            *codeword = int16_t(cw);
            return true;
        }
    return false;
}

bool MatchEdgeDistances(Pdf417ScanContext*, const int t[6], int16_t* cluster, int16_t* codeword)
{
    if (*cluster < 0) {
        // The shared spaces cancel out: t[0] - t[1] is the first bar less the second, t[4] - t[5]
        // the third less the fourth, so this equals the sum in MatchBarSpaceWidths.
        const int value = ((t[0] - t[1] + t[4] - t[5]) % 9 + 9) % 9;
        if (value % 3 != 0)
            return false;
        *cluster = int16_t(value / 3);
    }
    if (*cluster > 2)
        return false;
    char digits[7];
    for (int k = 0; k < 6; ++k)
        digits[k] = char('0' + t[k]);
    digits[6] = 0;
    for (int cw = 0; cw < 929; ++cw)
        if (std::strcmp(EdgeDistancePattern(cw, *cluster), digits) == 0) {
            *codeword = int16_t(cw);
            return true;
        }
    return false;
}

// Only groups whose edge distances fail give -1; a value that is no multiple of 3 is rounded down,
// so 4 gives cluster index 1.
int16_t CodewordCluster(Pdf417ScanContext*, const int16_t widths[8])
{
    int t[6];
    if (!EdgeDistances(widths, t))
        return -1;
    return int16_t(((t[0] - t[1] + t[4] - t[5] + 9) % 9 + 9) % 9 / 3);
}

// Mode 0 matches by widths, any other by edge distances. A negative cluster lets the first
// codeword set it for the rest of the line. On failure codewords may be partly written, but count
// is not.
bool DecodeRunsToCodewords(Pdf417ScanContext* ctx, const int16_t* runs, int16_t runCount, int mode,
                           int16_t cluster, int16_t* codewords, int16_t capacity, int16_t* count)
{
    int n = runCount;
    if (!NormalisePdf417Runs(runs, n) || n / 8 > capacity)
        return false;
    int16_t fixed = cluster;
    for (int i = 0; i < n / 8; ++i) {
        const int16_t* group = runs + 8 * i;
        int16_t c = fixed, cw = -1;
        bool ok;
        if (mode == 0) {
            ok = MatchByWidths(ctx, group, &c, &cw);
        } else {
            int t[6];
            ok = EdgeDistances(group, t) && MatchEdgeDistances(ctx, t, &c, &cw);
        }
        if (!ok || (fixed >= 0 && c != fixed))
            return false;
        fixed = c;
        codewords[i] = cw;
    }
    *count = int16_t(n / 8);
    return true;
}

// The table lies in a folder beside the home folder: "/opt/app/home/" leads to
// "/opt/app/fixbin/LookTbl0.417".
bool LoadPdf417LookTable(const char* homeFolder)
{
    namespace fs = std::filesystem;
    fs::path home = fs::path(homeFolder).lexically_normal();
    if (!home.has_filename())
        home = home.parent_path(); // "home/" names the folder "home"
    return LoadPdf417LookTableFile((home.parent_path() / "fixbin" / "LookTbl0.417").c_str());
}

bool LoadPdf417LookTableFile(const char* path)
{
    // The folder's and file's names are matched without regard to case.
    char native[4096];
    if (basloNormalizePath(path, native, sizeof native) <= 0)
        return false;
    // A FIFO or a device under the table's name is no table: refused
    // without waiting on it.
    std::FILE* f = common::openRegularFileForReading(native);
    if (!f)
        return false;
    // One byte more than the table needs, so that a file that is too long shows up as a wrong
    // size.
    std::vector<unsigned char> bytes(size_t(kLookTableBytes) + 1);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (got != size_t(kLookTableBytes))
        return false;
    bytes.resize(got);
    // Replaced only after every check, so a failed load keeps the table loaded before.
    gLook.bytes = std::move(bytes);
    gLook.loaded = true;
    return true;
}

// Matching goes on afterwards, through the search over all 929 patterns.
void UnloadPdf417LookTable()
{
    gLook.loaded = false;
    gLook.bytes.clear();
}

bool Pdf417LookTableLoaded() { return gLook.loaded; }
