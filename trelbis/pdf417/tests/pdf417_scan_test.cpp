#include "pdf417/pdf417_decode.h"
#include "pdf417/pdf417_scan.h"
#include "pdf417/tests/pdf417_debug_recording.h"
#include "pdf417/tests/pdf417_symbols.h"

#include <engine_testing/scratch_dir.h>
#include <recognition/bar_decode_record.h>
#include <support/bar_error_report.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<int16_t> Runs(const std::vector<uint8_t>& line, int capacity, bool* ok)
{
    std::vector<int16_t> runs(size_t(capacity) + 4, -7);
    int16_t n = 0;
    *ok = BuildRunsRow(line.data(), int(line.size()), runs.data(), &n, capacity);
    runs.resize(size_t(n));
    return runs;
}

TEST(Pdf417Scan, BuildRunsRow)
{
    bool ok = false;
    EXPECT_EQ(Runs({0, 0, 1, 1, 1, 0}, 100, &ok), (std::vector<int16_t>{0, 2, 3, 1}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(Runs({1, 0}, 100, &ok), (std::vector<int16_t>{1, 1}));
    EXPECT_EQ(Runs({1, 0, 1, 0, 1}, 3, &ok), (std::vector<int16_t>{1, 1, 1}));
    EXPECT_FALSE(ok);
    EXPECT_EQ(BarErrorCode(), 10);
    EXPECT_STREQ(BarErrorText(), "BuildRunsRow too many of runs");
}

TEST(Pdf417Scan, CropExactAreaPointsIntoTheByteMap)
{
    std::vector<std::vector<uint8_t>> map(50, std::vector<uint8_t>(100));
    std::vector<uint8_t*> rows;
    for (auto& r : map)
        rows.push_back(r.data());
    std::vector<Pdf417ScanContext> holder(1);
    Pdf417ScanContext* ctx = holder.data();
    ASSERT_TRUE(OpenScanContext(ctx));
    const int16_t lt[2] = {0, 0}, rb[2] = {100, 50}, tlt[2] = {2, 1}, trb[2] = {3, 4};
    ASSERT_TRUE(CropExactArea(rows.data(), 100, 50, lt, rb, tlt, trb, ctx));
    EXPECT_EQ(ctx->lineCount, 45);
    EXPECT_EQ(ctx->lineLength, 95);
    EXPECT_EQ(ctx->lines[0], &map[1][2]);
    EXPECT_EQ(ctx->lines[44], &map[45][2]);
    ASSERT_TRUE(BuildRuns(ctx));
    ASSERT_TRUE(ComputeRowCorrelation(ctx));
    EXPECT_EQ(ctx->differences[0], 0);
    EXPECT_EQ(ctx->runCounts[0], 2); // an all-light line: the empty bar and one space
    CloseScanContext(ctx);
}

// The runs of widths repeated k times, scaled.
std::vector<int16_t> Scaled(std::vector<int> widths, int scale, int times)
{
    std::vector<int16_t> out;
    for (int t = 0; t < times; ++t)
        for (int w : widths)
            out.push_back(int16_t(w * scale));
    return out;
}

TEST(Pdf417Scan, MatchingOneLine)
{
    std::vector<Pdf417ScanContext> holder(1);
    Pdf417ScanContext* ctx = holder.data();
    int16_t codes[32], n = 0;
    // 3 1 1 1 1 1 3 6 is codeword 0 of cluster 0 by widths and by edge distances.
    for (int mode : {0, 1}) {
        auto runs = Scaled({3, 1, 1, 1, 1, 1, 3, 6}, 4, 2);
        EXPECT_TRUE(DecodeRunsToCodewords(ctx, runs.data(), int16_t(runs.size()), mode, -1, codes, 32, &n)) << mode;
        EXPECT_EQ(n, 2);
        EXPECT_EQ(codes[0], 0);
        // A line that begins light: the empty bar and the space are skipped;
        // 8k + 1 runs drop the final bar, 8k + 2 .. 8k + 7 fail.
        runs.insert(runs.begin(), {0, 9});
        for (int extra = 0; extra < 8; ++extra) {
            auto r = runs;
            r.insert(r.end(), size_t(extra), 4);
            const bool ok = DecodeRunsToCodewords(ctx, r.data(), int16_t(r.size()), mode, 0, codes, 32, &n);
            EXPECT_EQ(ok, extra <= 1) << "mode " << mode << ", " << extra << " runs over";
        }
        // More codewords than the capacity.
        runs = Scaled({3, 1, 1, 1, 1, 1, 3, 6}, 2, 3);
        EXPECT_FALSE(DecodeRunsToCodewords(ctx, runs.data(), int16_t(runs.size()), mode, 0, codes, 2, &n));
    }
    // The last pattern of cluster 6 in the wrong cluster fails.
    auto last = Scaled({3, 3, 6, 1, 1, 1, 1, 1}, 3, 1);
    EXPECT_FALSE(DecodeRunsToCodewords(ctx, last.data(), 8, 0, 0, codes, 32, &n));
    ASSERT_TRUE(DecodeRunsToCodewords(ctx, last.data(), 8, 0, -1, codes, 32, &n));
    EXPECT_EQ(codes[0], 928);
    // A space of 7.2 modules clamps to 6 and a bar of 0.3 modules becomes 1:
    // 3 0.3 1 1 1 1 2.5 7.2 (S = 17, 10 px a module) reads as 31111136.
    const int16_t stretched[8] = {30, 3, 10, 10, 10, 10, 25, 72};
    EXPECT_TRUE(DecodeRunsToCodewords(ctx, stretched, 8, 0, 0, codes, 32, &n));
    EXPECT_EQ(codes[0], 0);
    // Its edge distance t2 of 1.3 modules lies in no range.
    EXPECT_EQ(CodewordCluster(ctx, stretched), -1);
    EXPECT_EQ(CodewordCluster(ctx, last.data()), 2);
}

TEST(Pdf417Scan, RepairOfWidthsThatAddUpTo18)
{
    std::vector<Pdf417ScanContext> holder(1);
    Pdf417ScanContext* ctx = holder.data();
    // 20 px a module; each case rounds to 18 modules.
    const struct {
        const char* name;
        int16_t runs[8];
        bool ok;
    } cases[] = {
        // 3.5 1 1 1 1 1 2.85 5.65: only the first bar lies at x.5.
        {"one candidate", {70, 20, 20, 20, 20, 20, 57, 113}, true},
        // 3.5 1 1 1 1 1 2.5 6: two candidates, one drawn per round; only
        // taking back the first bar gives a codeword of cluster 0.
        {"two candidates", {70, 20, 20, 20, 20, 20, 50, 120}, true},
        // 3.65 0.65 1 1 1 1 3 5.7: nothing near a half.
        {"no candidate", {73, 13, 20, 20, 20, 20, 60, 114}, false},
    };
    for (const auto& c : cases) {
        int16_t codes[32] = {-1}, n = 0;
        EXPECT_EQ(DecodeRunsToCodewords(ctx, c.runs, 8, 0, 0, codes, 32, &n), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(codes[0], 0) << c.name;
        }
    }
}

} // namespace

namespace {

using pdf417test::Recorded;

struct Drawn {
    std::vector<std::vector<uint8_t>> map;
    std::vector<uint8_t*> rows;
    tagPdf417Area area{};
};

// An upright zint symbol at 3 px a module, 3 modules a row; the area's trims
// leave out the start and stop patterns.
Drawn Render(const pdf417test::ZintSymbol& z)
{
    Drawn d;
    const int w = z.s->width * 3, h = z.s->rows * 9;
    d.map.assign(size_t(h), std::vector<uint8_t>(size_t(w)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.map[size_t(y)][size_t(x)] = z.Module(y / 9, x / 3);
    for (auto& r : d.map)
        d.rows.push_back(r.data());
    d.area.rows = d.rows.data();
    d.area.area.right = int16_t(w);
    d.area.area.bottom = int16_t(h);
    d.area.trims.left = 17 * 3;
    d.area.trims.right = 18 * 3;
    return d;
}

TEST(Pdf417Scan, SegmentedZintSymbolsDecode)
{
    engine_testing::ScratchDir scratch;
    const std::filesystem::path home = scratch.path() / "home";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(home.parent_path() / "fixbin");
    std::filesystem::copy_file(PDF417_LOOK_TABLE, home.parent_path() / "fixbin" / "LookTbl0.417",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string payloads[] = {"Scan lines, row by row: 42", "12345678901234567890123",
                                    std::string("\x00\xFF\x10 bytes", 9)};
    for (bool table : {false, true}) {
        if (table)
            ASSERT_TRUE(LoadPdf417LookTable((home.string() + "/").c_str()));
        else
            UnloadPdf417LookTable();
        for (const std::string& payload : payloads)
            for (int level : {0, 3}) {
                const auto z = pdf417test::Draw(payload, level, 4);
                Drawn d = Render(z);
                pdf417test::Symbol s;
                const Pdf417RoadRecord road{&d.area};
                ASSERT_EQ(SegmentPdf417(&road, &s.record), 1) << payload << " table " << table << ": " << BarErrorText();
                EXPECT_EQ(s.record.rowsFound, z.s->rows);
                BarDecodeRecord decode{};
                ASSERT_TRUE(RecogPDF417(&s.record, &decode)) << BarErrorText();
                const std::string text = decode.binaryCount ? std::string(decode.szResult, size_t(decode.binaryCount))
                                                            : std::string(decode.szResult);
                EXPECT_EQ(text, payload) << "table " << table;
            }
    }
    UnloadPdf417LookTable();
    // A file of the wrong size is not taken.
    std::filesystem::resize_file(home.parent_path() / "fixbin" / "LookTbl0.417", 1000);
    EXPECT_FALSE(LoadPdf417LookTable(home.c_str()));
    EXPECT_FALSE(Pdf417LookTableLoaded());
}

TEST(Pdf417Scan, DetailedOutputDrawsTheRowsOfScanLines)
{
    const auto z = pdf417test::Draw("rows on the page", 2, 3);
    Drawn d = Render(z);
    const int width = d.area.area.right;
    d.area.area = {100, 200, int16_t(100 + width), int16_t(d.area.area.bottom + 200)};
    d.area.trims.top = 1; // the first pixel row is left out: each row's lines start one earlier
    std::fill(d.map[14].begin(), d.map[14].end(), 0); // a blank line inside row 1
    const Pdf417RoadRecord road{&d.area};
    for (bool detailed : {true, false}) {
        pdf417test::ScopedDebugNode node(detailed);
        pdf417test::Symbol s;
        ASSERT_EQ(SegmentPdf417(&road, &s.record), 1) << BarErrorText();
        if (!detailed) {
            EXPECT_TRUE(Recorded().lines.empty());
            EXPECT_EQ(Recorded().waits, 0);
            continue;
        }
        EXPECT_EQ(Recorded().log, std::vector<std::string>{"Separation of barcode lines"});
        EXPECT_EQ(Recorded().waits, 1);
        const int lines = z.s->rows * 9 - 1;
        ASSERT_EQ(int(Recorded().lines.size()), lines);
        for (int i = 0; i < lines; ++i) {
            const auto& l = Recorded().lines[size_t(i)];
            const int row = (i + 1) / 9, first = std::max(0, row * 9 - 1), last = row * 9 + 7;
            uint32_t colour = i == 13 ? 16711680u : 38530u;
            if (i == first)
                colour = 255;
            else if (i == last)
                colour = 65280;
            EXPECT_EQ(l.colour, colour) << "line " << i;
            EXPECT_EQ(l.from.y, 201 + i);
            EXPECT_EQ(l.to.y, 201 + i);
            EXPECT_EQ(l.from.x, 100 + 17 * 3);
            EXPECT_EQ(l.to.x, 100 + width - 18 * 3);
        }
    }
}

} // namespace

namespace {

// A scan context over the given lines (each one module a pixel... three
// pixels a module here, as Render draws them).
struct Lines {
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<Pdf417ScanContext> holder{1};
    Pdf417ScanContext* ctx = holder.data();
    std::vector<const uint8_t*> pointers;
    ~Lines() { CloseScanContext(ctx); }
    bool Open()
    {
        if (!OpenScanContext(ctx))
            return false;
        for (auto& p : pixels)
            pointers.push_back(p.data());
        ctx->lines = pointers.data();
        ctx->lineCount = int16_t(pixels.size());
        ctx->lineLength = int16_t(pixels.empty() ? 0 : pixels[0].size());
        return BuildRuns(ctx);
    }
};

// Pixel row `row` of the symbol between its start and stop patterns.
std::vector<uint8_t> SymbolLine(const Drawn& d, int row)
{
    const auto& r = d.map[size_t(row * 9 + 4)];
    return std::vector<uint8_t>(r.begin() + 17 * 3, r.end() - 18 * 3);
}

TEST(Pdf417Scan, RowSegmentationLimits)
{
    const auto z = pdf417test::Draw("segmentation", 2, 3);
    const Drawn d = Render(z);
    const std::vector<uint8_t> blank(SymbolLine(d, 0).size(), 0);
    {
        // 2880 lines of one row form one row; one line more is refused.
        Lines l;
        l.pixels.assign(2880, SymbolLine(d, 0));
        ASSERT_TRUE(l.Open());
        ASSERT_TRUE(RowSegmentation(l.ctx));
        EXPECT_EQ(l.ctx->rowCount, 1);
        EXPECT_EQ(l.ctx->rowTable[0][1], 2879);
        l.ctx->lineCount = 2881;
        EXPECT_FALSE(RowSegmentation(l.ctx));
        EXPECT_EQ(BarErrorCode(), 10);
        EXPECT_STREQ(BarErrorText(), "RowSegmentation Too many rows");
    }
    for (int unreadable : {5, 6}) {
        Lines l;
        l.pixels.assign(3, SymbolLine(d, 0));
        l.pixels.insert(l.pixels.end(), size_t(unreadable), blank);
        l.pixels.insert(l.pixels.end(), 3, SymbolLine(d, 1));
        l.pixels.push_back(SymbolLine(d, 1));
        ASSERT_TRUE(l.Open());
        const bool ok = RowSegmentation(l.ctx);
        EXPECT_EQ(ok, unreadable == 5) << unreadable;
        if (ok) {
            EXPECT_EQ(l.ctx->rowCount, 2);
            EXPECT_EQ(l.ctx->rowTable[1][0], 3 + unreadable);
            EXPECT_EQ(l.ctx->lineToRow[3], -1);
        }
    }
    {
        // Rows cycling through the clusters 31 times: 93 rows do not fit
        // the row store of 90 and are refused.
        Lines l;
        for (int i = 0; i < 93; ++i)
            l.pixels.push_back(SymbolLine(d, i % 3));
        l.pixels.push_back(SymbolLine(d, 0));
        ASSERT_TRUE(l.Open());
        EXPECT_FALSE(RowSegmentation(l.ctx));
        l.pixels.resize(90);
        l.ctx->lineCount = 91; // 90 rows and the unclassified last line
        EXPECT_TRUE(RowSegmentation(l.ctx));
        EXPECT_EQ(l.ctx->rowCount, 90);
    }
}

TEST(Pdf417Scan, DetailedOutputLeavesOutAnEmptyFirstRow)
{
    // The first line already shows row 1: row 0 holds no line.
    const auto z = pdf417test::Draw("segmentation", 2, 3);
    const Drawn d = Render(z);
    pdf417test::ScopedDebugNode node(true);
    Lines l;
    l.pixels = {SymbolLine(d, 1), SymbolLine(d, 1), SymbolLine(d, 2), SymbolLine(d, 2), SymbolLine(d, 2)};
    ASSERT_TRUE(l.Open());
    ASSERT_TRUE(RowSegmentation(l.ctx));
    ASSERT_EQ(l.ctx->rowCount, 3);
    std::vector<std::pair<int, uint32_t>> drawn;
    for (const auto& line : Recorded().lines)
        drawn.emplace_back(line.from.y, line.colour);
    EXPECT_EQ(drawn, (std::vector<std::pair<int, uint32_t>>{{0, 255}, {1, 65280}, {2, 255}, {3, 38530}, {4, 65280}}));
}

TEST(Pdf417Scan, RowReadLineByLineVotes)
{
    // Rows 0 and 3 share cluster 0 but differ in their codewords.
    const auto z = pdf417test::Draw("A voting row of codewords", 2, 3);
    ASSERT_GE(z.s->rows, 4);
    const Drawn d = Render(z);
    const auto row0 = SymbolLine(d, 0), row3 = SymbolLine(d, 3);
    const std::vector<uint8_t> blank(row0.size(), 0);
    auto read = [&](std::vector<std::vector<uint8_t>> lines, bool* ok, bool* rowRead, std::vector<int16_t>* codes) {
        Lines l;
        l.pixels = std::move(lines);
        if (!l.Open())
            return;
        l.ctx->rowTable = static_cast<int16_t(*)[2]>(BarArenaCalloc(4, &l.ctx->arena));
        l.ctx->rowTable[0][0] = 0;
        l.ctx->rowTable[0][1] = int16_t(l.pixels.size() - 1);
        l.ctx->rowCount = 1;
        *ok = Lines2Codewords_ProcessEachRow(l.ctx, 0, rowRead);
        codes->assign(l.ctx->codewords[0], l.ctx->codewords[0] + l.ctx->codewordCounts[0]);
    };
    bool ok = false, rowRead = false;
    std::vector<int16_t> codes, codes0, codes3;
    read({row0}, &ok, &rowRead, &codes0);
    read({row3}, &ok, &rowRead, &codes3);
    ASSERT_EQ(codes0.size(), 5u);
    ASSERT_NE(codes0, codes3);
    // Readings that differ from row 0 in one codeword each, codeword 1 and
    // codeword 2: two of three readings agree at every position, so the
    // vote gives row 0 and the row is read.
    auto splice = [&](int k) {
        auto line = row0;
        std::copy(row3.begin() + 51 * k, row3.begin() + 51 * (k + 1), line.begin() + 51 * k);
        return line;
    };
    read({row0, splice(1), splice(2), splice(1)}, &ok, &rowRead, &codes);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(rowRead);
    EXPECT_EQ(codes, codes0);
    // Two readings that differ: no position beyond 0.6 of them.
    read({row0, row3, row3, row0}, &ok, &rowRead, &codes);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(rowRead);
    // Nothing readable: not read, and no failure.
    read({blank, blank}, &ok, &rowRead, &codes);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(rowRead);
}

} // namespace
