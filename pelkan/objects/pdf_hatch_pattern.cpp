#include "objects/pdf_hatch_pattern.h"

#include "objects/pdf_array.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"

namespace {

struct HatchStyle {
    int code;
    const char* name;
    tagHatchEntry entry;
};

// Every drawing starts with width 0, the thinnest line the device draws. The
// two single diagonals have a 9-unit box over an 8-unit step.
const HatchStyle kHatchStyles[] = {
    {0x20000000, "P1", {8, 8, "0 w 0 0 m 8 0 l s 0 0 m 0 8 l s"}}, // cross
    {0x30000000, "P2", {8, 8, "0 w 0 8 m 8 0 l s 0 0 m 8 8 l s"}}, // diagonal cross
    {0x40000000, "P3", {8, 8, "0 w 0 4 m 8 4 l s"}},               // horizontal
    {0x50000000, "P4", {8, 8, "0 w 4 0 m 4 8 l s"}},               // vertical
    {0x60000000, "P5", {9, 8, "0 w 0 8 m 8 0 l s"}},               // top left to bottom right
    {0x70000000, "P6", {9, 8, "0 w 0 0 m 8 8 l s"}},               // bottom left to top right
};

} // namespace

std::map<int, tagHatchEntry> CStandartPattern::HatchTable;

void CStandartPattern::FillHatchTable()
{
    HatchTable.clear();
    for (const HatchStyle& style : kHatchStyles)
        HatchTable.emplace(style.code, style.entry);
}

std::string CStandartPattern::GetPatternName(int style)
{
    for (const HatchStyle& known : kHatchStyles)
        if (known.code == style)
            return known.name;
    return {};
}

int CStandartPattern::Create(int style)
{
    const auto found = HatchTable.find(style);
    if (found == HatchTable.end())
        return 0;
    const tagHatchEntry& hatch = found->second;

    CPdfArray procSet;
    procSet.Add(CPdfName("PDF"));
    CPdfDictionary resources;
    resources.Add(CPdfName("ProcSet"), procSet);
    Add(CPdfName("Resources"), resources);
    Add(CPdfName("Type"), CPdfName("Pattern"));
    Add(CPdfName("PatternType"), CPdfInteger(1));
    Add(CPdfName("PaintType"), CPdfInteger(2)); // uncoloured: the painting operator gives the colour
    Add(CPdfName("TilingType"), CPdfInteger(1));
    CPdfArray box;
    for (const int side : {0, 0, hatch.CellSize, hatch.CellSize})
        box.AddInteger(side);
    Add(CPdfName("BBox"), box);
    Add(CPdfName("XStep"), CPdfInteger(hatch.Step));
    Add(CPdfName("YStep"), CPdfInteger(hatch.Step));

    *this << hatch.Drawing;
    Add(CPdfName("Length"), CPdfInteger(UpdateLength()));
    return 1;
}
