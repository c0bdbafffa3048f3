#pragma once
// The module grid of an Aztec symbol in its cropped byte map. Along the
// centre row and column and the reference grid lines 16 and 32 modules from
// them, modules alternate dark and light, so the runs along a band through
// one of those lines give the module cells along it; every module then
// takes its edges from the nearest bands both ways.

#include "aztec/aztec_workspace.h"

// The sums of the byte map over rect, per column (alongX) or per row.
// False when there are more than capacity of them or rect leaves the map.
bool BandProfile(const AztecWorkspace* w, bool alongX, const tagRect16& rect, int16_t* sums, int* count,
                 int capacity);

// The cells of a band through rect's rows (horizontal) or columns
// (vertical), the whole map long; `narrow` thins a thick band first. 0, or
// the code of the failure: 10 no profile, 40 a short light run before a
// closing dark one is too long, 50 a light and dark pair does not span the
// pitch, 60 an even number of cells.
int FindCenterGridLine(AztecWorkspace* w, double pitch, const tagRect16& rect, bool horizontal, bool narrow,
                       GridBand* band);

// The band of that orientation whose place is nearest the module index
// (the first on a tie), or -1 when there is none.
int NearestBand(const AztecWorkspace* w, int index, bool horizontal);

// The rectangle of every module from the bands. 0, or 10 when a band's cell
// count differs, 20 when a cell index falls outside.
int BuildModuleGrid(AztecWorkspace* w);

// Dark or light for every module by the black in its rectangle; false when
// a rectangle cannot be summed.
bool SampleModuleBits(AztecWorkspace* w);
