#pragma once
// The working record of one Aztec reading: the cropped byte map of the
// symbol, the grid bands measured across it, the module grid with the value
// of every module, and what the ring reader and the text decoder build from
// those. Cleared at the start of every call.

#include "support/bar_arena.h"

#include <hh/geometry16.h>
#include <records/engine_text.h>

#include <cstdint>

// Modules a side of the largest symbol, and rings around the centre module.
inline constexpr int kAztecMaxSide = 151;
inline constexpr int kAztecRings = 74;
// Bits of the data layers of the largest symbol the rings reach (31 layers).
inline constexpr int kAztecMaxBits = (16 * 31 + 112) * 31;
inline constexpr int kAztecMaxCodewords = 1664;
// The decoded text with its terminator.
inline constexpr int kAztecTextSize = 4108;
// ECI designators a symbol's data bits can hold: each takes at least 12
// bits (FLG(n) in Punct mode, n, one digit).
inline constexpr int kAztecMostEcis = kAztecMaxBits / 12 + 1;

// A horizontal or vertical band of the byte map and the module cells along it.
struct GridBand {
    tagRect16 rect;
    int16_t place;                     // the module row (or column) it follows
    int16_t cells[kAztecMaxSide][2];   // (start, end) pixels along the band
    int16_t count;
};

struct AztecRing {
    int16_t side, number, left, top, right, bottom;
};

struct AztecWorkspace {
    int skew;

    // The symbol's byte rows, 1 for black, cut to its exact area.
    uint8_t** rows;
    int16_t height, width;
    tagRect16 area;
    tagRect16 margins;
    BarArena arena;

    // [0] horizontal, [1] vertical; centre, -16, +16, -32, +32 in that order.
    GridBand bands[2][9];
    int bandLevels;

    uint8_t modules[kAztecMaxSide][kAztecMaxSide];     // [row][column], 1 dark
    tagRect16 moduleRects[kAztecMaxSide][kAztecMaxSide];
    int16_t n, centreColumn, centreRow;

    AztecRing rings[kAztecRings];
    uint8_t side[4 * kAztecMaxSide];
    int32_t sideCount;

    // Mode message: layers, data codewords, the 24 check bits (the first
    // read the lowest) and all 40 bits in reading order for their check.
    int32_t layers, dataWords;
    uint32_t checkBits;
    uint8_t modeBits[40];

    uint8_t bits[kAztecMaxBits];
    int32_t bitCount;
    int32_t wordBits;   // P

    uint16_t codewords[kAztecMaxCodewords];
    int32_t codewordCount;
    int32_t skipBits;

    // Text decoder: the data bits without their stuffed bits.
    uint8_t data[kAztecMaxBits];
    int32_t position, dataEnd;
    int mode, savedMode;
    bool shiftPending, byteMode;
    char text[kAztecTextSize];
    int32_t textLength;
    // Where in the text the character set of each ECI met begins.
    EciMark eciMarks[kAztecMostEcis];
    int32_t eciCount;
};
