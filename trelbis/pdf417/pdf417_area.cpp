// The search area of a located PDF417 symbol: the skew it is read with, its
// projections, and the trims that take it to the symbol's exact area.

#include "pdf417/pdf417_locate.h"

#include <support/bar_error_report.h>

#include <cstdlib>

int32_t Pdf417ReadingSkew(int32_t width, int32_t fieldSkew)
{
    // A skew that moves the far end by less than a pixel only costs a turn.
    if (double(width) * std::abs(double(fieldSkew)) / 1024 + 0.5 < 1)
        return 0;
    return int16_t(-fieldSkew);
}

bool ProjectByteMap(uint8_t* const* rows, int32_t width, int32_t height, int mode, int32_t* sums, int32_t capacity)
{
    const int32_t n = mode == 1 ? width : height;
    if (capacity < n || width < 0 || height < 0)
        return false;
    for (int32_t i = 0; i < n; ++i)
        sums[i] = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (rows[y][x])
                ++sums[mode == 1 ? x : y];
    return true;
}

namespace {

// The first of `span` sums, walking by step from `from`, that exceeds limit;
// its distance from `from`, or 0 when none does.
int FirstAbove(const int32_t* sums, int from, int step, int span, double limit)
{
    for (int k = 0; k < span; ++k)
        if (sums[from + k * step] > limit)
            return k;
    return 0;
}

// Of `span` sums walking by step from `from`: the distance of the first
// smallest one (a zero sum ends the search), or -1 when span is 0.
int LightestColumn(const int32_t* sums, int from, int step, int span)
{
    int best = -1;
    for (int k = 0; k < span; ++k) {
        const int32_t s = sums[from + k * step];
        if (best < 0 || s < sums[from + best * step])
            best = k;
        if (s == 0)
            break;
    }
    return best;
}

} // namespace

bool FindPdf417ExactArea(const int32_t* columnSums, const int32_t* rowSums, int32_t width, int32_t height,
                         tagRect16* trims)
{
    const int rowSpan = int(height * 0.2), columnSpan = int(width * 0.1);
    const double rowLimit = 0.2 * width, columnLimit = 0.2 * height;
    trims->top = int16_t(FirstAbove(rowSums, 0, 1, rowSpan, rowLimit));
    trims->bottom = int16_t(FirstAbove(rowSums, height - 1, -1, rowSpan, rowLimit));

    const int left = LightestColumn(columnSums, 0, 1, columnSpan);
    if (left < 0 || columnSums[left] >= columnLimit) {
        BarReportCode("pdf417", __LINE__, 10);
        return false;
    }
    trims->left = 0;
    for (int x = left; x < columnSpan; ++x)
        if (columnSums[x] >= columnLimit) {
            trims->left = int16_t(x);
            break;
        }
    const int right = LightestColumn(columnSums, width - 1, -1, columnSpan);
    if (right < 0 || columnSums[width - 1 - right] >= columnLimit) {
        BarReportCode("pdf417", __LINE__, 20);
        return false;
    }
    trims->right = int16_t(right);
    return true;
}
