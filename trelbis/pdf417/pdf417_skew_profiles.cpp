// Profiles along turned columns and rows, and the skew search over them.

#include "pdf417_debug.h"
#include "pdf417_grid_profile.h"
#include "pdf417_records.h"
#include "pdf417_skew_profiles.h"

#include <time_limit.h>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Skews filled in one pass over the image by RefineSkew; the time limit is
// looked at between passes.
constexpr int32_t kSkewsPerPass = 8;

double* Filled(std::vector<double>& v) { return v.empty() ? nullptr : v.data(); }

// The differences of an image's inner pixels that add to the profiles of
// one direction, line by line in pixel order: where each lies along its
// image row and its value. A zero difference adds nothing to a profile of
// squares, which holds no negative zero to turn: unless sums are filled
// it is left out, which leaves the profiles the same.
class ImageDifferences {
public:
    struct Difference {
        int32_t x, value;
    };

    ImageDifferences(const GreyView& image, bool columns, bool withZeros)
        : lineEnds_(size_t(std::max(image.height, 0)) + 1, 0)
    {
        const size_t inner = size_t(std::max(image.width - 2, 0)) * size_t(std::max(image.height - 2, 0));
        // One spare entry: each difference is written before it is counted.
        differences_.reset(new Difference[inner + 1]);
        size_t count = 0;
        for (int32_t y = 1; y + 1 < image.height; ++y) {
            const uint8_t* line = image.pixels + size_t(y) * size_t(image.stride);
            const uint8_t* before = columns ? line - 1 : line - image.stride;
            for (int32_t x = 1; x + 1 < image.width; ++x) {
                const int32_t value = int32_t(line[x]) - before[x];
                differences_[count] = Difference{x, value};
                // No branch on the greys, which would mispredict.
                count += withZeros || value != 0 ? 1 : 0;
            }
            lineEnds_[size_t(y) + 1] = count;
        }
    }

    // Of the inner lines, 1 .. height - 2.
    const Difference* Line(int32_t y) const { return differences_.get() + lineEnds_[size_t(y)]; }
    size_t Count(int32_t y) const { return lineEnds_[size_t(y) + 1] - lineEnds_[size_t(y)]; }

private:
    std::unique_ptr<Difference[]> differences_;
    std::vector<size_t> lineEnds_; // entry y + 1: where line y ends
};

using Difference = ImageDifferences::Difference;

// One profile of one skew. The difference at x of image row y falls at the
// turned coordinate lineStep * y / r + step * x: along a memory row the
// turned coordinates move by a fixed step. Its share 1 - f goes to entry i
// and f to entry i + 1 of the coordinate i + f, where the profile has room
// for both (0 < i < limit - 2).
struct ProfileFill {
    double* entries = nullptr;
    int32_t limit = 0;
    bool columns = false, squares = false;
    double lineStep = 0, r = 1, step = 0;
};

bool Room(const ProfileFill* fill, int32_t i) { return fill && i > 0 && i < fill->limit - 2; }

// Two profiles of one direction and kind filled side by side, one a lane of
// the vector registers: each lane's arithmetic is the scalar one, so every
// share comes out the same. A missing second profile leaves its lane idle.
struct LanePair {
    const ProfileFill* fills[2] = {};
    __m128d lineStep, r, step;
    bool squares = false;

    LanePair(const ProfileFill* a, const ProfileFill* b)
        : fills{a, b}, lineStep(_mm_set_pd(b ? b->lineStep : 0, a->lineStep)), r(_mm_set_pd(b ? b->r : 1, a->r)),
          step(_mm_set_pd(b ? b->step : 0, a->step)), squares(a->squares)
    {
    }
};

// A pair's running sums: while its coordinates keep to the same entries,
// each lane's entry and the next stay in registers, taking the additions
// they would take in memory in the same order. `key` holds both lanes'
// entries as the two 32-bit halves of the truncated coordinates.
struct Window {
    __m128d low, high;
    int64_t key;
};

int32_t Lane(int64_t key, int k) { return int32_t(uint32_t(uint64_t(key) >> (32 * k))); }

void Store(const LanePair& pair, const Window& w)
{
    double low[2], high[2];
    _mm_storeu_pd(low, w.low);
    _mm_storeu_pd(high, w.high);
    for (int k = 0; k < 2; ++k) {
        const int32_t i = Lane(w.key, k);
        if (Room(pair.fills[k], i)) {
            pair.fills[k]->entries[i] = low[k];
            pair.fills[k]->entries[i + 1] = high[k];
        }
    }
}

// Stores the lanes whose entry changes and takes up their new ones; a lane
// without room sums into a register that is never stored. Kept out of line
// so that the sums of the loop stay in registers.
[[gnu::noinline]] Window MoveTo(const LanePair& pair, const Window& w, int64_t key)
{
    double low[2], high[2];
    _mm_storeu_pd(low, w.low);
    _mm_storeu_pd(high, w.high);
    for (int k = 0; k < 2; ++k) {
        const int32_t from = Lane(w.key, k), to = Lane(key, k);
        if (from == to)
            continue;
        const ProfileFill* fill = pair.fills[k];
        if (Room(fill, from)) {
            fill->entries[from] = low[k];
            fill->entries[from + 1] = high[k];
        }
        if (Room(fill, to)) {
            low[k] = fill->entries[to];
            high[k] = fill->entries[to + 1];
        }
    }
    return Window{_mm_loadu_pd(low), _mm_loadu_pd(high), key};
}

// Adds one line's differences to P pairs, pixel by pixel; the pairs
// interleave so that no sum waits long for its previous addition.
template <int P>
void AddLine(const LanePair* pairs, const Difference* d, size_t n, int32_t y)
{
    Window w[P];
    __m128d start[P];
    for (int p = 0; p < P; ++p) {
        w[p] = Window{_mm_setzero_pd(), _mm_setzero_pd(), -1};
        start[p] = _mm_div_pd(_mm_mul_pd(pairs[p].lineStep, _mm_set1_pd(double(y))), pairs[p].r);
    }
    const __m128d one = _mm_set1_pd(1);
    for (size_t j = 0; j < n; ++j) {
        const double value = d[j].value;
        const __m128d x = _mm_set1_pd(d[j].x), v = _mm_set1_pd(value), square = _mm_set1_pd(value * value);
#pragma GCC unroll 4
        for (int p = 0; p < P; ++p) {
            const __m128d coordinate = _mm_add_pd(start[p], _mm_mul_pd(pairs[p].step, x));
            const __m128i i = _mm_cvttpd_epi32(coordinate);
            const __m128d f = _mm_sub_pd(coordinate, _mm_cvtepi32_pd(i));
            const int64_t key = _mm_cvtsi128_si64(i);
            if (key != w[p].key) [[unlikely]]
                w[p] = MoveTo(pairs[p], w[p], key);
            const __m128d value = pairs[p].squares ? square : v;
            w[p].low = _mm_add_pd(w[p].low, _mm_mul_pd(value, _mm_sub_pd(one, f)));
            w[p].high = _mm_add_pd(w[p].high, _mm_mul_pd(value, f));
        }
    }
    for (int p = 0; p < P; ++p)
        Store(pairs[p], w[p]);
}

// Pairs up the row profiles, sums with sums and squares with squares.
void PairRowFills(const std::vector<ProfileFill>& fills, std::vector<LanePair>* pairs)
{
    for (const bool squares : {false, true}) {
        const ProfileFill* waiting = nullptr;
        for (const ProfileFill& fill : fills) {
            if (fill.columns || fill.squares != squares)
                continue;
            if (waiting) {
                pairs->emplace_back(waiting, &fill);
                waiting = nullptr;
            } else {
                waiting = &fill;
            }
        }
        if (waiting)
            pairs->emplace_back(waiting, nullptr);
    }
}

// Adds one line's differences to a profile whose entry moves on by one
// from one difference to the next, as a column profile's does. The two
// entries a share goes to are summed in registers; when the coordinate moves
// on by one, the upper becomes the lower: the same additions in the same
// order as in memory.
void AddLine(const ProfileFill& fill, const Difference* d, size_t n, int32_t y)
{
    const double start = fill.lineStep * y / fill.r;
    double* v = fill.entries;
    double low = 0, high = 0;
    int32_t at = -1;
    for (size_t j = 0; j < n; ++j) {
        const double coordinate = start + fill.step * d[j].x;
        const int32_t i = int32_t(coordinate);
        if (i != at) {
            const bool room = Room(&fill, at), slide = room && i == at + 1 && Room(&fill, i);
            if (slide) {
                v[at] = low;
                low = high;
                high = v[i + 1];
            } else {
                if (room) {
                    v[at] = low;
                    v[at + 1] = high;
                }
                if (Room(&fill, i)) {
                    low = v[i];
                    high = v[i + 1];
                }
            }
            at = i;
        }
        if (!Room(&fill, i))
            continue;
        const double f = coordinate - i, h = d[j].value, value = fill.squares ? h * h : h;
        low += value * (1 - f);
        high += value * f;
    }
    if (Room(&fill, at)) {
        v[at] = low;
        v[at + 1] = high;
    }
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

// Pairs interleaved on one line.
constexpr int kPairsTogether = 4;

void AddLine(const std::vector<LanePair>& pairs, const Difference* d, size_t n, int32_t y)
{
    size_t p = 0;
    for (; p + kPairsTogether <= pairs.size(); p += kPairsTogether)
        AddLine<kPairsTogether>(&pairs[p], d, n, y);
    for (; p < pairs.size(); ++p)
        AddLine<1>(&pairs[p], d, n, y);
}

// Fills the profiles of `count` skews from the image's differences, those
// of a direction no profile takes may be missing.
void FillSkewProfiles(SkewProfiles* profiles, const int32_t* skews, int32_t count, const GreyView& image,
                      const ImageDifferences* columns, const ImageDifferences* rows)
{
    const std::vector<ProfileFill> fills = ProfileFills(profiles, skews, std::max(count, 0), image);
    std::vector<LanePair> rowPairs;
    PairRowFills(fills, &rowPairs);
    for (int32_t y = 1; y + 1 < image.height; ++y) {
        for (const ProfileFill& fill : fills)
            if (fill.columns)
                AddLine(fill, columns->Line(y), columns->Count(y), y);
        if (!rowPairs.empty())
            AddLine(rowPairs, rows->Line(y), rows->Count(y), y);
    }
}

// The differences of one direction when some profile takes them.
std::optional<ImageDifferences> DifferencesFor(const GreyView& image, bool columns, bool taken, bool withZeros)
{
    return taken ? std::optional<ImageDifferences>(std::in_place, image, columns, withZeros) : std::nullopt;
}

const ImageDifferences* Get(const std::optional<ImageDifferences>& d) { return d ? &*d : nullptr; }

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

void FillSkewProfiles(SkewProfiles* p, const GreyView& image, int32_t skew)
{
    FillSkewProfiles(p, &skew, 1, image);
}

void FillSkewProfiles(SkewProfiles* profiles, const int32_t* skews, int32_t count, const GreyView& image)
{
    bool columns = false, rows = false, columnSums = false, rowSums = false;
    for (int32_t k = 0; k < count; ++k) {
        const SkewProfiles& p = profiles[k];
        columns = columns || !p.columnSums.empty() || !p.columnSquares.empty();
        rows = rows || !p.rowSums.empty() || !p.rowSquares.empty();
        columnSums = columnSums || !p.columnSums.empty();
        rowSums = rowSums || !p.rowSums.empty();
    }
    const auto across = DifferencesFor(image, true, columns, columnSums);
    const auto down = DifferencesFor(image, false, rows, rowSums);
    FillSkewProfiles(profiles, skews, count, image, Get(across), Get(down));
}

bool RefineSkew(int32_t* skew, const GreyView& image, int measures, int32_t range)
{
    if (image.bitsPerPixel != 8 || !image.pixels)
        return false;
    Pdf417NodeLog("OldSkew: %d", *skew);
    const bool columns = measures & (kMeasureColumnEnergy | kMeasureColumnContrast);
    const bool rows = measures & (kMeasureRowEnergy | kMeasureRowContrast);
    const size_t w = columns ? size_t(image.width) : 0, h = rows ? size_t(image.height) : 0;
    // The differences are the same for every pass.
    const auto across = DifferencesFor(image, true, w > 0, (measures & kMeasureColumnContrast) && w > 0);
    const auto down = DifferencesFor(image, false, h > 0, (measures & kMeasureRowContrast) && h > 0);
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
        FillSkewProfiles(batch.data(), skews.data(), count, image, Get(across), Get(down));
        for (int32_t k = 0; k < count; ++k) {
            const int32_t t = first + k;
            const double m = Measure(batch[size_t(k)], image, measures);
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

} // namespace

bool SampleModules(ModuleMap* greys, const GreyView& image, const int32_t* modules, int32_t moduleCount,
                   const int32_t* rows, int32_t rowCount, int32_t skew)
{
    const int32_t columns = moduleCount - 1, mapRows = rowCount - 1;
    if (columns < 1 || mapRows < 1 || columns > int32_t(sizeof greys->cells[0]) ||
        mapRows > int32_t(sizeof greys->cells / sizeof greys->cells[0]))
        return false;
    std::vector<int64_t> sums(size_t(columns) * size_t(mapRows), 0), counts(sums.size(), 0);
    const CentralCells columnCells(modules, moduleCount), rowCells(rows, rowCount);
    const double r = std::sqrt(double(skew) * skew + 1048576.0);
    // A row's turned coordinates first, in loops the compiler can run on
    // vectors (the divisions above all), then the cells they fall in.
    std::vector<double> along(size_t(std::max(image.width, 0))), across(along.size());
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            along[size_t(x)] = (1024.0 * x + double(skew) * y) / r;
            across[size_t(x)] = (1024.0 * y - double(skew) * x) / r;
        }
        // Neighbouring pixels mostly share a cell: its sum and count are
        // kept here until the cell changes.
        size_t cell = 0;
        int64_t sum = 0, count = 0;
        for (int32_t x = 0; x < image.width; ++x) {
            const int32_t i = columnCells.At(RoundCoordinate(along[size_t(x)]));
            if (i < 0)
                continue;
            const int32_t j = rowCells.At(RoundCoordinate(across[size_t(x)]));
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
