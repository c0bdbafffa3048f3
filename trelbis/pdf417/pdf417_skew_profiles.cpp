// Profiles along turned columns and rows, and the skew search over them.

#include "pdf417_debug.h"
#include "pdf417_grid_profile.h"
#include "pdf417_records.h"
#include "pdf417_skew_profiles.h"

#include <time_limit.h>

#include <algorithm>
#include <cmath>

namespace {

// Skews filled in one pass over the image by RefineSkew; the time limit is
// looked at between passes.
constexpr int32_t kSkewsPerPass = 8;

// Adds value with weight 1 - f to index i and f to index i + 1 when the
// room is there (0 < i < limit - 2); a profile left empty is null.
void Share(double* v, double coordinate, int32_t limit, double value)
{
    const int32_t i = int32_t(coordinate);
    if (!v || !(i > 0 && i < limit - 2))
        return;
    const double f = coordinate - i;
    v[i] += value * (1 - f);
    v[i + 1] += value * f;
}

double* Filled(std::vector<double>& v) { return v.empty() ? nullptr : v.data(); }

// One skew's profiles being filled. Each profile entry takes its shares in
// pixel order whatever the number of skews filled together, so it sums to
// the same value; several skews in one pass only keep the adder busy while
// one skew's entry waits for its previous share.
struct Turn {
    double *columnSums = nullptr, *columnSquares = nullptr, *rowSums = nullptr, *rowSquares = nullptr;
    bool columns = false, rows = false;
    double skew = 0, r = 1, columnStep = 0, rowStep = 0, columnStart = 0, rowStart = 0;

    Turn() = default;
    Turn(SkewProfiles* p, int32_t s)
        : columnSums(Filled(p->columnSums)), columnSquares(Filled(p->columnSquares)), rowSums(Filled(p->rowSums)),
          rowSquares(Filled(p->rowSquares)), columns(columnSums || columnSquares), rows(rowSums || rowSquares),
          skew(s), r(std::sqrt(skew * skew + 1048576.0)),
          // Along a memory row the turned coordinates move by a fixed step.
          columnStep(1024.0 / r), rowStep(-skew / r)
    {
    }

    void StartRow(int32_t y)
    {
        columnStart = skew * y / r;
        rowStart = 1024.0 * y / r;
    }

    void AddColumn(int32_t width, int32_t x, double h) const
    {
        if (!columns)
            return;
        const double column = columnStart + columnStep * x;
        Share(columnSums, column, width, h);
        Share(columnSquares, column, width, h * h);
    }

    void AddRow(int32_t height, int32_t x, double v) const
    {
        if (!rows)
            return;
        const double row = rowStart + rowStep * x;
        Share(rowSums, row, height, v);
        Share(rowSquares, row, height, v * v);
    }
};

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
    std::vector<Turn> turns(size_t(std::max(count, 0)));
    bool anyColumns = false, anyRows = false, columnSums = false, rowSums = false;
    for (int32_t k = 0; k < count; ++k) {
        const Turn& t = turns[size_t(k)] = Turn(&profiles[k], skews[k]);
        anyColumns = anyColumns || t.columns;
        anyRows = anyRows || t.rows;
        columnSums = columnSums || t.columnSums;
        rowSums = rowSums || t.rowSums;
    }
    for (int32_t y = 1; y + 1 < image.height; ++y) {
        const uint8_t* line = image.pixels + size_t(y) * size_t(image.stride);
        const uint8_t* above = line - image.stride;
        for (Turn& turn : turns)
            turn.StartRow(y);
        for (int32_t x = 1; x + 1 < image.width; ++x) {
            const double h = double(line[x]) - line[x - 1], v = double(line[x]) - above[x];
            // A zero difference adds nothing to a profile of squares, which
            // holds no negative zero to turn: skipping it leaves it the same.
            if (anyColumns && (columnSums || h != 0))
                for (const Turn& turn : turns)
                    turn.AddColumn(image.width, x, h);
            if (anyRows && (rowSums || v != 0))
                for (const Turn& turn : turns)
                    turn.AddRow(image.height, x, v);
        }
    }
}

bool RefineSkew(int32_t* skew, const GreyView& image, int measures, int32_t range)
{
    if (image.bitsPerPixel != 8 || !image.pixels)
        return false;
    Pdf417NodeLog("OldSkew: %d", *skew);
    const bool columns = measures & (kMeasureColumnEnergy | kMeasureColumnContrast);
    const bool rows = measures & (kMeasureRowEnergy | kMeasureRowContrast);
    const size_t w = columns ? size_t(image.width) : 0, h = rows ? size_t(image.height) : 0;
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
        FillSkewProfiles(batch.data(), skews.data(), count, image);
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

    int32_t At(double coordinate) const
    {
        const double c = coordinate - first;
        return c >= 0 && c < double(cells.size()) ? cells[size_t(c)] : -1;
    }
};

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
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const int32_t i = columnCells.At(std::round((1024.0 * x + double(skew) * y) / r));
            if (i < 0)
                continue;
            const int32_t j = rowCells.At(std::round((1024.0 * y - double(skew) * x) / r));
            if (j < 0)
                continue;
            const size_t cell = size_t(mapRows - 1 - j) * size_t(columns) + size_t(i);
            sums[cell] += image.At(x, y);
            ++counts[cell];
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
