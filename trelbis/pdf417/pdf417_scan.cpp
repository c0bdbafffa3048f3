// The scan-line road from a located symbol to its codeword matrix.

#include "pdf417/pdf417_scan.h"

#include "pdf417/pdf417_debug.h"

#include <support/bar_error_report.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kModule = "pdf417";

// Returns false whatever was reported, so a caller can report and give up in one statement.
bool Fail(int line, int code, const char* routine, const char* reason)
{
    BarReportError(kModule, line, code, routine, reason, Pdf417ErrorLog());
    return false;
}
// A macro so that __LINE__ names the place of the failure, not the helper.
#define FAIL(code, routine, reason) Fail(__LINE__, code, routine, reason)

// Each line overwrites it, so BuildRuns copies the runs into the arena before it goes on to the
// next line.
int16_t gRunScratch[kPdf417RunCapacity]; // shared by every caller of BuildRuns

// The cluster index a line shows most often, and its share; -1 when a
// codeword gives none or the line holds more than a row can.
int LineCluster(Pdf417ScanContext* ctx, int line, double* share)
{
    // Local copies: NormalisePdf417Runs moves the pointer and lowers the count, and the context's
    // own values must stay as they are.
    const int16_t* runs = ctx->runs[line];
    int count = ctx->runCounts[line];
    if (!NormalisePdf417Runs(runs, count) || count / 8 > kPdf417MaxCodes)
        return -1;
    int votes[3] = {};
    for (int i = 0; i < count / 8; ++i) {
        const int16_t c = CodewordCluster(ctx, runs + 8 * i);
        if (c < 0 || c > 2)
            return -1;
        ++votes[c];
    }
    // On equal votes the lowest cluster index wins. Votes of 4 and 1 among five codewords give a
    // share of 0.8.
    const int best = int(std::max_element(votes, votes + 3) - votes);
    *share = double(votes[best]) / (count / 8);
    return best;
}

// The rows of a PDF417 symbol go through the three clusters in turn, so row 4 must read as cluster
// index 1. Widths are tried first, edge distances only when they fail; the second attempt starts
// the line afresh and overwrites what the first left in out.
bool ReadLine(Pdf417ScanContext* ctx, const int16_t* runs, int16_t count, int16_t row, int16_t* out, int16_t* n)
{
    const int16_t cluster = int16_t(row % 3);
    return DecodeRunsToCodewords(ctx, runs, count, 0, cluster, out, kPdf417MaxCodes, n) ||
           DecodeRunsToCodewords(ctx, runs, count, 1, cluster, out, kPdf417MaxCodes, n);
}

// With the detailed output on, every scan line of the rows is drawn where
// it lies on the page, so that a wrong grouping shows: a row's first line,
// its last, and the lines between as assigned or left out.
void ShowRowSeparation(const Pdf417ScanContext* ctx)
{
    if (Pdf417DebugSkip() || !Pdf417DebugState().detailed)
        return;
    Pdf417Debug& d = Pdf417DebugState();
    const int16_t left = int16_t(ctx->area[0] + ctx->trims[0]);
    const int16_t right = int16_t(ctx->area[2] - ctx->trims[2]);
    // Scan lines count from the top of the exact area, so the search area's corner and its trim
    // are added to get page coordinates.
    const auto draw = [&](int line, uint32_t colour) {
        const int16_t y = int16_t(ctx->area[1] + ctx->trims[1] + line);
        const tagPoint16 from{left, y}, to{right, y};
        d.services->drawLine(&from, &to, 0, colour, 1, &d.node);
    };
    if (d.services->drawLine)
        for (int row = 0; row < ctx->rowCount; ++row) {
            const int first = ctx->rowTable[row][0], last = ctx->rowTable[row][1];
            if (last < first)
                continue; // row 0 is empty when the first line already shows row 1
            draw(first, 255);
            // Lines that RowSegmentation left without a row get a colour of their own.
            for (int line = first + 1; line < last; ++line)
                draw(line, ctx->lineToRow[line] == -1 ? 16711680 : 38530);
            draw(last, 65280);
        }
    Pdf417NodeLog("Separation of barcode lines");
    if (d.services->wait)
        d.services->wait(&d.node);
}

} // namespace

// Alternates dark and light run lengths, dark ones at even places: pixels 0 0 1 1 1 0 give 0, 2,
// 3, 1. The groups of eight taken later rely on this order. A line without pixels succeeds with no
// runs.
bool BuildRunsRow(const uint8_t* line, int length, int16_t* runs, int16_t* count, int capacity)
{
    *count = 0;
    if (length <= 0)
        return true;
    if (line[0] == 0) {
        if (*count >= capacity)
            return FAIL(10, "BuildRunsRow", "too many of runs");
        runs[(*count)++] = 0;
    }
    int start = 0;
    for (int i = 0; i < length; ++i) {
        // The last pixel closes its run whatever came before it; this test comes first, so line[i
        // + 1] is not read past the end.
        if (i == length - 1 || (line[i] != 0) != (line[i + 1] != 0)) {
            if (*count >= capacity)
                return FAIL(10, "BuildRunsRow", "too many of runs");
            runs[(*count)++] = int16_t(i - start + 1);
            start = i + 1;
        }
    }
    return true;
}

// All working arrays of the context come from its arena, so CloseScanContext releases them in one
// go.
bool OpenScanContext(Pdf417ScanContext* ctx)
{
    std::memset(ctx, 0, sizeof *ctx);
    return BarArenaCreate(65536, 65536, &ctx->arena) != 0;
}

// Clearing the context also drops its pointers into the arena, which are dead after the destroy.
bool CloseScanContext(Pdf417ScanContext* ctx)
{
    BarArenaDestroy(&ctx->arena);
    std::memset(ctx, 0, sizeof *ctx);
    return true;
}

bool CropExactArea(uint8_t** rows, int width, int height, const int16_t areaLeftTop[2],
                   const int16_t areaRightBottom[2], const int16_t trimLeftTop[2], const int16_t trimRightBottom[2],
                   Pdf417ScanContext* ctx)
{
    std::memcpy(ctx->area, areaLeftTop, 2 * sizeof(int16_t));
    std::memcpy(ctx->area + 2, areaRightBottom, 2 * sizeof(int16_t));
    std::memcpy(ctx->trims, trimLeftTop, 2 * sizeof(int16_t));
    std::memcpy(ctx->trims + 2, trimRightBottom, 2 * sizeof(int16_t));
    // The trims count inwards from each side: 200 rows with 12 off the top and 8 off the bottom
    // leave 180 lines.
    const int lines = height - trimLeftTop[1] - trimRightBottom[1];
    const int length = width - trimLeftTop[0] - trimRightBottom[0];
    // The length limit also keeps every run length and difference count within int16_t.
    if (lines <= 0 || length <= 0 || lines > kPdf417MaxLines || length > 32767)
        return FAIL(60, "CropExactArea", "empty or oversized area");
    ctx->lines = static_cast<const uint8_t**>(BarArenaAlloc(int32_t(lines * sizeof(uint8_t*)), &ctx->arena));
    if (!ctx->lines)
        return FAIL(5, "CropExactArea", "No memory");
    // No pixels are copied: the lines point into the caller's rows, which must live as long as the
    // context is used.
    for (int i = 0; i < lines; ++i)
        ctx->lines[i] = rows[i + trimLeftTop[1]] + trimLeftTop[0];
    ctx->lineCount = int16_t(lines);
    ctx->lineLength = int16_t(length);
    return true;
}

// Needs the lines from CropExactArea. The runs built here serve RowSegmentation and, where the
// averaged line fails, Lines2Codewords_ProcessEachRow.
bool BuildRuns(Pdf417ScanContext* ctx)
{
    const int n = ctx->lineCount;
    ctx->runs = static_cast<int16_t**>(BarArenaCalloc(int32_t(n * sizeof(int16_t*)), &ctx->arena));
    ctx->runCounts = static_cast<int16_t*>(BarArenaCalloc(int32_t(n * sizeof(int16_t)), &ctx->arena));
    if (!ctx->runs || !ctx->runCounts)
        return FAIL(5, "BuildRuns", "No memory");
    for (int i = 0; i < n; ++i) {
        int16_t count = 0;
        if (!BuildRunsRow(ctx->lines[i], ctx->lineLength, gRunScratch, &count, kPdf417RunCapacity)) {
            BarReportCode(kModule, __LINE__, 10);
            return false;
        }
        ctx->runs[i] = static_cast<int16_t*>(
            BarArenaCopy(gRunScratch, int32_t(count * sizeof(int16_t)), int32_t(std::max<int>(count, 1) * sizeof(int16_t)), &ctx->arena));
        if (!ctx->runs[i])
            return FAIL(15, "BuildRuns", "No memory");
        ctx->runCounts[i] = count;
    }
    return true;
}

// Counts for each line the pixels whose dark or light state differs from the line below: 1 1 0 0
// over 1 0 0 1 gives 2. The last line has no successor and gets no count.
bool ComputeRowCorrelation(Pdf417ScanContext* ctx)
{
    const int n = ctx->lineCount;
    ctx->differences = static_cast<int16_t*>(BarArenaCalloc(int32_t(std::max(n, 1) * sizeof(int16_t)), &ctx->arena));
    if (!ctx->differences)
        return FAIL(5, "ComputeRowCorrelation", "No memory");
    for (int i = 0; i + 1 < n; ++i) {
        int d = 0;
        for (int x = 0; x < ctx->lineLength; ++x)
            d += (ctx->lines[i][x] != 0) != (ctx->lines[i + 1][x] != 0);
        ctx->differences[i] = int16_t(d);
    }
    return true;
}

// Walks down the lines with the current row at rowCount - 1. A line showing that row's cluster
// joins it, one showing the next cluster opens a new row, and one showing the remaining cluster is
// left out with -1, as a jump of two rows is not believed.
bool RowSegmentation(Pdf417ScanContext* ctx)
{
    const int n = ctx->lineCount;
    if (n > kPdf417MaxLines)
        return FAIL(10, "RowSegmentation", "Too many rows");
    // One entry per line is enough: only n - 1 lines are examined, and each opens at most one row
    // after row 0.
    ctx->rowTable = static_cast<int16_t(*)[2]>(BarArenaCalloc(int32_t(std::max(n, 1) * 2 * sizeof(int16_t)), &ctx->arena));
    if (!ctx->rowTable)
        return FAIL(5, "RowSegmentation", "No memory");
    ctx->rowTable[0][0] = 0;
    ctx->rowCount = 1;
    int unreadable = 0;
    for (int line = 0; line + 1 < n; ++line) {
        ctx->lineToRow[line] = -1;
        double share = 0;
        const int cluster = LineCluster(ctx, line, &share);
        // Two of three codewords in one cluster pass, three of five do not. The sixth unreadable
        // line in a row ends the segmentation; a readable line starts the count again.
        if (cluster < 0 || share < 0.66) {
            if (++unreadable > 5)
                return false;
            continue;
        }
        unreadable = 0;
        if (cluster == (ctx->rowCount - 1) % 3) {
            ctx->lineToRow[line] = int16_t(ctx->rowCount - 1);
        } else if (cluster == ctx->rowCount % 3) {
            // The row store holds 90 rows: a symbol never has more.
            if (ctx->rowCount >= kPdf417MaxRows)
                return FAIL(20, "RowSegmentation", "Too many symbol rows");
            // The old row ends just above this line, so its range also covers the unassigned lines
            // between; readers skip those by their -1. A first line that already opens row 1 gives
            // row 0 the range 0 to -1.
            ctx->rowTable[ctx->rowCount - 1][1] = int16_t(line - 1);
            ctx->rowTable[ctx->rowCount][0] = int16_t(line);
            ctx->lineToRow[line] = ctx->rowCount;
            ++ctx->rowCount;
        }
    }
    // The loop stops before the last line, which therefore belongs to no row, although the last
    // row's range reaches down to it.
    if (n > 0)
        ctx->lineToRow[n - 1] = -1;
    ctx->rowTable[ctx->rowCount - 1][1] = int16_t(n - 1);
    ShowRowSeparation(ctx);
    return true;
}

// Reads the row from one averaged line, so that specks on single lines are outvoted. A row that
// cannot be decoded returns true with read false, which sends the caller on to the single lines;
// false is kept for errors.
bool Lines2Codewords_ProcessCumul(Pdf417ScanContext* ctx, int16_t row, bool* read)
{
    *read = false;
    std::vector<int> sums(size_t(ctx->lineLength), 0);
    int lines = 0;
    for (int l = ctx->rowTable[row][0]; l <= ctx->rowTable[row][1]; ++l) {
        if (ctx->lineToRow[l] == -1)
            continue;
        ++lines;
        for (int x = 0; x < ctx->lineLength; ++x)
            sums[size_t(x)] += ctx->lines[l][x] != 0;
    }
    if (lines == 0)
        return true;
    std::vector<uint8_t> mean(size_t(ctx->lineLength));
    // A pixel is dark when more than half of the lines are dark there: three of four lines, while
    // two of four count as light.
    for (size_t x = 0; x < mean.size(); ++x)
        mean[x] = sums[x] * 2 > lines ? 1 : 0;
    std::vector<int16_t> runs(kPdf417RunCapacity);
    int16_t count = 0;
    if (!BuildRunsRow(mean.data(), ctx->lineLength, runs.data(), &count, kPdf417RunCapacity))
        return FAIL(200, "Lines2Codewords_ProcessCumul", "BuildRunsRow failed");
    int16_t n = 0;
    // A failed attempt may leave some codewords in the row, but its count stays 0 as set by
    // Lines2Codewords.
    if (ReadLine(ctx, runs.data(), count, row, ctx->codewords[row], &n)) {
        ctx->codewordCounts[row] = n;
        *read = true;
    }
    return true;
}

// Reads every assigned line by itself and keeps the distinct readings. One reading is taken as it
// is; several are put to a vote at each position. Here false can also mean that the readings do
// not agree, and Lines2Codewords treats that as a failure of the whole symbol.
bool Lines2Codewords_ProcessEachRow(Pdf417ScanContext* ctx, int16_t row, bool* read)
{
    *read = false;
    std::vector<std::vector<int16_t>> candidates;
    for (int l = ctx->rowTable[row][0]; l <= ctx->rowTable[row][1]; ++l) {
        if (ctx->lineToRow[l] == -1)
            continue;
        int16_t codes[kPdf417MaxCodes], n = 0;
        if (!ReadLine(ctx, ctx->runs[l], ctx->runCounts[l], row, codes, &n))
            continue;
        *read = true;
        if (candidates.empty()) {
            std::copy(codes, codes + n, ctx->codewords[row]);
            ctx->codewordCounts[row] = n;
            candidates.emplace_back(codes, codes + n);
            continue;
        }
        // Positions can be compared only between readings of equal length, so a differing count
        // gives the row up.
        if (n != ctx->codewordCounts[row]) {
            *read = false;
            return false;
        }
        // Equal readings are kept once, so the vote below is among different readings and not
        // weighted by how many lines gave each.
        if (std::find(candidates.begin(), candidates.end(), std::vector<int16_t>(codes, codes + n)) ==
            candidates.end()) {
            if (candidates.size() >= 32)
                return false;
            candidates.emplace_back(codes, codes + n);
        }
    }
    // With no reading, read is still false; with one, the codewords are already in place.
    if (candidates.size() <= 1)
        return true;
    // Several readings: each position takes the codeword that more than 0.6
    // of them agree on; a row where every position has one is read.
    *read = false;
    const int n = ctx->codewordCounts[row];
    for (int p = 0; p < n; ++p) {
        int best = -1, bestVotes = 0;
        for (const auto& a : candidates) {
            // Counts the readings that share this codeword at position p, the reading itself
            // included.
            const int votes = int(std::count_if(candidates.begin(), candidates.end(),
                                                [&](const auto& b) { return b[size_t(p)] == a[size_t(p)]; }));
            if (votes > bestVotes || (votes == bestVotes && a[size_t(p)] < best)) {
                best = a[size_t(p)];
                bestVotes = votes;
            }
        }
        // Two of three readings are enough, one of two is not. Two readings alone therefore always
        // fail, as they differ somewhere. Equal votes never pass the limit, so the choice of the
        // lower codeword above does not affect an accepted row.
        if (bestVotes <= 0.6 * double(candidates.size()))
            return false;
        ctx->codewords[row][p] = int16_t(best);
    }
    *read = true;
    return true;
}

// Every row must be read: the first that fails both ways ends the symbol, and so does a row
// without assigned lines.
bool Lines2Codewords(Pdf417ScanContext* ctx)
{
    for (int16_t row = 0; row < ctx->rowCount; ++row) {
        ctx->codewordCounts[row] = 0;
        bool read = false;
        if (!Lines2Codewords_ProcessCumul(ctx, row, &read))
            return FAIL(10, "Lines2Codewords", "Lines2Codewords_ProcessCumul failed");
        if (read)
            continue;
        if (!Lines2Codewords_ProcessEachRow(ctx, row, &read))
            return FAIL(20, "Lines2Codewords", "Lines2Codewords_ProcessEachRow failed");
        if (!read)
            return FAIL(10, "Lines2Codewords", "cannot read PDF-line");
    }
    return true;
}

// Runs the steps in the order their data needs: lines, runs, rows, codewords, each stored in the
// context for the next. Returns 1 on success and 0 otherwise, and out is written only on success.
int SegmentPdf417(const Pdf417RoadRecord* road, Pdf417SymbolRecord* out)
{
    const tagPdf417Area* area = road->area;
    const tagRect16 search = area->area, trims = area->trims;
    const int width = search.right - search.left;
    const int height = search.bottom - search.top;
    std::vector<Pdf417ScanContext> holder(1); // large: kept off the stack
    Pdf417ScanContext* ctx = holder.data();
    if (!OpenScanContext(ctx)) {
        BarReportCode(kModule, __LINE__, 5);
        return 0;
    }
    ctx->skew = area->skew;
    const int16_t areaLT[2] = {search.left, search.top}, areaRB[2] = {search.right, search.bottom};
    const int16_t trimLT[2] = {trims.left, trims.top}, trimRB[2] = {trims.right, trims.bottom};
    bool ok = false;
    // The first step that fails stops the chain. FAIL stands here as a plain statement, so control
    // still reaches CloseScanContext.
    if (!CropExactArea(area->rows, width, height, areaLT, areaRB, trimLT, trimRB, ctx))
        FAIL(60, "SegmentPdf417", "CropExactArea failed");
    else if (!BuildRuns(ctx))
        FAIL(70, "SegmentPdf417", "BuildRuns failed");
    else if (!ComputeRowCorrelation(ctx))
        FAIL(80, "SegmentPdf417", "ComputeRowCorrelation failed");
    else if (!RowSegmentation(ctx))
        FAIL(80, "SegmentPdf417", "RowSegmentation failed");
    else if (!Lines2Codewords(ctx))
        FAIL(90, "SegmentPdf417", "Lines2Codewords failed");
    else
        ok = true;
    // Results are copied before the context is cleared. The sizes come from out, so the context's
    // arrays must have the same row and column layout.
    if (ok) {
        out->rowsFound = ctx->rowCount;
        out->compact = area->compact;
        std::memcpy(out->matrix, ctx->codewords, sizeof out->matrix);
        std::memcpy(out->nCodewords, ctx->codewordCounts, sizeof out->nCodewords);
    }
    CloseScanContext(ctx);
    return ok ? 1 : 0;
}
