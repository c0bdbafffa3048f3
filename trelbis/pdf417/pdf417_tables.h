#pragma once
// The codeword patterns of PDF417: every codeword is 17 modules of 4 bars
// and 4 spaces, 1 to 6 modules each, bar first; a row uses cluster 0, 3 or 6
// (index 0, 1, 2) by its number modulo 3.

#include <cstdint>

struct BarSpaceEntry {
    int32_t codeword;
    char cluster0[9]; // the 8 element widths as digits, bar first
    char cluster3[9];
    char cluster6[9];
};

struct EdgeDistanceEntry {
    int32_t codeword;
    char cluster0[7]; // t1..t6, tk = ek + ek+1, as digits
    char cluster3[7];
    char cluster6[7];
};

extern const BarSpaceEntry BarSpaceTable[929];

// Built from BarSpaceTable on first use.
const EdgeDistanceEntry* EdgeDistanceTable();

// The widths of `codeword` in cluster index 0..2 as stored in the table.
const char* BarSpacePattern(int codeword, int cluster);
const char* EdgeDistancePattern(int codeword, int cluster);

// The codeword whose modules 2 to 16 (module 2 in bit 0, bar = 1) form
// `pattern` in cluster index 0..2, or -1.
int PatternToCodeword(int pattern, int cluster);
