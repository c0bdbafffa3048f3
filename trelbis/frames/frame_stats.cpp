/*
 * Computes integer statistics over arrays and loads a page's parameters from its side file. The
 * statistics functions keep no state between calls. ReadPageParams sets the type, the resolution
 * and the resolution factor together, and only after a whole read, so the getters return 3 and 300
 * until a first read succeeds.
 */
#include "frames/frame_stats.h"

#include "recognition/recog_state.h"

#include <common/regular_file.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

int gPageType = 3;
int gPageResolution = 300;

} // namespace

int MedianMeanDev(int32_t* values, int32_t last, int32_t* mean, int32_t* deviation, int32_t* median, int32_t trim)
{
    int32_t* first = values;
    if (*median != 0) {
        std::sort(values, values + last + 1);
        if (trim > 0) {
            // With last 10 and trim 5, k is 2: values[2 .. 8] remain and last becomes 6. A trim of
            // 1 with last above 0 would leave a negative last, so nothing is dropped.
            const int32_t k = last / trim;
            if (last - 2 * k >= 0) {
                first = values + k;
                last -= 2 * k;
            }
        }
        *median = first[last / 2];
    }
    const int64_t count = int64_t(last) + 1;
    int64_t sum = 0;
    for (int32_t i = 0; i <= last; ++i)
        sum += first[i];
    *mean = static_cast<int32_t>(sum / count);
    if (*deviation != 0) {
        // Deviations are taken from the mean already truncated to an integer, not from the exact
        // one.
        double squares = 0;
        for (int32_t i = 0; i <= last; ++i)
            squares += double(first[i] - *mean) * double(first[i] - *mean);
        *deviation = static_cast<int32_t>(std::sqrt(squares / double(count)));
    }
    return 0;
}

int MedianMeanDevCount(int32_t* values, int32_t count, int32_t* mean, int32_t* deviation, int32_t* median,
                       int32_t trim)
{
    if (count < 1)
        return -1;
    return MedianMeanDev(values, count - 1, mean, deviation, median, trim);
}

int statis2(const int32_t* values, int32_t last, int32_t* median, int32_t* mode, int variant, int32_t* modeCount)
{
    if (variant != 1 && variant != 2)
        return -1;
    // Needs at least one value, since both iterators are dereferenced.
    const auto [low, high] = std::minmax_element(values, values + last + 1);
    const int32_t s = *low, span = *high - *low;
    std::vector<int32_t> cells;
    try {
        // Variant 2 needs one cell more, for the second count of the largest value.
        cells.assign(size_t(span) + size_t(variant), 0);
    } catch (const std::bad_alloc&) {
        return -3;
    }
    for (int32_t i = 0; i <= last; ++i) {
        ++cells[size_t(values[i] - s)];
        if (variant == 2)
            ++cells[size_t(values[i] - s) + 1];
    }
    // The extra cell is left out, so the mode stays within the values' range; the lowest of equal
    // cells wins. For 4 and 5 in variant 2 the cells are 1, 2, 1: mode 5, count 2.
    const auto top = std::max_element(cells.begin(), cells.begin() + span + 1);
    if (mode)
        *mode = s + int32_t(top - cells.begin());
    if (modeCount)
        *modeCount = *top;
    if (median) {
        *median = -32000;
        int64_t sum = 0;
        for (int32_t i = 0; i <= span; ++i) {
            sum += cells[size_t(i)];
            if (sum >= (int64_t(last) + 1) / 2) {
                *median = s + i;
                break;
            }
        }
    }
    return 0;
}

int ReadPageParams(const char* imagePath)
{
    if (!imagePath)
        return 0;
    std::string path = imagePath;
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: "a.b/page" becomes "a.b/page.pr1".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    path += ".pr1";
    unsigned char bytes[16];
    std::unique_ptr<FILE, int (*)(FILE*)> file(common::openRegularFileForReading(path.c_str()), std::fclose);
    // A short side file is as good as none.
    if (!file || std::fread(bytes, 1, sizeof bytes, file.get()) != sizeof bytes)
        return 0;
    int resolution = 300;
    const int a = bytes[4], b = bytes[5];
    // The resolution comes from a alone; b only vets it. 60 and 30 give 600, while 90 and 30 have
    // a ratio of exactly 3 and stay at 300.
    if (a != 0 && b != 0 && a > 9 && b > 9) {
        const double ratio = double(a) / b;
        if (ratio > 0.3 && ratio < 3)
            resolution = a * 10;
    }
    gPageResolution = resolution;
    gPageType = bytes[3] == 'T' || bytes[3] == 't' ? 2 : 3;
    BarSetResolutionFactor(static_cast<float>((resolution + 0.05) / 300));
    return gPageType == 2 ? 1 : 0;
}

int BarPageType() { return gPageType; }
int BarPageResolution() { return gPageResolution; }
