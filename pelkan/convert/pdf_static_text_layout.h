#pragma once
// Where a label's text stands inside its box: the font and size it is drawn
// in, and the offset of its baseline start from the box's bottom left,
// measured on the conversion's display context. Left aligned, the baseline
// lies one ascent below the top; bit 0x1 of the label's alignment centres
// the text, 0x2 puts it on the right (and wins), 0x4 centres it vertically
// and 0x8 sets it on its descent line above the bottom (and wins).

#include <korvat/korvat.h>

#include <cstdint>
#include <string>

#include "objects/pdf_colors.h"
#include "objects/pdf_paths.h"

class CPdfConvContext;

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
};
