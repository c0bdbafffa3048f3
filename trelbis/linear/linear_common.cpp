/*
 * Separates measured widths into narrow and wide and turns them into characters for the readers.
 * The character counts have to be set first, since the period kept here decides which entries the
 * threshold search leaves out. WidePattern then makes bits of the widths by that threshold, and
 * LookupSymbol finds their character. The two counts are shared by all callers, so whoever set
 * them last governs the next search.
 */
#include "linear/linear_common.h"

#include "support/bar_error_report.h"

#include <trelbis/recog.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace {

int32_t gBarsPerCharacter = 0;
int32_t gElementsPerCharacter = 1;

} // namespace

void StripStartStop(char* text)
{
    const size_t length = std::strlen(text);
    if (length < 3)
        return;
    std::memmove(text, text + 1, length - 2);
    text[length - 2] = 0;
}

void SetLinearCharacterCounts(int32_t bars, int32_t elements)
{
    gBarsPerCharacter = bars;
    gElementsPerCharacter = elements;
}

int32_t LinearBarsPerCharacter() { return gBarsPerCharacter; }
int32_t LinearElementsPerCharacter() { return gElementsPerCharacter; }

bool NarrowWideThreshold(const int32_t* widths, int32_t count, int32_t* threshold)
{
    const int32_t period = gElementsPerCharacter;
    // Period 10 leaves out indexes 9, 19 and so on. A period of 0 or less keeps all entries, while
    // the initial 1 leaves out all of them, so no threshold is found.
    auto counted = [period](int32_t i) { return period <= 0 || (i + 1) % period != 0; };
    int32_t smallest = INT32_MAX, largest = INT32_MIN;
    for (int32_t i = 0; i < count; ++i)
        if (counted(i)) {
            smallest = std::min(smallest, widths[i]);
            largest = std::max(largest, widths[i]);
        }
    if (smallest > largest || int64_t(largest) - smallest < 4)
        return false;
    std::vector<int32_t> histogram;
    try {
        histogram.assign(size_t(int64_t(largest) - smallest + 1), 0);
    } catch (const std::bad_alloc&) {
        BarSetErrorCode(BAR_ERR_MEMORY);
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
        if (counted(i))
            ++histogram[size_t(widths[i] - smallest)];
    // The longest run of empty cells that a filled cell closes.
    int32_t bestStart = -1, bestLength = 0;
    const auto cells = int32_t(histogram.size());
    // Cell 0 stands for the smallest width and is filled. Widths 3, 3, 4, 9, 10 fill cells 0, 1, 6
    // and 7; the empty run from 2 to 5 gives 3 + (2 + 2 + 4 - 1) / 2 = 6, so 9 and 10 count as
    // wide.
    for (int32_t i = 2; i < cells;) {
        if (histogram[size_t(i)] != 0) {
            ++i;
            continue;
        }
        const int32_t start = i;
        while (i < cells && histogram[size_t(i)] == 0)
            ++i;
        // The strict comparison keeps the first of equally long runs, the one nearer the narrow
        // widths.
        if (i < cells && i - start > bestLength) {
            bestStart = start;
            bestLength = i - start;
        }
    }
    if (bestStart < 0)
        return false;
    *threshold = smallest + (bestStart + bestStart + bestLength - 1) / 2;
    return true;
}

int32_t WidePattern(const int32_t* widths, int32_t first, int32_t count, int32_t step, int32_t threshold)
{
    int32_t bits = 0;
    for (int32_t k = 0; k < count; ++k)
        bits = bits << 1 | (widths[first + k * step] > threshold ? 1 : 0);
    return bits;
}

char LookupSymbol(const LinearSymbol* table, int size, int32_t pattern)
{
    for (int i = 0; i < size; ++i)
        if (table[i].pattern == pattern)
            return table[i].character;
    return 0;
}

bool ReaderThreshold(const int32_t* widths, int32_t n, int32_t* threshold)
{
    return n > 0 && NarrowWideThreshold(widths, 2 * n - 1, threshold);
}

bool LinearText::Add(char c)
{
    // One byte stays reserved for the terminator.
    if (length_ + 1 >= kLinearTextSize)
        return false;
    buffer_[length_++] = c;
    buffer_[length_] = 0;
    return true;
}

bool LinearText::Add(const char* text)
{
    for (; *text; ++text)
        if (!Add(*text))
            return false;
    return true;
}
