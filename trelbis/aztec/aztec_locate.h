#pragma once
// Finding a full-range Aztec symbol among the boxes of a page's dark
// components: its bull's-eye of nested squares, the box around the whole
// symbol, and the symbol's exact borders in the byte map cut around it.

#include "aztec/aztec_workspace.h"

#include <hh/geometry16.h>

#include <cstdint>

struct BullsEyeParm {
    int minSide;          // a ring's shorter side must exceed it
    int maxSide;          // and its longer side stay below it
    double minAspect;     // shorter side / longer side above it
    int maxCentreDistance2;
};

// The finder's parameters at resolution factor f (dpi / 300).
BullsEyeParm AztecBullsEyeParm(float f);

struct BullsEye {
    tagRect16 rings[4];   // ascending height
    int ringCount;
    tagRect16 outer;      // all zero when none
    double innerSide;     // mean side of the innermost ring
    double pitch;         // two modules
};

// The areas found so far and what the last call did: the symbol it read,
// in the engine's character set, or why its text was refused.
struct AztecSearchState {
    tagRect16 found[18];
    int32_t count;
    uint8_t located;
    uint8_t decoded;
    char text[4096];
    int32_t textLength;
    int16_t refusal; // BAR_ERR_CHARSET or BAR_ERR_CHARACTER; 0 when read
};

// The nested boxes that best make a bull's-eye in the zone (turned by the
// skew) outside the areas found already. False when the best holds more
// than 3 rings; true otherwise, with ringCount 0 when there is none. Stops
// looking, with what it has, when the page's time runs out.
bool FindBullsEye(const BullsEyeParm& parm, const tagRect16& zone, int skew, const tagRect16* boxes, int32_t count,
                  BullsEye* eye, const AztecSearchState& state);

// The skew the symbol's area is cut with: none while it would move the
// area's far side by less than 2 pixels, else the zone's own.
int AztecByteMapSkew(int skew, int width);

// The margins {left, top, right, bottom} that trim a byte map of
// width x height to the symbol, from its column and row sums of black.
// False when no light column lies in the first (code 10) or last (code 20)
// fifth of the columns.
bool FindAztecExactArea(const int32_t* columnSums, const int32_t* rowSums, int32_t width, int32_t height,
                        tagRect16* margins, int* code);

// Points w->rows at the trimmed part of the byte rows, without copying.
bool CropExactArea(uint8_t* const* rows, int32_t width, int32_t height, const tagRect16& area,
                   const tagRect16& margins, AztecWorkspace* w);
