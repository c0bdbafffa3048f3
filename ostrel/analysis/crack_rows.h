#pragma once
// The row steps of the doubled grid's distances, each with a plain routine
// and a packed twin (SSE2, 16 cells a step) that writes the same bytes.
//
// Rows are byte rows. A pixel row holds 0xFF for white and 0 for black at
// [0, w), with white at [-16, 0) and from w on to its padded end. A colour
// row holds the drawn colours of a grid row the same way (0xFF white) at
// [0, cells), white at [-16, 0) and up to 16 past its padded length.
//
// While the distances are worked out a cell holds its level: 127 on a cell
// beside one of the other colour, 127 - (steps to the nearest such cell)
// further in, at least 0. Both colours are levels of one kind, so one
// running maximum of "level - steps" across and down serves both, and the
// coded value of a cell is 255 - level for white and the level for black.

#include <cstddef>
#include <cstdint>

struct CrackRows {
    size_t cells = 0;  // 2 * width + 1 cells of a grid row
    size_t padded = 0; // past the cells, up to whole 32-cell steps
};

CrackRows CrackRowsOf(int width); // of a zone `width` pixels wide

// Colour rows of the grid: a row of pixel cells and vertical cracks from
// pixel row p, or a row of corners and horizontal cracks between pixel rows
// up and low. Both write the whole padded length.
void DrawPixelCells(const CrackRows& rows, const uint8_t* p, uint8_t* colour, bool packed);
void DrawCornerCells(const CrackRows& rows, const uint8_t* up, const uint8_t* low, uint8_t* colour,
                     bool packed);

// A grid row's levels, seeded where its colour row (mid) differs from a
// side or vertical neighbour, then carried forward along the row: level[i]
// = max over j <= i of seed[j] - (i - j).
void SeedAndCarryForward(const CrackRows& rows, const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                         uint8_t* level, bool packed);

// Carries the levels backward along the row, then down from the row above
// (downLevel, which is left holding this row's result), and stores them in
// the grid row with the cell's colour in the top bit.
void CarryBackwardAndDown(const CrackRows& rows, const uint8_t* level, const uint8_t* mid, uint8_t* downLevel,
                          uint8_t* gridRow, bool packed);

// Carries the levels of a grid row up from the row below (upLevel, left
// holding this row's result) and turns them into coded values.
void CarryUpAndCode(const CrackRows& rows, uint8_t* gridRow, uint8_t* upLevel, bool packed);

// The pixel cells of a grid row: out[x] = gridRow[2x + 1] for x < width.
void TakePixelCells(const uint8_t* gridRow, uint8_t* out, int width, bool packed);
