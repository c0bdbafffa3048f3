#pragma once
// The attribute records of combo boxes, character cells and push buttons,
// and the fitting of a hand-printed field to its cells: a row of cells
// holds one character each, so the widget is cut to a whole number of cells
// and the character spacing makes every glyph advance by one cell.
//
// Cells: a text field's pitch is kept in tenths of a form pixel, 0 standing
// for a fifth of an inch; the number of cells is the field's width over the
// pitch, rounded to the nearest whole.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "convert/pdf_annot_attributes.h"

struct tagKorvatText;

// (export value, display text) pairs, in list order.
using AOptionList = std::vector<std::pair<std::string, std::string>>;

class AComboAttributes : public AAnnotAttributes {
public:
    AComboAttributes() { border_width = 0.0; }

    // The base fill, the character counts and the field kind; a field of
    // cells is fitted to them, its spacing measured.
    void Fill(CPdfConvContext* context, const tagKorvatAtom* atom) override;

    std::string value;               // MK CA, V and DV
    int32_t least_len = -1;          // the atom's minimum character count
    int32_t max_len = -1;            // its maximum character count
    int32_t cell_count = -1;         // not set by the fill
    const AOptionList* options = nullptr; // the Opt array; null for none
    int32_t field_kind = 0;          // the atom's word-list flag byte, sign-extended
};

// The cells of a hand-printed field, for drawing their boxes.
class ACombAttributes : public ATextAttributes {
public:
    ACombAttributes() = default;

    // The text fill without the value (a hand-print widget carries none),
    // fitted to whole cells; no font is measured.
    void Fill(CPdfConvContext* context, const tagKorvatAtom* atom) override;

    int32_t cell_count = 0;
    double line_width = 1.44;        // of the cell boxes, points
    double cell_pitch = 0.0;         // points
};

class AButtonAttributes : public AAnnotAttributes {
public:
    AButtonAttributes() = default;

    // The base fill; the caption is the tool tip, pressed as well as up.
    void Fill(CPdfConvContext* context, const tagKorvatAtom* atom) override;

    std::string caption;             // MK CA
    std::string down_caption;        // MK AC
    std::string rollover_caption;    // MK RC
};

struct ACellGeometry {
    int32_t cells = 0;
    double pitch = 0.0;              // points
};

// The cells of a text field on the context's current page.
ACellGeometry CellGeometry(const CPdfConvContext& context, const tagKorvatText& text);
