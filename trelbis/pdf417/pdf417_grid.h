#pragma once
// The module grid of a located PDF417 symbol read from the page's grey
// levels: the zone cut out as an 8-bit image, the skew refined, codeword,
// module and row lines laid over it, and every module sampled into the
// symbol record's grey and level maps.

#include "pdf417/pdf417_records.h"

#include <hh/geometry16.h>

#include <cstdint>

struct DibInfo;

// Return codes of ReadModuleGrid.
enum : int {
    kGridNoZone = -100,
    kGridNotGrey = -110,
    kGridNoCodewordPeriod = -120,
    kGridCodewordsNotFitted = -130,
    kGridDamagedModules = -150,
    kGridNoRowPeriod = -160,
    kGridRowsNotFitted = -170,
    kGridDamagedRows = -180,
    kGridNotSampled = -190,
    kGridNotQuantised = -200,
    kGridNotTrimmed = -210,
    kGridOutOfTime = -220, // the page's recognition time ran out
};

// A new 8-bit image of the zone widened by 10 px at 300 dpi (scaled by the
// page's resolution) and clipped to the page; the clipped zone is written
// back. 1-bit pages give 255 for a set bit and leave out the zone's last
// column and row; 24-bit pages are projected on the grey axis. Null for an
// empty zone, another depth or lack of memory. The caller frees it.
DibInfo* CropZoneToGrey(const DibInfo* page, tagRect16* zone);

// Fills the symbol record's maps from area->grey around area->symbol; the
// codeword period is looked for about the module the area's bounds give,
// when the locator measured it. The rows found are the level map's rows.
// 0 on success, also for a grid larger than the maps (last error -1, both
// maps left empty); else a code above.
int ReadModuleGrid(const tagPdf417Area* area, Pdf417SymbolRecord* symbol);

// Draws the module and row lines, turned by the skew, on the debug node at
// the zone's place on the page. False when the node shows nothing.
bool DrawGrid(const int32_t* modules, int32_t moduleCount, const int32_t* rows, int32_t rowCount, int32_t skew,
              int32_t left, int32_t top, int32_t height);
