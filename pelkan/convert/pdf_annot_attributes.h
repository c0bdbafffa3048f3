#pragma once
// What a field builder wants of one widget: a record that it fills from an
// atom of the form and the conversion context, adjusts, and hands to the
// widget objects (pdf_widgets.h), which turn its members into dictionary
// entries. The variants here serve check boxes and text values; those for
// combo boxes, character cells and push buttons are in
// pdf_attribute_variants.h.
//
// A record owns its strings and its two rectangles. The colours it points
// at belong to someone else: the shared colours below, or colour objects of
// the field builder that outlive the widget's creation.

#include <korvat/korvat.h>

#include <cstdint>
#include <map>
#include <string>

#include "objects/pdf_colors.h"
#include "objects/pdf_paths.h"

class CPdfConvContext;

// The colours every record starts from, made on first use and kept for the
// life of the process: non-stroking black, white (1 1 1) and grey (0.5), and
// stroking black. Nothing may change or delete them.
CPdfNonStrokingRGBColor* SharedBlack();
CPdfNonStrokingRGBColor* SharedWhite();
CPdfNonStrokingRGBColor* SharedGrey();
CPdfStrokingRGBColor* SharedStrokingBlack();

// Annotation flags (F) and field flags (Ff) the fills set.
inline constexpr int32_t kAnnotPrint = 0x04;
inline constexpr int32_t kAnnotNoView = 0x20;
inline constexpr int32_t kFieldReadOnly = 0x1;
inline constexpr int32_t kFieldRequired = 0x2;
inline constexpr int32_t kShadowFieldFlags = 0x5; // read-only, not exported
inline constexpr int32_t kFieldMultiline = 0x1000;
inline constexpr int32_t kFieldPushButton = 0x10004; // push button, not exported

class AAnnotAttributes {
public:
    AAnnotAttributes();
    // Every member as it is: the copy's rectangle pointers still point into
    // the source, whose later changes to its rectangle the copy thus sees.
    // The combo box's read-only shadow relies on that; the copy must not
    // outlive its source.
    AAnnotAttributes(const AAnnotAttributes& other) = default;
    AAnnotAttributes& operator=(const AAnnotAttributes&) = delete;
    virtual ~AAnnotAttributes() = default;

    // Rectangle, name, page, font, size, flags, alignment, border and parent
    // from the atom (a text field or a mark; other kinds give only the
    // common part) and the context's current page.
    virtual void Fill(CPdfConvContext* context, const tagKorvatAtom* atom);

    int32_t page_num = 0;            // page object (P)
    std::string name;                // field name (T)
    std::string tooltip;             // TU
    std::string font_name;           // font resource name (DA, DR)
    int32_t font_num = 0;            // that font's object (DR)
    double font_size = 0.0;          // points (DA)
    CPPdfRect* common_rect = nullptr; // the widget rectangle (Rect); the fill points it at rect
    CPPdfRect* inner_rect = nullptr; // the inner box; the fill points it at rect2
    CPPdfRect rect{0, 0, 0, 0};      // widget rectangle, page points
    CPPdfRect rect2{0, 0, 0, 0};     // inner box, the widget's own coordinates
    double text_x = 0.0;             // text position inside an appearance
    double text_y = 0.0;
    double scale_x = 1.0;
    double scale_y = 1.0;
    double char_space = -1.0;        // Tc; up to 0.0001 means none
    double border_width = 0.0;       // BS W; negative means none
    int32_t border_style = -1;       // BS S as a character code ('S', 'B'); -1 none
    CPdfNonStrokingColor* text_color; // DA colour; shared black at first
    CPdfStrokingColor* border_color = nullptr; // MK BC
    CPdfNonStrokingColor* back_color = nullptr; // MK BG
    CPdfNonStrokingColor* white_color; // shared white at first
    CPdfNonStrokingColor* grey_color;  // shared grey at first
    int32_t flags = 0;               // annotation flags (F)
    int32_t field_flags = 0;         // field flags (Ff)
    int32_t optional = -1;           // 1 when the atom is optional
    int32_t quadding = -1;           // Q: 1 centred, 2 right; -1 none
    std::map<std::string, int>* actions = nullptr; // event name -> action object (AA)
    int32_t parent_num = 0;          // parent field (Parent); 0 none
    int32_t with_scripts = 1;        // 0 when the conversion makes no scripts
};

class AChkBoxAttributes : public AAnnotAttributes {
public:
    // font_name "ZaDb" and font_num 6 until a fill replaces them.
    AChkBoxAttributes();
    // The base fill, then `checked`: the value's first byte is 0x80 or above.
    void Fill(CPdfConvContext* context, const tagKorvatAtom* atom) override;

    bool checked = false;
    std::string caption = "8";       // the ZapfDingbats character drawn in the box (MK CA)
    std::string on_name = "Yes";     // name of the on state
    int32_t OnStrm = 0;              // on appearance
    int32_t OffStrm = 0;             // off appearance
};

class ATextAttributes : public AAnnotAttributes {
public:
    ATextAttributes() = default;
    ATextAttributes(const ATextAttributes& other) = default;
    // A text record from any record, as the copy above, without value,
    // maximum length or alignment.
    explicit ATextAttributes(const AAnnotAttributes& base);

    // The base fill, then for text fields the value (V and DV) and, on one
    // line, the maximum length.
    void Fill(CPdfConvContext* context, const tagKorvatAtom* atom) override;
    // The fill of a hand-print field: the rectangle fitted to whole cells,
    // the spacing making each glyph advance by one cell, and the left side
    // moved by half the spacing so that each glyph stands in the middle of
    // its cell.
    void FillHpr(CPdfConvContext* context, const tagKorvatAtom* atom);

    std::string value;               // V
    std::string def_value;           // DV
    int32_t max_len = -1;            // MaxLen; written only above 0
    int32_t least_len = 0;           // the atom's minimum character count; nothing reads it
};
