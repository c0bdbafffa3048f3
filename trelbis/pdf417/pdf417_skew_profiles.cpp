// Profiles along turned columns and rows, and the skew search over them.

#include "pdf417/pdf417_debug.h"
#include "pdf417/pdf417_grid_profile.h"
#include "pdf417/pdf417_profile_lines.h"
#include "pdf417/pdf417_records.h"
#include "pdf417/pdf417_skew_profiles.h"

#include <common/cpu_features.h>
#include <recognition/time_limit.h>

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace pdf417_profiles;

// Skews filled in one pass over the image by RefineSkew; the time limit is
// looked at between passes.
constexpr int32_t kSkewsPerPass = 8;

double* Filled(std::vector<double>& v) { return v.empty() ? nullptr : v.data(); }

// Adds one line's differences to `kCount` profiles of one skew whose entry
// moves on by one from one difference to the next, as a column profile's
// does: the coordinates are worked out once for all of them. The two entries
// a share goes to are summed in registers; when the coordinate moves on by
// one, the upper becomes the lower: the same additions in the same order as
// in memory.
template <int kCount>
void AddLine(const ProfileFill* fills, const Difference* d, size_t n, int32_t y)
{
    const ProfileFill& fill = fills[0];
    const double start = fill.lineStep * y / fill.r;
    double* v[kCount];
    double low[kCount] = {}, high[kCount] = {};
    for (int p = 0; p < kCount; ++p)
        v[p] = fills[p].entries;
    int32_t at = -1;
    for (size_t j = 0; j < n; ++j) {
        const double coordinate = start + fill.step * d[j].x;
        const int32_t i = int32_t(coordinate);
        if (i != at) {
            const bool room = Room(&fill, at), slide = room && i == at + 1 && Room(&fill, i);
            for (int p = 0; p < kCount; ++p) {
                if (slide) {
                    v[p][at] = low[p];
                    low[p] = high[p];
                    high[p] = v[p][i + 1];
                } else {
                    if (room) {
                        v[p][at] = low[p];
                        v[p][at + 1] = high[p];
                    }
                    if (Room(&fill, i)) {
                        low[p] = v[p][i];
                        high[p] = v[p][i + 1];
                    }
                }
            }
            at = i;
        }
        if (!Room(&fill, i))
            continue;
        const double f = coordinate - i, h = d[j].value;
        for (int p = 0; p < kCount; ++p) {
            const double value = fills[p].squares ? h * h : h;
            low[p] += value * (1 - f);
            high[p] += value * f;
        }
    }
    if (Room(&fill, at))
        for (int p = 0; p < kCount; ++p) {
            v[p][at] = low[p];
            v[p][at + 1] = high[p];
        }
}

// Whether two column fills share their coordinates.
bool SameColumns(const ProfileFill& a, const ProfileFill& b)
{
    return a.columns && b.columns && a.limit == b.limit && a.lineStep == b.lineStep && a.r == b.r && a.step == b.step;
}

// The profiles that have room, of every skew.
std::vector<ProfileFill> ProfileFills(SkewProfiles* profiles, const int32_t* skews, int32_t count,
                                      const GreyView& image)
{
    std::vector<ProfileFill> fills;
    for (int32_t k = 0; k < count; ++k) {
        const double skew = skews[k], r = std::sqrt(skew * skew + 1048576.0);
        SkewProfiles& p = profiles[k];
        const ProfileFill column{nullptr, image.width, true, false, skew, r, 1024.0 / r};
        const ProfileFill row{nullptr, image.height, false, false, 1024.0, r, -skew / r};
        const std::pair<std::vector<double>*, const ProfileFill*> all[] = {
            {&p.columnSums, &column}, {&p.columnSquares, &column}, {&p.rowSums, &row}, {&p.rowSquares, &row}};
        for (size_t a = 0; a < 4; ++a) {
            ProfileFill fill = *all[a].second;
            fill.entries = Filled(*all[a].first);
            fill.squares = a % 2 == 1;
            if (fill.entries)
                fills.push_back(fill);
        }
    }
    return fills;
}

// Two lanes of SSE2, which every x86-64 processor has.
namespace sse2 {

struct Lanes {
    static constexpr int kCount = 2;
    using Vector = __m128d;
    using Key = uint64_t;
    static constexpr Key kNoKey = ~Key{0}; // every lane's entry -1

    static Vector Set1(double v) { return _mm_set1_pd(v); }
    static Vector Load(const double* p) { return _mm_loadu_pd(p); }
    static void Store(double* p, Vector v) { _mm_storeu_pd(p, v); }
    static Vector Add(Vector a, Vector b) { return _mm_add_pd(a, b); }
    static Vector Sub(Vector a, Vector b) { return _mm_sub_pd(a, b); }
    static Vector Mul(Vector a, Vector b) { return _mm_mul_pd(a, b); }
    static Vector Div(Vector a, Vector b) { return _mm_div_pd(a, b); }
    // The lanes truncated to 32-bit integers, as their key and as doubles.
    static Vector Truncate(Vector c, Key* key)
    {
        const __m128i i = _mm_cvttpd_epi32(c);
        *key = Key(_mm_cvtsi128_si64(i));
        return _mm_cvtepi32_pd(i);
    }
};

#include "pdf417/pdf417_row_lanes.inc"

} // namespace sse2

#if defined(__GNUC__) && !defined(__clang__)
// Four lanes of AVX2 where the processor has them (GCC builds only).
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {

struct Lanes {
    static constexpr int kCount = 4;
    using Vector = __m256d;
    using Key = unsigned __int128;
    static constexpr Key kNoKey = ~Key{0};

    static Vector Set1(double v) { return _mm256_set1_pd(v); }
    static Vector Load(const double* p) { return _mm256_loadu_pd(p); }
    static void Store(double* p, Vector v) { _mm256_storeu_pd(p, v); }
    static Vector Add(Vector a, Vector b) { return _mm256_add_pd(a, b); }
    static Vector Sub(Vector a, Vector b) { return _mm256_sub_pd(a, b); }
    static Vector Mul(Vector a, Vector b) { return _mm256_mul_pd(a, b); }
    static Vector Div(Vector a, Vector b) { return _mm256_div_pd(a, b); }
    static Vector Truncate(Vector c, Key* key)
    {
        const __m128i i = _mm256_cvttpd_epi32(c);
        *key = Key(uint64_t(_mm_extract_epi64(i, 1))) << 64 | uint64_t(_mm_cvtsi128_si64(i));
        return _mm256_cvtepi32_pd(i);
    }
};

#include "pdf417/pdf417_row_lanes.inc"

} // namespace avx2
#pragma GCC pop_options

constexpr bool kWideLanesBuilt = true;
#else
namespace avx2 {
void FillRows(const std::vector<ProfileFill>& fills, const ImageDifferences& rows, int32_t height)
{
    sse2::FillRows(fills, rows, height);
}
} // namespace avx2
constexpr bool kWideLanesBuilt = false;
#endif

bool WideLanesRun() { return kWideLanesBuilt && common::CpuHasAvx2(); }

bool gWideLanes = WideLanesRun();

// Fills the profiles of `count` skews from the image's differences, those
// of a direction no profile takes may be missing. Every entry takes its
// shares line by line in pixel order.
void FillSkewProfiles(SkewProfiles* profiles, const int32_t* skews, int32_t count, const GreyView& image,
                      const ImageDifferences* columns, const ImageDifferences* rows)
{
    const std::vector<ProfileFill> fills = ProfileFills(profiles, skews, std::max(count, 0), image);
    bool anyRows = false;
    for (size_t f = 0; f < fills.size(); ++f) {
        anyRows = anyRows || !fills[f].columns;
        if (!fills[f].columns)
            continue;
        // A skew's sums and squares, filled in one pass.
        const bool pair = f + 1 < fills.size() && SameColumns(fills[f], fills[f + 1]);
        for (int32_t y = 1; y + 1 < image.height; ++y)
            (pair ? AddLine<2> : AddLine<1>)(&fills[f], columns->Line(y), columns->Count(y), y);
        f += pair ? 1 : 0;
    }
    if (anyRows)
        (gWideLanes ? avx2::FillRows : sse2::FillRows)(fills, *rows, image.height);
}

double MeanRoot4(const std::vector<double>& squares, double per)
{
    double sum = 0;
    for (double s : squares)
        sum += std::pow(std::max(s / per, 0.0), 0.25);
    return squares.empty() ? 0 : sum / double(squares.size());
}

double MeanContrast(const std::vector<double>& sums, const std::vector<double>& squares, double per)
{
    double total = 0;
    for (size_t i = 0; i < sums.size(); ++i) {
        const double g = sums[i] / per;
        const double d = std::sqrt(std::max(squares[i] / per - g * g, 0.0));
        total += std::sqrt(std::fabs(g / (d + 1)));
    }
    return sums.empty() ? 0 : total / double(sums.size());
}

double Measure(const SkewProfiles& p, const GreyView& image, int measures)
{
    double m = 0;
    if (measures & kMeasureColumnEnergy)
        m += MeanRoot4(p.columnSquares, image.height);
    if (measures & kMeasureColumnContrast)
        m += MeanContrast(p.columnSums, p.columnSquares, image.height);
    if (measures & kMeasureRowEnergy)
        m += MeanRoot4(p.rowSquares, image.width);
    if (measures & kMeasureRowContrast)
        m += MeanContrast(p.rowSums, p.rowSquares, image.width);
    return m;
}

} // namespace

bool UseWideSkewLanes(bool wide)
{
    const bool was = gWideLanes;
    gWideLanes = wide && WideLanesRun();
    return was;
}

void FillSkewProfiles(SkewProfiles* p, const GreyView& image, int32_t skew)
{
    FillSkewProfiles(p, &skew, 1, image);
}

void FillSkewProfiles(SkewProfiles* profiles, const int32_t* skews, int32_t count, const GreyView& image)
{
    SkewSearch(image).Fill(profiles, skews, count);
}

bool RefineSkew(int32_t* skew, const GreyView& image, int measures, int32_t range)
{
    return SkewSearch(image).Refine(skew, measures, range);
}

SkewSearch::SkewSearch(const GreyView& image) : image_(image) {}

SkewSearch::~SkewSearch() = default;

// Differences with zeros serve every profile; without, those of squares.
const ImageDifferences* SkewSearch::Differences(bool columns, bool withZeros)
{
    Kept& kept = columns ? across_ : down_;
    if (!kept.differences || (withZeros && !kept.withZeros)) {
        kept.differences = std::make_unique<ImageDifferences>(image_, columns, withZeros);
        kept.withZeros = withZeros;
    }
    return kept.differences.get();
}

void SkewSearch::Fill(SkewProfiles* profiles, const int32_t* skews, int32_t count)
{
    bool columns = false, rows = false, columnSums = false, rowSums = false;
    for (int32_t k = 0; k < count; ++k) {
        const SkewProfiles& p = profiles[k];
        columns = columns || !p.columnSums.empty() || !p.columnSquares.empty();
        rows = rows || !p.rowSums.empty() || !p.rowSquares.empty();
        columnSums = columnSums || !p.columnSums.empty();
        rowSums = rowSums || !p.rowSums.empty();
    }
    const ImageDifferences* across = columns ? Differences(true, columnSums) : nullptr;
    const ImageDifferences* down = rows ? Differences(false, rowSums) : nullptr;
    FillSkewProfiles(profiles, skews, count, image_, across, down);
}

bool SkewSearch::Refine(int32_t* skew, int measures, int32_t range)
{
    if (image_.bitsPerPixel != 8 || !image_.pixels)
        return false;
    Pdf417NodeLog("OldSkew: %d", *skew);
    const bool columns = measures & (kMeasureColumnEnergy | kMeasureColumnContrast);
    const bool rows = measures & (kMeasureRowEnergy | kMeasureRowContrast);
    const size_t w = columns ? size_t(image_.width) : 0, h = rows ? size_t(image_.height) : 0;
    int32_t best = *skew - range;
    double bestMeasure = 0;
    for (int32_t first = *skew - range; first <= *skew + range && !BarTimeLimitReached(); first += kSkewsPerPass) {
        const int32_t count = std::min(kSkewsPerPass, *skew + range - first + 1);
        std::vector<SkewProfiles> batch(static_cast<size_t>(count));
        std::vector<int32_t> skews(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k) {
            SkewProfiles& p = batch[size_t(k)];
            p.columnSums.assign(measures & kMeasureColumnContrast ? w : 0, 0.0);
            p.columnSquares.assign(w, 0.0);
            p.rowSums.assign(measures & kMeasureRowContrast ? h : 0, 0.0);
            p.rowSquares.assign(h, 0.0);
            skews[size_t(k)] = first + k;
        }
        Fill(batch.data(), skews.data(), count);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t t = first + k;
            const double m = Measure(batch[size_t(k)], image_, measures);
            if (t == *skew - range || m < bestMeasure || (m == bestMeasure && t == 0)) {
                best = t;
                bestMeasure = m;
            }
        }
    }
    *skew = best;
    Pdf417NodeLog("NewSkew: %d", *skew);
    return true;
}

namespace {

// The cell whose central 70 % holds each whole turned coordinate from the
// grid's first line to its last, -1 where none does. Coordinates are whole
// once rounded, so a table read per pixel stands in for a search of the grid.
struct CentralCells {
    int32_t first = 0;
    std::vector<int32_t> cells;

    CentralCells(const int32_t* lines, int32_t lineCount)
        : first(lines[0]), cells(size_t(std::max<int64_t>(int64_t(lines[lineCount - 1]) - lines[0] + 1, 0)), -1)
    {
        for (size_t c = 0; c < cells.size(); ++c) {
            const double coordinate = GridCoordinate(lines, lineCount, double(first) + double(c));
            if (coordinate < 0)
                continue;
            const int32_t cell = int32_t(coordinate);
            const double f = coordinate - cell;
            if (cell < lineCount - 1 && f >= 0.15 && f <= 0.85)
                cells[c] = cell;
        }
    }

    int32_t At(int64_t coordinate) const
    {
        const int64_t c = coordinate - first;
        return c >= 0 && c < int64_t(cells.size()) ? cells[size_t(c)] : -1;
    }
};

// std::round of a coordinate, rounding halves away from zero, without the
// library call: the truncation and the fraction it leaves are exact.
int64_t RoundCoordinate(double t)
{
    const auto i = int64_t(t);
    const double fraction = t - double(i);
    return fraction >= 0.5 ? i + 1 : fraction <= -0.5 ? i - 1 : i;
}

// RoundCoordinate of the quotient that the product stands in for. The
// product errs from it by a few units in its last place, far less than the
// margin: the two can round apart only within it of a half, where the
// division is made.
template <class Quotient>
int64_t RoundProduct(double product, double margin, Quotient quotient)
{
    const auto i = int64_t(product);
    const double fraction = product - double(i);
    if (std::fabs(std::fabs(fraction) - 0.5) <= margin)
        return RoundCoordinate(quotient());
    return fraction > 0.5 ? i + 1 : fraction < -0.5 ? i - 1 : i;
}

} // namespace

int64_t RoundTurned(double numerator, double r, double inverse)
{
    const double product = numerator * inverse;
    return RoundProduct(product, 1e-9 * (1 + std::fabs(product)), [&] { return numerator / r; });
}

bool SampleModules(ModuleMap* greys, const GreyView& image, const int32_t* modules, int32_t moduleCount,
                   const int32_t* rows, int32_t rowCount, int32_t skew)
{
    const int32_t columns = moduleCount - 1, mapRows = rowCount - 1;
    if (columns < 1 || mapRows < 1 || columns > int32_t(sizeof greys->cells[0]) ||
        mapRows > int32_t(sizeof greys->cells / sizeof greys->cells[0]))
        return false;
    std::vector<int64_t> sums(size_t(columns) * size_t(mapRows), 0), counts(sums.size(), 0);
    const CentralCells columnCells(modules, moduleCount), rowCells(rows, rowCount);
    const double r = std::sqrt(double(skew) * skew + 1048576.0), inverse = 1 / r;
    const double margin = 1e-9 * (1 + (1024.0 + std::fabs(double(skew))) * (double(image.width) + image.height) / r);
    // A row's turned coordinates first, in loops the compiler can run on
    // vectors, then the cells they fall in.
    std::vector<double> along(size_t(std::max(image.width, 0))), across(along.size());
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            along[size_t(x)] = (1024.0 * x + double(skew) * y) * inverse;
            across[size_t(x)] = (1024.0 * y - double(skew) * x) * inverse;
        }
        // Neighbouring pixels mostly share a cell: its sum and count are
        // kept here until the cell changes.
        size_t cell = 0;
        int64_t sum = 0, count = 0;
        for (int32_t x = 0; x < image.width; ++x) {
            const int32_t i = columnCells.At(
                RoundProduct(along[size_t(x)], margin, [&] { return (1024.0 * x + double(skew) * y) / r; }));
            if (i < 0)
                continue;
            const int32_t j = rowCells.At(
                RoundProduct(across[size_t(x)], margin, [&] { return (1024.0 * y - double(skew) * x) / r; }));
            if (j < 0)
                continue;
            const size_t now = size_t(mapRows - 1 - j) * size_t(columns) + size_t(i);
            if (now != cell) {
                sums[cell] += sum;
                counts[cell] += count;
                cell = now;
                sum = count = 0;
            }
            sum += image.At(x, y);
            ++count;
        }
        sums[cell] += sum;
        counts[cell] += count;
    }
    greys->rows = mapRows;
    greys->columns = columns;
    for (int32_t j = 0; j < mapRows; ++j)
        for (int32_t i = 0; i < columns; ++i) {
            const size_t cell = size_t(j) * size_t(columns) + size_t(i);
            greys->cells[j][i] =
                counts[cell] ? uint8_t(std::clamp<int64_t>(std::llround(double(sums[cell]) / counts[cell]), 0, 255))
                             : 255;
        }
    return true;
}
