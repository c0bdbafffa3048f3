// Four levels of darkness for the modules of a PDF417 grid, and the trim.

#include "pdf417/pdf417_debug.h"
#include "pdf417/pdf417_module_levels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kLevels = 256;
// Measured as last level minus first with both ends inside, so this window takes in 21 histogram
// entries.
constexpr int32_t kNarrowest = 20;

struct Window {
    int32_t start = -1, width = 0, population = 0;
};

Window GreyWindow(const std::vector<int32_t>& histogram, int32_t allowance)
{
    Window w;
    FindGreyWindow(histogram.data(), kLevels, allowance, &w.start, &w.width, &w.population);
    return w;
}

// With start 100 and width 20, greys below 100 give 0, 100 to 110 give 1, 111 to 120 give 2 and
// lighter ones 3.
uint8_t Level(int grey, const Window& w)
{
    if (grey < w.start)
        return 0;
    if (grey <= w.start + w.width / 2)
        return 1;
    return grey <= w.start + w.width ? 2 : 3;
}

// Levels for columns first .. last - 1 from their own window; false without one.
bool QuantiseColumns(ModuleMap* levels, const ModuleMap* greys, int32_t first, int32_t last, int32_t allowance,
                     Window* used)
{
    std::vector<int32_t> histogram(kLevels, 0);
    for (int32_t r = 0; r < greys->rows; ++r)
        for (int32_t c = first; c < last; ++c)
            ++histogram[greys->cells[r][c]];
    *used = GreyWindow(histogram, allowance);
    // Without a window the levels of these columns are left as they were.
    if (used->start < 0)
        return false;
    for (int32_t r = 0; r < greys->rows; ++r)
        for (int32_t c = first; c < last; ++c)
            levels->cells[r][c] = Level(greys->cells[r][c], *used);
    return true;
}

} // namespace

// Looks for the emptiest gap between dark and light greys by sliding a window from s to e over the
// histogram: it grows on the right while its population stays within the allowance, and otherwise
// shrinks or moves on. Every step advances s or e, so the search ends.
int FindGreyWindow(const int32_t* histogram, int32_t bins, int32_t allowance, int32_t* start, int32_t* width,
                   int32_t* population)
{
    *start = -1;
    *width = 0;
    *population = 0;
    int64_t total = 0;
    for (int32_t g = 0; g < bins; ++g)
        total += histogram[g];
    // lower becomes the level at which more than a fifth of the cells have been counted from the
    // dark end, upper the same from the light end. An empty histogram leaves lower above upper,
    // and no window is found.
    int32_t lower = 0, upper = bins - 1;
    for (int64_t run = 0; lower < bins; ++lower)
        if ((run += histogram[lower]) > 0.2 * double(total))
            break;
    for (int64_t run = 0; upper >= 0; --upper)
        if ((run += histogram[upper]) > 0.2 * double(total))
            break;
    bool seenNarrow = false;
    for (int32_t s = lower, e = lower + kNarrowest; e <= upper;) {
        int32_t inside = 0;
        for (int32_t g = s; g <= e; ++g)
            inside += histogram[g];
        const int32_t w = e - s;
        const bool within = inside <= allowance;
        // The first window of the least width is taken even when it is too full, so quantiles at
        // least 20 levels apart do yield a result; any later window within the allowance replaces
        // it.
        const bool firstNarrow = w == kNarrowest && !seenNarrow;
        seenNarrow = seenNarrow || w == kNarrowest;
        // A wider window wins, and among equally wide ones the emptier.
        const bool better = *start < 0 || w > *width || (w == *width && inside < *population);
        if ((within || firstNarrow) && better) {
            *start = s;
            *width = w;
            *population = inside;
        }
        if (within)
            ++e; // gain a level on the right
        else if (w > kNarrowest)
            ++s; // lose one on the left
        else {
            ++s;
            ++e;
        }
    }
    return *start;
}

// Tries one window for the whole map with an allowance of ten uncertain cells per row. If that is
// no wider than the minimum, the levels are written again block by block, which follows a
// brightness that changes across the symbol.
bool QuantiseModules(ModuleMap* levels, const ModuleMap* greys, bool* lowContrast)
{
    *lowContrast = false;
    const int32_t rows = greys->rows, columns = greys->columns;
    if (rows < 1 || columns < 1)
        return false;
    Window whole;
    if (!QuantiseColumns(levels, greys, 0, columns, rows * 10, &whole))
        return false;
    Pdf417NodeLog("%d uncertain barpixels before refinement (%d..%d).", whole.population, whole.start,
                  whole.start + whole.width);
    if (whole.width >= 21)
        return true;
    Pdf417NodeLog("Low contrast!");
    *lowContrast = true;
    // 103 columns leave 3 over at width 20 but 19 at width 21, so 21 is used. An exact division is
    // passed over too: 100 columns also get width 21, with 16 in the last block. Maps of 20
    // columns or fewer form one block.
    int32_t width = kNarrowest;
    // No block narrower than 10 columns at the end.
    while (width < columns && columns % width < 10)
        ++width;
    for (int32_t first = 0, block = 0; first < columns; first += width, ++block) {
        Window w;
        if (!QuantiseColumns(levels, greys, first, std::min(first + width, columns),
                             (rows * 10 + width / 2) / width, &w))
            return false;
        Pdf417NodeLog("Column %d: %d uncertain barpixels before refinement (%d..%d).", block, w.population, w.start,
                      w.start + w.width);
    }
    return true;
}

// Rows are bounded first because the column test counts dark cells only between top and bottom. On
// failure both maps stay uncut.
bool TrimModuleMap(ModuleMap* levels, ModuleMap* greys)
{
    const int32_t rows = levels->rows, columns = levels->columns;
    // Both dark and light cells must exceed a tenth of the columns, which passes over plain
    // margins and solid bands.
    auto mixed = [&](int32_t r) {
        int32_t dark = 0;
        for (int32_t c = 0; c < columns; ++c)
            dark += levels->cells[r][c] <= 1;
        return dark > columns / 10 && columns - dark > columns / 10;
    };
    int32_t top = 0, bottom = rows - 1;
    while (top < rows && !mixed(top))
        ++top;
    while (bottom >= top && !mixed(bottom))
        --bottom;
    if (top > bottom)
        return false;
    // The bars of the start and stop patterns run the full height of a symbol, so they are dark in
    // most rows and mark its sides.
    auto darkColumn = [&](int32_t c) {
        int32_t dark = 0;
        for (int32_t r = top; r <= bottom; ++r)
            dark += levels->cells[r][c] <= 1;
        return dark > rows / 2;
    };
    int32_t left = 0, right = columns - 1;
    while (left < columns && !darkColumn(left))
        ++left;
    while (right >= left && !darkColumn(right))
        --right;
    if (left > right)
        return false;
    // Both maps get the same cut, so their cells still correspond. Rows move upwards in ascending
    // order, so none is overwritten before it is read; memmove is needed because with top 0 a row
    // is shifted within itself.
    for (ModuleMap* map : {levels, greys}) {
        for (int32_t r = top; r <= bottom; ++r)
            std::memmove(map->cells[r - top], map->cells[r] + left, size_t(right - left + 1));
        map->rows = bottom - top + 1;
        map->columns = right - left + 1;
    }
    return true;
}
