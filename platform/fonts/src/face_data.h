#pragma once
// What the font services read of a face, in font units, once when the face
// is opened: the OS/2, head, hhea and post figures and the advance width of
// each Windows-1251 code.

#include "fonts/font_services.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <optional>
#include <string>

namespace fonts::detail {

struct FaceData {
    std::string family;
    std::string style;
    unsigned unitsPerEm = 0;
    int winAscent = 0;       // OS/2 usWinAscent, else the face's ascender
    int winDescent = 0;      // OS/2 usWinDescent, else minus the face's descender
    int typoAscender = 0;
    int typoDescender = 0;
    int typoLineGap = 0;
    int hheaAscender = 0;
    int hheaDescender = 0;
    int hheaLineGap = 0;
    int maxAdvance = 0;
    int avgWidth = 0;        // OS/2 xAvgCharWidth, else the mean of the codes' advances
    int capHeight = 0;
    int xHeight = 0;
    unsigned weightClass = 400;
    unsigned fsSelection = 0;
    unsigned fsType = 0;
    PANOSE panose{};
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // head
    int italicTenths = 0;    // post italicAngle, tenths of a degree
    int caretRise = 1;
    int caretRun = 0;
    unsigned lowestPpem = 0;
    bool italic = false;
    bool fixedPitch = false;
    bool trueTypeOutlines = false;  // glyf outlines, not CFF or Type 1
    std::array<int, 256> advances{};  // per Windows-1251 code; glyph 0's for a code without glyph
};

// The figures of an open face; nothing for a face without scalable outlines
// or without an em.
std::optional<FaceData> DescribeFace(FT_Face face);

// The file's container: an sfnt font (TrueType or OpenType), an sfnt
// collection, or neither.
enum class FileKind { Other, Sfnt, Collection };
FileKind KindOfFontBytes(const unsigned char* head, std::size_t size);

} // namespace fonts::detail
