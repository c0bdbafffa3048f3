// The start and stop patterns among a module map's columns and the
// codewords of its rows, on maps drawn from zint's symbols.

#include "pdf417/pdf417_grid_codewords.h"
#include "pdf417/pdf417_tables.h"
#include "pdf417/tests/pdf417_debug_recording.h"
#include "pdf417/tests/pdf417_symbols.h"

#include <support/bar_error_report.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kDarkGrey = 30, kLightGrey = 220;
constexpr int kQuiet = 3; // light columns on each side of the symbol

// The symbol as rows of '1' dark and '0' light modules, quiet columns around.
std::vector<std::string> Rows(const pdf417test::ZintSymbol& z)
{
    std::vector<std::string> rows;
    for (int r = 0; r < z.s->rows; ++r) {
        std::string row(kQuiet, '0');
        for (int c = 0; c < z.s->width; ++c)
            row += z.Module(r, c) ? '1' : '0';
        rows.push_back(row + std::string(kQuiet, '0'));
    }
    return rows;
}

// Both maps of the record from rows of modules: sure levels and clear greys.
void FillMaps(Pdf417SymbolRecord* record, const std::vector<std::string>& rows)
{
    record->levels.rows = record->greys.rows = int32_t(rows.size());
    record->levels.columns = record->greys.columns = int32_t(rows[0].size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const bool dark = rows[r][c] == '1';
            record->levels.cells[r][c] = dark ? 0 : 3;
            record->greys.cells[r][c] = dark ? kDarkGrey : kLightGrey;
        }
}

// Columns put in or taken out of every row at `at`.
void Insert(std::vector<std::string>* rows, size_t at, const std::string& columns)
{
    for (auto& row : *rows)
        row.insert(at, columns);
}

void Erase(std::vector<std::string>* rows, size_t at, size_t count)
{
    for (auto& row : *rows)
        row.erase(at, count);
}

bool Logged(const std::string& line)
{
    const auto& log = pdf417test::Recorded().log;
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(Pdf417GridCodewords, StartAndStop)
{
    const auto z = pdf417test::Draw("START AND STOP", 2, 3);
    const int data = 17 * (z.columns + 2); // both row indicators
    const size_t start = kQuiet, stop = kQuiet + 17 + size_t(data);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>*)> spoil;
        int16_t error;  // 0: found
        int width;
        const char* logged;
    };
    const Case cases[] = {
        {"a clean symbol", [](auto*) {}, 0, data, "Adjusting: 0 errors, 0 warnings."},
        {"a start whose first bar lost two modules",
         [&](auto* rows) { for (auto& row : *rows) row.replace(start, 2, "00"); }, 0, data,
         "No start! Trying to recover..."},
        {"a stop whose first module is light",
         [&](auto* rows) { for (auto& row : *rows) row[stop] = '0'; }, 0, data, "Last chance..."},
        {"one column too many", [&](auto* rows) { Insert(rows, stop, "0"); }, 0, data, "Last chance..."},
        {"two columns too many", [&](auto* rows) { Insert(rows, stop, "00"); }, -2, 0, nullptr},
        // Without the start, the stop's long bar would be taken for it.
        {"no start",
         [&](auto* rows) {
             for (auto& row : *rows) {
                 row.replace(start, 17, 17, '0');
                 row.replace(stop, 18, 18, '0');
             }
         },
         -21, 0, "No luck..."},
        {"no stop", [&](auto* rows) { for (auto& row : *rows) row.replace(stop, 18, 18, '0'); }, -22, 0,
         "No luck..."},
        {"50 data columns", [&](auto* rows) { Erase(rows, start + 17 + 50, size_t(data - 50)); }, -1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pdf417test::ScopedDebugNode node(false);
        auto record = std::make_unique<Pdf417SymbolRecord>();
        std::vector<std::string> rows = Rows(z);
        c.spoil(&rows);
        FillMaps(record.get(), rows);
        BarSetErrorCode(0);
        const bool found = FindStartStop(&record->levels, &record->greys);
        EXPECT_EQ(found, c.error == 0);
        EXPECT_EQ(BarErrorCode(), c.error);
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        }
        if (!found)
            continue;
        EXPECT_EQ(record->levels.columns, c.width);
        EXPECT_EQ(record->greys.columns, c.width);
        // The cut maps start at the left row indicator's first bar.
        for (int r = 0; r < z.s->rows; ++r)
            for (int col = 0; col < c.width; ++col)
                ASSERT_EQ(record->levels.cells[r][col] < 2, z.Module(r, 17 + col)) << r << ", " << col;
    }
}

TEST(Pdf417GridCodewords, CodewordsThatBeginOrEndWrongly)
{
    const auto z = pdf417test::Draw("EDGES", 2, 3);
    const int rows = z.s->rows;
    for (const int wrong : {rows - 1, rows}) {
        SCOPED_TRACE(std::to_string(wrong) + " wrong in " + std::to_string(rows) + " rows");
        pdf417test::ScopedDebugNode node(false);
        auto record = std::make_unique<Pdf417SymbolRecord>();
        FillMaps(record.get(), Rows(z));
        // A first module that is surely light, one codeword a row.
        for (int r = 0; r < wrong; ++r)
            record->levels.cells[r][kQuiet + 17 + 17] = 3;
        // Warnings only: a first module rather light, a last rather dark.
        record->levels.cells[0][kQuiet + 17] = 2;
        record->levels.cells[1][kQuiet + 17 + 16] = 1;
        BarSetErrorCode(0);
        EXPECT_EQ(FindStartStop(&record->levels, &record->greys), wrong < rows);
        EXPECT_EQ(BarErrorCode(), wrong < rows ? 0 : -23);
        EXPECT_TRUE(Logged("Adjusting: " + std::to_string(wrong) + " errors, 2 warnings."));
        // Every codeword now begins dark and ends light.
        for (int r = 0; r < rows; ++r)
            for (int w = 0; w < z.columns + 2; ++w) {
                EXPECT_EQ(record->levels.cells[r][17 * w], 0);
                EXPECT_EQ(record->levels.cells[r][17 * w + 16], 3);
            }
    }
}

// The codewords of a map read into a record, compared with zint's.
void ExpectCodewords(const Pdf417SymbolRecord& read, const pdf417test::ZintSymbol& z)
{
    const auto want = pdf417test::ReadZint(z);
    ASSERT_EQ(read.rowsFound, z.s->rows);
    for (int r = 0; r < z.s->rows; ++r) {
        ASSERT_EQ(read.nCodewords[r], want->record.nCodewords[r]);
        for (int c = 0; c < want->record.nCodewords[r]; ++c)
            EXPECT_EQ(read.matrix[r][c], want->record.matrix[r][c]) << r << ", " << c;
    }
}

// The first module of a codeword whose change leaves no codeword, and whose
// change back is the first single change that gives one: the fixture for
// a repair by the second pass.
int SpoilableModule(int pattern, int cluster)
{
    for (int k = 1; k <= 15; ++k) {
        const int spoiled = pattern ^ (1 << (k - 1));
        if (PatternToCodeword(spoiled, cluster) >= 0)
            continue;
        int first = 0;
        for (int j = 1; j <= 15 && first == 0; ++j)
            if (PatternToCodeword(spoiled ^ (1 << (j - 1)), cluster) >= 0)
                first = j;
        if (first == k)
            return k;
    }
    return 0;
}

TEST(Pdf417GridCodewords, RowsAndTheirSecondPass)
{
    const auto z = pdf417test::Draw("SECOND PASS", 2, 3);
    const int start = kQuiet + 17 + 17; // the first data codeword of row 0
    const int module = SpoilableModule(pdf417test::PatternAt(z, 0, 17 + 17), 0);
    ASSERT_GT(module, 0);
    const bool dark = z.Module(0, 17 + 17 + module);
    struct Case {
        const char* what;
        bool spoiled;
        uint8_t grey; // of the spoiled module
    };
    const Case cases[] = {
        {"clean", false, 0},
        // The learnt threshold puts it right.
        {"a module rather wrong, its grey on the right side", true, uint8_t(dark ? 60 : 190)},
        // Only the single-module change mends it.
        {"a module rather wrong, its grey wrong too", true, uint8_t(dark ? 190 : 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pdf417test::ScopedDebugNode node(false);
        auto record = std::make_unique<Pdf417SymbolRecord>();
        FillMaps(record.get(), Rows(z));
        if (c.spoiled) {
            record->levels.cells[0][start + module] = dark ? 2 : 1;
            record->greys.cells[0][start + module] = c.grey;
        }
        EXPECT_EQ(ReadGridCodewords(record.get()), 0);
        ExpectCodewords(*record, z);
        EXPECT_EQ(Logged("Damaged codeword at line 0, position 1."), c.spoiled);
        EXPECT_FALSE(Logged("PASS2: Damaged codeword at line 0, position 1."));
    }
}

// The record holds 90 rows of 32 codewords; a larger map is refused before
// anything is written.
TEST(Pdf417GridCodewords, MapsLargerThanTheRecord)
{
    const auto z = pdf417test::Draw("LARGE", 2, 30); // 32 codewords a row
    struct Case {
        const char* what;
        int rows;
        int extraCodewords;
        int result;
    };
    const Case cases[] = {
        {"90 rows of 32", 90, 0, 0},
        {"91 rows", 91, 0, -1},
        {"33 codewords a row", 90, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = Rows(z), more;
        for (int r = 0; r < c.rows; ++r)
            more.push_back(rows[size_t(r) % rows.size()]);
        for (int i = 0; i < c.extraCodewords; ++i)
            Insert(&more, kQuiet + 17 + 17, more[0].substr(kQuiet + 17 + 17, 17));
        auto record = std::make_unique<Pdf417SymbolRecord>();
        std::memset(record->matrix, 0x55, sizeof record->matrix);
        std::memset(record->nCodewords, 0x55, sizeof record->nCodewords);
        FillMaps(record.get(), more);
        BarSetErrorCode(0);
        EXPECT_EQ(ReadGridCodewords(record.get()), c.result);
        if (c.result == 0) {
            EXPECT_EQ(record->rowsFound, 90);
            EXPECT_EQ(record->nCodewords[89], 32);
            EXPECT_NE(record->matrix[89][31], 0x5555);
            continue;
        }
        EXPECT_EQ(BarErrorCode(), -1);
        for (int r = 0; r < kPdf417MaxRows; ++r) {
            ASSERT_EQ(record->nCodewords[r], 0x5555);
            for (int w = 0; w < kPdf417MaxCodes; ++w)
                ASSERT_EQ(record->matrix[r][w], 0x5555);
        }
    }
}

TEST(Pdf417GridCodewords, RowArguments)
{
    const auto z = pdf417test::Draw("ARGUMENTS", 2, 3);
    auto record = std::make_unique<Pdf417SymbolRecord>();
    FillMaps(record.get(), Rows(z));
    ASSERT_TRUE(FindStartStop(&record->levels, &record->greys));
    int16_t codewords[32] = {};
    int16_t count = -7;
    uint8_t* levels = record->levels.cells[0];
    const uint8_t* greys = record->greys.cells[0];
    const int32_t columns = record->levels.columns;
    EXPECT_TRUE(ReadGridRow(codewords, &count, 32, 0, levels, greys, columns));
    EXPECT_EQ(count, z.columns + 2);
    count = -7;
    EXPECT_FALSE(ReadGridRow(codewords, &count, int16_t(z.columns + 1), 0, levels, greys, columns));
    EXPECT_EQ(count, z.columns + 2) << "the count is stored before the capacity is checked";
    EXPECT_FALSE(ReadGridRow(nullptr, &count, 32, 0, levels, greys, columns));
    EXPECT_FALSE(ReadGridRow(codewords, &count, 0, 0, levels, greys, columns));
    EXPECT_FALSE(ReadGridRow(codewords, &count, 32, 0, levels, greys, 0));
}

} // namespace
