#pragma once
// Turning the codeword matrix of one PDF417 symbol into its text: row
// indicators, Reed-Solomon correction over GF(929) and the text, byte and
// numeric compaction modes.

#include "pdf417/pdf417_records.h"

#include <records/engine_text.h>

#include <cstdint>

struct BarDecodeRecord;

inline constexpr int kPdf417MaxSequence = 2880;
inline constexpr int kPdf417TextSize = 2712;

enum : int32_t { PDF_TEXT = 0, PDF_NUMERIC = 2, PDF_BYTE = 901, PDF_BYTE6 = 924 };

struct Pdf417Setup {
    int16_t matrix[kPdf417MaxRows][kPdf417MaxCodes];
    int16_t nCodewords[kPdf417MaxRows];
    uint8_t compact;
    int32_t rowsFound;
    int32_t flags;

    int32_t rows, columns, level;
    int16_t sequence[kPdf417MaxSequence];
    int32_t descriptor, checkWords, total, dataEnd, pads;
    struct {
        int32_t ModePrev;
    } Parms;
    int32_t chainStart, current;
    char text[kPdf417TextSize];
    int32_t textLength;
    bool end, binary;
    int32_t subMode, savedSubMode;
    bool shift;
    int16_t erasures[kPdf417MaxSequence];
    int32_t erasureCount;
    // Each ECI designator met: where in the text its character set starts.
    EciMark eciMarks[kPdf417MaxSequence / 2];
    int32_t eciCount;
};

bool RecogPDF417(const Pdf417SymbolRecord* symbol, BarDecodeRecord* decode);
bool PdfReading(Pdf417Setup& s, BarDecodeRecord* decode);
bool ProcessRowIndicators(Pdf417Setup& s);
bool CheckRowIndicators(Pdf417Setup& s, bool strict);
void CopyDataCodewords(Pdf417Setup& s);
int CollectErasures(Pdf417Setup& s);
int ComputeSyndromes(Pdf417Setup& s);
int CorrectErrors(Pdf417Setup& s);
bool CheckCodes(const Pdf417Setup& s);
bool ConvertBase1ToBase2(const int16_t* digits, int count, int base1, int16_t* out, int* outCount, int base2,
                         int maxCount);
