#pragma once
// Reading a full-range Aztec symbol from its module values: the rings
// around the centre module, the mode message on ring 7, the data layers two
// rings thick from ring 8 outwards with the reference grid rings left out,
// and the codewords. Both the mode message and the codewords must pass
// their check words, since a misread module would otherwise come back as
// text.

#include "aztec/aztec_workspace.h"

struct AztecLayerRow {
    int16_t side;       // modules a side
    int16_t codewords;  // in all
    int16_t wordBits;   // P
};

// Rows for 1 to 32 layers (index layers - 1).
extern const AztecLayerRow AztecLayerTable[32];

// The bits before the first codeword: the layers' bits that do not fill a
// whole codeword.
int AztecSkipBits(int layers);

void InitRings(AztecWorkspace* w);

// Side 0 to 3 of ring k, places first .. last, clockwise from the top-left
// corner, into the side buffer (appended or replacing). False for a ring,
// side or place out of range, or a module outside the symbol's grid.
bool ReadRingSide(AztecWorkspace* w, int k, int side, int first, int last, bool append);

// Layers, data codewords and check bits from ring 7; false when a side
// cannot be read or the 24 check bits do not check the message.
bool ReadModeMessage(AztecWorkspace* w);

// The bits of layers 1 to L, innermost first; false when a ring is not
// there.
bool ReadLayers(AztecWorkspace* w);

// The codewords of the reversed bit stream after the bits to skip; false
// when their count is not the layer table's, the data codewords do not
// leave room for a check word, or the check words do not check.
bool ExtractCodewords(AztecWorkspace* w);

// The data bits: every data codeword, its stuffed bit dropped. False when a
// data codeword is all zeros or all ones, which stuffing rules out.
bool CodewordsToBits(AztecWorkspace* w);

// The whole reading after the module grid: 0 with the text in w->text, or
// the step's code: 120 mode message, 130 more than 32 layers, 140 layers,
// 150 codewords, 160 data bits, 170 text.
int ReadAztecSymbol(AztecWorkspace* w);
