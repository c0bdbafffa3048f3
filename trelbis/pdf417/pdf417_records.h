#pragma once
// The records of one PDF417 symbol on its way from the page to the text:
// where the symbol lies, what the grid or the scan lines read of it, and
// what the decoder reports back.

#include <hh/geometry16.h>

#include <cstdint>

struct DibInfo;

inline constexpr int kPdf417MaxRows = 90;
inline constexpr int kPdf417MaxCodes = 32; // per row, both row indicators included

#pragma pack(push, 1)
struct tagPdf417Area {
    uint8_t reserved0[4];
    uint8_t compact;       // the right side is a single termination bar
    int32_t skew;          // reading skew, 1/1024 radian
    uint8_t** rows;        // the search area's byte map, non-zero = dark
    tagRect16 area;        // the search area on the page
    tagRect16 trims;       // how far the exact symbol area lies inside it on each side
    tagRect16 symbol;      // the symbol on the page
    const DibInfo* grey;
    const DibInfo* blackWhite;
    int32_t lowModule;     // 0.9 x the smaller module width, in hundredths of a pixel
    int32_t highModule;    // 1.1 x the larger one; both 0 when not measured
    uint8_t reserved1[4];
};
#pragma pack(pop)

// A module grid: rows of cells, row 0 the last pixel row in memory order.
struct ModuleMap {
    uint8_t cells[106][816];
    int32_t rows;
    int32_t columns;
};

// The field's first PDF417 work record: its second word holds the field's
// option flags.
struct Pdf417WorkRecord {
    int32_t reserved;
    int32_t flags;
    uint8_t retry;
};

// Bit 1 of the flags: a symbol whose check words are all zero is taken
// without correction.
inline constexpr int32_t kPdf417NoCheckWords = 2;

// The field's statistics record.
struct Pdf417Stats {
    int32_t moduleWidth;
    int32_t compact;
    int32_t rows;
    int32_t columns;
    int32_t level;
};

struct Pdf417SymbolRecord {
    Pdf417WorkRecord* work;
    int16_t matrix[kPdf417MaxRows][kPdf417MaxCodes]; // -1: not read
    int16_t nCodewords[kPdf417MaxRows];
    uint8_t compact;
    int32_t rowsFound;
    uint8_t unused[4];
    ModuleMap levels;
    ModuleMap greys;
    Pdf417Stats* stats;
};
