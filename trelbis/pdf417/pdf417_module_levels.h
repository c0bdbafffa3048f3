#pragma once
// The grey levels of a PDF417 symbol's modules turned into four levels
// (0 surely dark .. 3 surely light), and the map trimmed to the symbol.

#include "pdf417/pdf417_records.h"

#include <cstdint>

// The widest window of at least 20 levels between the 20 % quantiles of the
// histogram whose population stays within the allowance (the first window
// of 20 levels counts regardless). *start is -1 when no window fits.
int FindGreyWindow(const int32_t* histogram, int32_t bins, int32_t allowance, int32_t* start, int32_t* width,
                   int32_t* population);

// Levels from the grey map's used part; *lowContrast tells whether the
// whole-map window was narrower than 21 levels and blocks of columns got
// windows of their own. False when a window is missing.
bool QuantiseModules(ModuleMap* levels, const ModuleMap* greys, bool* lowContrast);

// Cuts both maps to the rows with both dark and light cells and the columns
// mostly dark between them. False when either bound is missing.
bool TrimModuleMap(ModuleMap* levels, ModuleMap* greys);
