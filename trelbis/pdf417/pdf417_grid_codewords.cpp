// Start and stop patterns among the module map's columns, and each row's
// codewords: a first look-up from the four levels, then a second from a
// grey threshold learnt from the codewords that were read.

#include "pdf417/pdf417_debug.h"
#include "pdf417/pdf417_grid_codewords.h"
#include "pdf417/pdf417_tables.h"

#include <support/bar_error_report.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kModule = "pdf417";
constexpr const char* kStart = "11111111010101000";
constexpr const char* kStop = "111111101000101001";

bool Refuse(int line, int code)
{
    BarReportCode(kModule, line, code);
    return false;
}

// "1" dark, "0" light, "?" unclear, by the column's mean weight; empty
// when a cell holds no level.
std::string ColumnString(const ModuleMap& levels)
{
    static constexpr int kWeight[4] = {0, 1, 4, 5};
    std::string s;
    for (int32_t c = 0; c < levels.columns; ++c) {
        int32_t sum = 0;
        for (int32_t r = 0; r < levels.rows; ++r) {
            const uint8_t level = levels.cells[r][c];
            if (level > 3)
                return {};
            sum += kWeight[level];
        }
        const int32_t mean = (sum + levels.rows / 2) / levels.rows;
        s += mean <= 1 ? '1' : mean >= 4 ? '0' : '?';
    }
    return s;
}

// Where the data begins, or npos.
size_t DataStart(const std::string& s)
{
    if (const size_t at = s.find(kStart); at != std::string::npos)
        return at + std::strlen(kStart);
    Pdf417NodeLog("No start! Trying to recover...");
    if (const size_t bar = s.find("111111"); bar != std::string::npos)
        if (const size_t gap = s.find("001", bar + 6); gap != std::string::npos)
            return gap + 2;
    Pdf417NodeLog("No luck...");
    return std::string::npos;
}

size_t DataStop(const std::string& s, size_t start)
{
    if (const size_t at = s.find(kStop, start); at != std::string::npos)
        return at;
    Pdf417NodeLog("No stop! Trying to recover...");
    if (const size_t at = s.find("111111", start); at != std::string::npos)
        return at;
    Pdf417NodeLog("No luck...");
    return std::string::npos;
}

void CutColumns(ModuleMap* map, int32_t start, int32_t width)
{
    for (int32_t r = 0; r < map->rows; ++r)
        std::memmove(map->cells[r], map->cells[r] + start, size_t(width));
    map->columns = width;
}

// Every codeword starts with a bar and ends with a space; the errors are
// the ones that had it the other way round for sure.
int32_t FixCodewordEdges(ModuleMap* levels)
{
    int32_t errors = 0, warnings = 0;
    for (int32_t r = 0; r < levels->rows; ++r)
        for (int32_t c = 0; c + 16 < levels->columns; c += 17) {
            uint8_t& first = levels->cells[r][c];
            uint8_t& last = levels->cells[r][c + 16];
            errors += (first == 3) + (last == 0);
            warnings += (last == 1) + (first == 2);
            first = 0;
            last = 3;
        }
    Pdf417NodeLog("Adjusting: %d errors, %d warnings.", errors, warnings);
    return errors;
}

int Pattern(const uint8_t* levels, int32_t codeword)
{
    int bits = 0;
    for (int k = 1; k <= 15; ++k)
        if (levels[codeword * 17 + k] < 2)
            bits |= 1 << (k - 1);
    return bits;
}

// The grey level between the darkest light and the lightest dark module of
// the codewords that were read, their edges included.
int LearnThreshold(const int16_t* codewords, int32_t count, const uint8_t* levels, const uint8_t* greys)
{
    int lightest = -1, darkest = 256; // of the dark modules, of the light ones
    for (int32_t w = 0; w < count; ++w) {
        const int32_t base = w * 17;
        lightest = std::max<int>(lightest, greys[base]);
        darkest = std::min<int>(darkest, greys[base + 16]);
        if (codewords[w] < 0)
            continue;
        for (int k = 1; k <= 15; ++k) {
            if (levels[base + k] < 2)
                lightest = std::max<int>(lightest, greys[base + k]);
            else
                darkest = std::min<int>(darkest, greys[base + k]);
        }
    }
    return (darkest + lightest) / 2;
}

// The first pattern one module away (places 1 to 15, sure modules kept)
// that is a codeword, or -1.
int FlipOneModule(int pattern, const uint8_t* levels, int cluster)
{
    for (int k = 1; k <= 15; ++k) {
        if (levels[k] == 0 || levels[k] == 3)
            continue;
        const int codeword = PatternToCodeword(pattern ^ (1 << (k - 1)), cluster);
        if (codeword >= 0)
            return codeword;
    }
    return -1;
}

// The second look at a row with unread codewords: every inner module set
// by the learnt threshold, its dark modules added to the first look's
// patterns, then single-module repairs.
bool SecondPass(int16_t* codewords, const int* patterns, int32_t count, int32_t row, uint8_t* levels,
                const uint8_t* greys)
{
    const int threshold = LearnThreshold(codewords, count, levels, greys);
    const int cluster = row % 3;
    for (int32_t w = 0; w < count; ++w)
        for (int k = 1; k <= 15; ++k)
            levels[w * 17 + k] = greys[w * 17 + k] > threshold ? 2 : 1;
    bool all = true;
    for (int32_t w = 0; w < count; ++w) {
        if (codewords[w] >= 0)
            continue;
        const int pattern = patterns[w] | Pattern(levels, w);
        int codeword = PatternToCodeword(pattern, cluster);
        if (codeword < 0)
            codeword = FlipOneModule(pattern, levels + w * 17, cluster);
        codewords[w] = int16_t(codeword);
        if (codeword < 0) {
            Pdf417NodeLog("PASS2: Damaged codeword at line %d, position %d.", row, w);
            all = false;
        }
    }
    return all;
}

} // namespace

bool FindStartStop(ModuleMap* levels, ModuleMap* greys)
{
    if (levels->rows < 1 || levels->columns < 1)
        return false;
    const std::string s = ColumnString(*levels);
    if (s.empty())
        return false;
    const size_t start = DataStart(s);
    if (start == std::string::npos)
        return Refuse(__LINE__, -21);
    const size_t stop = DataStop(s, start);
    if (stop == std::string::npos)
        return Refuse(__LINE__, -22);
    int32_t width = int32_t(stop - start);
    if (width <= 50)
        return Refuse(__LINE__, -1);
    if (width % 17 == 1) {
        Pdf417NodeLog("Last chance...");
        --width;
    } else if (width % 17 != 0) {
        return Refuse(__LINE__, -2);
    }
    CutColumns(levels, int32_t(start), width);
    CutColumns(greys, int32_t(start), width);
    if (FixCodewordEdges(levels) >= levels->rows)
        return Refuse(__LINE__, -23);
    return true;
}

bool ReadGridRow(int16_t* codewords, int16_t* count, int16_t capacity, int32_t row, uint8_t* levelRow,
                 const uint8_t* greyRow, int32_t columns)
{
    if (!codewords || !count || capacity <= 0 || columns <= 0 || !levelRow || !greyRow)
        return false;
    *count = int16_t(columns / 17);
    if (*count > capacity)
        return false;
    const int cluster = row % 3;
    bool all = true;
    std::vector<int> patterns(static_cast<size_t>(*count));
    for (int32_t w = 0; w < *count; ++w) {
        patterns[size_t(w)] = Pattern(levelRow, w);
        codewords[w] = int16_t(PatternToCodeword(patterns[size_t(w)], cluster));
        if (codewords[w] < 0) {
            Pdf417NodeLog("Damaged codeword at line %d, position %d.", row, w);
            all = false;
        }
    }
    return all || SecondPass(codewords, patterns.data(), *count, row, levelRow, greyRow);
}

int ReadGridCodewords(Pdf417SymbolRecord* symbol)
{
    if (!FindStartStop(&symbol->levels, &symbol->greys))
        return -1;
    const ModuleMap& levels = symbol->levels;
    // The record holds the largest symbol the standard allows; a map beyond
    // it is no symbol to read.
    if (levels.rows > kPdf417MaxRows || levels.columns / 17 > kPdf417MaxCodes) {
        BarReportCode(kModule, __LINE__, -1);
        return -1;
    }
    for (int32_t r = 0; r < levels.rows; ++r)
        ReadGridRow(symbol->matrix[r], &symbol->nCodewords[r], kPdf417MaxCodes, r, symbol->levels.cells[r],
                    symbol->greys.cells[r], levels.columns);
    symbol->rowsFound = levels.rows;
    return 0;
}
