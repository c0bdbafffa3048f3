#pragma once
// Where a label's text stands inside its box: the font and size it is drawn
// in, and the offset of its baseline start from the box's bottom left,
// measured on the conversion's display context. Left aligned, the baseline
// lies one ascent below the top; bit 0x1 of the label's alignment centres
// the text, 0x2 puts it on the right (and wins), 0x4 centres it vertically
// and 0x8 sets it on its descent line above the bottom (and wins).
//
// A label marked to wrap (0x10) is laid out in lines inside its box as the
// printed sheet draws it: words are broken at the box's width, lines stack
// from the top one font height apart, each aligned on its own, and the
// vertical bits are not used.

#include <korvat/korvat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "objects/pdf_colors.h"
#include "objects/pdf_paths.h"

class CPdfConvContext;
class AMeasuringFont;

// One line of a wrapped label, placed as the whole text of a one-line label.
struct ALabelLine {
    std::string text;
    double x = 0.0; // from the box's left side
    double y = 0.0; // baseline, from the box's bottom side
};

class AStaticTextLayout {
public:
    AStaticTextLayout(CPdfConvContext* context, const tagKorvatAtom* label);
    AStaticTextLayout(const AStaticTextLayout&) = delete;
    AStaticTextLayout& operator=(const AStaticTextLayout&) = delete;

    std::string text;                // Windows-1251
    std::string font_name;           // font resource name
    int32_t font_num = 0;            // that font's object
    double font_size = 10.0;         // points
    CPPdfRect rect{0, 0, 0, 0};      // the label's box, page points
    double text_x = 0.0;             // from the box's left side
    double text_y = 0.0;             // from the box's bottom side
    CPdfNonStrokingColor* back_color = nullptr; // none: the conversion sets no background
    CPdfColorHolder* second_color = nullptr;    // nor a second colour
    std::vector<ALabelLine> lines;   // a wrapped label's lines; empty for one line

private:
    void WrapLines(const AMeasuringFont& measuring, const char* pooled, uint32_t align);
};
