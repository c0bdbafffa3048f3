#pragma once
// Reading a PDF417 symbol from the pixel rows of its byte map: every pixel
// row is a scan line cut into dark and light runs, the lines are grouped
// into symbol rows by the cluster of their codewords, and each row's
// codewords are read from the average of its lines, else line by line.

#include "pdf417/pdf417_records.h"

#include <support/bar_arena.h>

#include <cstdint>

inline constexpr int kPdf417MaxLines = 2880;
inline constexpr int kPdf417RunCapacity = 3076;

struct Pdf417ScanContext {
    int32_t skew;
    const uint8_t** lines;
    int16_t lineCount;
    int16_t lineLength;
    int16_t area[4];
    int16_t trims[4];
    int16_t** runs;
    int16_t* runCounts;
    int16_t* differences;
    int16_t (*rowTable)[2];
    int16_t rowCount;
    int16_t lineToRow[kPdf417MaxLines];
    BarArena arena;
    int16_t codewords[kPdf417MaxRows][kPdf417MaxCodes];
    int16_t codewordCounts[kPdf417MaxRows];
};

// The PDF417 road's record: its first field is the located area.
struct Pdf417RoadRecord {
    const tagPdf417Area* area;
};

int SegmentPdf417(const Pdf417RoadRecord* road, Pdf417SymbolRecord* out);
bool OpenScanContext(Pdf417ScanContext* ctx);
bool CloseScanContext(Pdf417ScanContext* ctx);
bool CropExactArea(uint8_t** rows, int width, int height, const int16_t areaLeftTop[2],
                   const int16_t areaRightBottom[2], const int16_t trimLeftTop[2], const int16_t trimRightBottom[2],
                   Pdf417ScanContext* ctx);
bool BuildRuns(Pdf417ScanContext* ctx);
bool BuildRunsRow(const uint8_t* line, int length, int16_t* runs, int16_t* count, int capacity);
bool ComputeRowCorrelation(Pdf417ScanContext* ctx);
bool Lines2Codewords(Pdf417ScanContext* ctx);

// Row reading.
bool RowSegmentation(Pdf417ScanContext* ctx);
bool Lines2Codewords_ProcessCumul(Pdf417ScanContext* ctx, int16_t row, bool* read);
bool Lines2Codewords_ProcessEachRow(Pdf417ScanContext* ctx, int16_t row, bool* read);

// Codeword matching.
// Steps over a line's empty leading bar and its space and drops the stop
// pattern's final bar, leaving whole codewords of eight runs; false when
// none is left.
bool NormalisePdf417Runs(const int16_t*& runs, int& count);
bool DecodeRunsToCodewords(Pdf417ScanContext* ctx, const int16_t* runs, int16_t runCount, int mode,
                           int16_t cluster, int16_t* codewords, int16_t capacity, int16_t* count);
bool MatchBarSpaceWidths(Pdf417ScanContext* ctx, const int widths[8], int16_t* cluster, int16_t* codeword);
bool MatchEdgeDistances(Pdf417ScanContext* ctx, const int distances[6], int16_t* cluster, int16_t* codeword);
int16_t CodewordCluster(Pdf417ScanContext* ctx, const int16_t widths[8]);

// The pattern look-up file: "<home>/../fixbin/LookTbl0.417", or the file at
// path. True when it was read whole; a file of any other size is not used.
bool LoadPdf417LookTable(const char* homeFolder);
bool LoadPdf417LookTableFile(const char* path);
void UnloadPdf417LookTable();
bool Pdf417LookTableLoaded();
