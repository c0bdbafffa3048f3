#pragma once
// Hatched boxes: one uncoloured tiling pattern object per hatch style and
// document, which the page content paints with the box's own colour. The
// style is the top four bits of a box atom's state.

#include <map>
#include <string>

#include "objects/pdf_numbered_object.h"

// The drawing of one tile.
struct tagHatchEntry {
    int CellSize; // side of the tile's square bounding box, pattern units
    int Step;     // distance between tiles, across and down
    std::string Drawing;
};

// A numbered object meant as a tiling pattern.
class CFillPattern : public CPdfObject {
public:
    explicit CFillPattern(int number) : CPdfObject(number) {}
};

// The name is kept as the interface spells it.
class CStandartPattern : public CFillPattern {
public:
    explicit CStandartPattern(int number) : CFillPattern(number) {}

    // Empties the process-wide hatch table and puts in the six drawings. The
    // document writer calls it before the first page of every document.
    static void FillHatchTable();
    static const std::map<int, tagHatchEntry>& GetHatchTable() { return HatchTable; }

    // The page resource name of a style: "P1" to "P6"; empty for a code that
    // is not a hatch style, which means no hatching.
    static std::string GetPatternName(int style);

    // Fills the pattern dictionary and the tile's drawing; 1 on success, 0
    // with the object unchanged when the style is not in the table (as
    // before the first FillHatchTable).
    int Create(int style);

private:
    static std::map<int, tagHatchEntry> HatchTable;
};
