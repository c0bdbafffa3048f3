// Reading a located PDF417 symbol's module grid from the page image: the
// codeword period from the bars' left edges, module lines between codeword
// lines, row lines from the vertical gradient, then the modules sampled,
// put into four levels and trimmed to the symbol.

#include "pdf417/pdf417_debug.h"
#include "pdf417/pdf417_grid.h"
#include "pdf417/pdf417_grid_profile.h"
#include "pdf417/pdf417_module_levels.h"
#include "pdf417/pdf417_skew_profiles.h"

#include <recognition/time_limit.h>
#include <support/bar_error_report.h>

#include <baslo/baslo.h>
#include <ostrel/ostrel.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kSkewRange = 15;
constexpr int kFitRounds = 10;
constexpr uint32_t kCodewordLineColour = 16711680, kLineColour = 8388608;

struct ScaleLimits {
    int32_t smallestModule, largestModule, smallestRow, largestRow;
};

ScaleLimits Limits(const DibInfo* image)
{
    auto scaled = [](int32_t pelsPerMeter, double at300) { return int32_t(std::lround(pelsPerMeter * at300 / 11811)); };
    return {scaled(image->XPelsPerMeter(), 1.5), scaled(image->XPelsPerMeter(), 7),
            scaled(image->YPelsPerMeter(), 4), scaled(image->YPelsPerMeter(), 13)};
}

struct GreyZone {
    DibInfo* dib = nullptr;
    std::vector<uint8_t> pixels; // a top-down cut-out turned over, bottom row first
    GreyView view;
    ~GreyZone() { DibFree(dib); }
};

// The grid works on rows from the image's bottom up, the order the skew of
// the area record is given in; a top-down cut-out is turned over here.
void BottomUpView(GreyZone* zone)
{
    DibInfo* dib = zone->dib;
    const int32_t width = dib->Width(), height = dib->Height(), stride = dib->BytesPerLine();
    if (!dib->TopDown()) {
        zone->view = GreyView{dib->Bits(), width, height, stride, dib->BitsPerPixel()};
        return;
    }
    zone->pixels.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = dib->Bits() + size_t(height - 1 - y) * size_t(stride);
        std::copy(in, in + width, zone->pixels.begin() + ptrdiff_t(size_t(y) * size_t(width)));
    }
    zone->view = GreyView{zone->pixels.data(), width, height, width, dib->BitsPerPixel()};
}

// The codeword period lies between 17 of the image's smallest and largest
// modules; where the locator measured the module (its bounds are in
// hundredths of a pixel), between 17 of those bounds within the same limits.
// Turned, a symbol's codeword lines stand out less over its bar edges, and
// the wide range lets a run of module multiples outweigh the true period.
std::pair<int32_t, int32_t> CodewordPeriodRange(const tagPdf417Area* area, const ScaleLimits& limits)
{
    const int32_t smallest = 17 * limits.smallestModule, largest = 17 * limits.largestModule;
    if (area->lowModule <= 0 || area->highModule < area->lowModule)
        return {smallest, largest};
    const int32_t low = std::max(smallest, int32_t(std::floor(17.0 * area->lowModule / 100)));
    const int32_t high = std::min(largest, int32_t(std::ceil(17.0 * area->highModule / 100)));
    return low <= high ? std::pair{low, high} : std::pair{smallest, largest};
}

// High at the left edges of bars, which line up across all rows at every
// codeword start.
std::vector<double> ColumnProfile(const SkewProfiles& p, int32_t height)
{
    std::vector<double> profile(p.columnSums.size());
    for (size_t c = 0; c < profile.size(); ++c) {
        const double g = p.columnSums[c] / height;
        const double d = std::sqrt(std::max(p.columnSquares[c] / height - g * g, 0.0));
        profile[c] = -g / (d + 1);
    }
    return profile;
}

// The mean distance between the lines of a grid of at least two.
double GridPeriod(const std::vector<int32_t>& lines)
{
    return double(lines.back() - lines.front()) / double(lines.size() - 1);
}

// Fits a grid to the profile until its period stops changing (at most ten
// rounds). False when a fit fails.
bool FitUntilSteady(std::vector<int32_t>* positions, const std::vector<double>& profile, double period,
                    bool wholePixels, const char* logLine)
{
    const int32_t length = int32_t(profile.size());
    for (int round = 0; round < kFitRounds; ++round) {
        const double used = wholePixels ? std::round(period) : period;
        if (FitGrid(positions, profile.data(), length, used, 1) < 0 || positions->size() < 2)
            return false;
        const double corrected = GridPeriod(*positions);
        Pdf417NodeLog(logLine, corrected);
        if (corrected == period)
            break;
        period = corrected;
    }
    return true;
}

// Seventeen module lines in each codeword, the last codeword line, and one
// module past it when the image still holds it.
std::vector<int32_t> ModuleLines(const std::vector<int32_t>& codewords, double period, int32_t width)
{
    std::vector<int32_t> modules;
    modules.reserve(codewords.size() * 17 + 2);
    for (size_t i = 0; i + 1 < codewords.size(); ++i) {
        const int32_t a = codewords[i], b = codewords[i + 1];
        for (int32_t k = 0; k < 17; ++k)
            modules.push_back((a * (17 - k) + b * k + 8) / 17);
    }
    const int32_t last = codewords.back();
    modules.push_back(last);
    const int32_t beyond = last + int32_t(std::lround(period / 17));
    if (beyond < width)
        modules.push_back(beyond);
    return modules;
}

void LogLevelMap(const ModuleMap& levels)
{
    if (Pdf417DebugSkip())
        return;
    Pdf417Debug& d = Pdf417DebugState();
    if (d.services->wait)
        d.services->wait(&d.node);
    for (int32_t r = 0; r < levels.rows; ++r) {
        std::string line;
        for (int32_t c = 0; c < levels.columns; ++c)
            line += char('0' + levels.cells[r][c] % 10);
        Pdf417NodeLog("%s", line.c_str());
    }
    if (d.services->wait)
        d.services->wait(&d.node);
}

void ClearMap(ModuleMap* map)
{
    map->rows = 0;
    map->columns = 0;
}

// Samples, quantises and trims the maps for the grid's lines.
int FillMaps(const GreyView& view, const std::vector<int32_t>& modules, const std::vector<int32_t>& rows,
             int32_t skew, Pdf417SymbolRecord* symbol)
{
    ModuleMap* levels = &symbol->levels;
    ModuleMap* greys = &symbol->greys;
    const int32_t columns = int32_t(modules.size()) - 1, gridRows = int32_t(rows.size()) - 1;
    ClearMap(levels);
    ClearMap(greys);
    constexpr int32_t kMapRows = int32_t(sizeof levels->cells / sizeof levels->cells[0]);
    constexpr int32_t kMapColumns = int32_t(sizeof levels->cells[0]);
    if (columns > kMapColumns || gridRows > kMapRows) {
        BarReportCode("pdf417", __LINE__, -1);
        return 0;
    }
    levels->rows = greys->rows = gridRows;
    levels->columns = greys->columns = columns;
    if (!SampleModules(greys, view, modules.data(), int32_t(modules.size()), rows.data(), int32_t(rows.size()), skew))
        return kGridNotSampled;
    bool lowContrast = false;
    if (!QuantiseModules(levels, greys, &lowContrast))
        return kGridNotQuantised;
    if (!TrimModuleMap(levels, greys))
        return kGridNotTrimmed;
    symbol->rowsFound = levels->rows;
    LogLevelMap(*levels);
    return 0;
}

} // namespace

int ReadModuleGrid(const tagPdf417Area* area, Pdf417SymbolRecord* symbol)
{
    symbol->compact = area->compact;
    tagRect16 zone = area->symbol;
    GreyZone cut;
    cut.dib = CropZoneToGrey(area->grey, &zone);
    if (!cut.dib)
        return kGridNoZone;
    BottomUpView(&cut);
    const GreyView& view = cut.view;
    const ScaleLimits limits = Limits(cut.dib);

    int32_t skew = area->skew;
    SkewProfiles p;
    {
        // The search's differences, 16 bytes a pixel, go once the profiles
        // at its skew are filled.
        SkewSearch search(view);
        if (!search.Refine(&skew, kMeasureRowEnergy, kSkewRange))
            return kGridNotGrey;
        if (BarTimeLimitReached())
            return kGridOutOfTime;
        p.columnSums.assign(size_t(view.width), 0.0);
        p.columnSquares.assign(size_t(view.width), 0.0);
        p.rowSquares.assign(size_t(view.height), 0.0);
        search.Fill(&p, &skew, 1);
    }

    const std::vector<double> columnProfile = ColumnProfile(p, view.height);
    double period = 0;
    const auto [shortest, longest] = CodewordPeriodRange(area, limits);
    if (!EstimatePeriod(&period, columnProfile.data(), view.width, shortest, longest))
        return kGridNoCodewordPeriod;
    std::vector<int32_t> codewords;
    if (!FitUntilSteady(&codewords, columnProfile, period, false, "Corrected codewords period: %f"))
        return kGridCodewordsNotFitted;
    period = GridPeriod(codewords);
    std::vector<int32_t> modules = ModuleLines(codewords, period, view.width);
    if (!RefineModuleGrid(modules.data(), int32_t(modules.size()), p.columnSquares.data(), view.width, 0))
        return kGridDamagedModules;

    double rowPeriod = 0;
    if (!EstimatePeriod(&rowPeriod, p.rowSquares.data(), view.height, limits.smallestRow, limits.largestRow))
        return kGridNoRowPeriod;
    std::vector<int32_t> rows;
    if (!FitUntilSteady(&rows, p.rowSquares, rowPeriod, true, "Corrected Y period: %f"))
        return kGridRowsNotFitted;
    if (BarTimeLimitReached())
        return kGridOutOfTime;
    if (!RefineRowGrid(rows.data(), int32_t(rows.size()), p.rowSquares.data(), view.height, 1))
        return kGridDamagedRows;

    DrawGrid(modules.data(), int32_t(modules.size()), rows.data(), int32_t(rows.size()), skew, zone.left, zone.top,
             view.height);
    return FillMaps(view, modules, rows, skew, symbol);
}

bool DrawGrid(const int32_t* modules, int32_t moduleCount, const int32_t* rows, int32_t rowCount, int32_t skew,
              int32_t left, int32_t top, int32_t height)
{
    if (Pdf417DebugSkip() || moduleCount < 1 || rowCount < 1)
        return false;
    Pdf417Debug& d = Pdf417DebugState();
    if (!d.services->drawLine)
        return false;
    // Grid coordinates are turned by the skew; the view's rows run from
    // the zone's bottom up.
    const double r = std::sqrt(double(skew) * skew + 1048576.0);
    auto toPage = [&](double u, double v) {
        const double x = (1024.0 * u - skew * v) / r, y = (1024.0 * v + skew * u) / r;
        return tagPoint16{int16_t(std::lround(left + x)), int16_t(std::lround(top + height - 1 - y))};
    };
    const double first = rows[0], last = rows[rowCount - 1];
    for (int32_t i = 0; i < moduleCount; ++i) {
        const tagPoint16 a = toPage(modules[i], first), b = toPage(modules[i], last);
        const bool codeword = i % 17 == 0;
        d.services->drawLine(&a, &b, 0, codeword ? kCodewordLineColour : kLineColour, codeword ? 2 : 1, &d.node);
    }
    for (int32_t j = 0; j < rowCount; ++j) {
        const tagPoint16 a = toPage(modules[0], rows[j]), b = toPage(modules[moduleCount - 1], rows[j]);
        d.services->drawLine(&a, &b, 0, kLineColour, 1, &d.node);
    }
    if (d.services->endLines)
        d.services->endLines(&d.node);
    return true;
}
