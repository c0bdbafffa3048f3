#include "convert/pdf_attribute_variants.h"

#include <korvat/atom_records.h>
#include <korvat/form_info.h>
#include <win/muldiv.h>

#include <cstdlib>

#include "convert/pdf_conv_context.h"
#include "convert/pdf_form_font.h"
#include "objects/pdf_page_fonts.h"

namespace {

const tagKorvatText* textField(const tagKorvatAtom* atom)
{
    return atom->tp == FT_TEXT ? reinterpret_cast<const tagKorvatText*>(atom) : nullptr;
}

// The right side moved to the end of the last whole cell.
void snapToCells(AAnnotAttributes& record, const ACellGeometry& cells)
{
    const CPPdfRect& r = record.rect;
    record.rect.Set(r.GetLeft(), r.GetBottom(), r.GetLeft() + cells.cells * cells.pitch, r.GetTop());
    record.border_width = 0.0;
}

// The spacing that makes every glyph of the field's font advance by one
// cell, from the font's average width; unchanged without a display context.
void measureCellSpacing(CPdfConvContext* context, const tagKorvatText& text, AAnnotAttributes& record,
                        double pitch)
{
    const AFormFont font = ReadFormFont(context->FormHandle, FormFontNumber(text.head));
    const AMeasuringFont measuring(context->DisplayDC, font.logFont);
    if (!measuring.ok())
        return;
    const double average = measuring.Metrics().otmTextMetrics.tmAveCharWidth / 1000.0;
    record.char_space = pitch - average * record.font_size;
}

} // namespace

ACellGeometry CellGeometry(const CPdfConvContext& context, const tagKorvatText& text)
{
    tagKorvatInfo info{};
    KorvatGetInfo(context.FormHandle, &info);
    int32_t tenths = text.cellWidth;
    if (tenths == 0)
        tenths = MulDiv(400, info.xDpi, 200);
    ACellGeometry geometry;
    geometry.cells = MulDiv(10, std::abs(text.head.rect.right - text.head.rect.left), tenths);
    const auto whole = static_cast<int32_t>(tenths / 10.0);
    geometry.pitch = context.Transform ? context.Transform->ToPdfWidth(whole) : 0.0;
    return geometry;
}

void AComboAttributes::Fill(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    AAnnotAttributes::Fill(context, atom);
    const tagKorvatText* text = textField(atom);
    if (!text)
        return;
    if (text->maxChars > 0)
        max_len = text->maxChars;
    if (text->minChars > 0)
        least_len = text->minChars;
    field_kind = static_cast<int8_t>(text->vocBits);
    if (text->subtype != 0)
        return;
    const ACellGeometry cells = CellGeometry(*context, *text);
    measureCellSpacing(context, *text, *this, cells.pitch);
    snapToCells(*this, cells);
}

void ACombAttributes::Fill(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    ATextAttributes::Fill(context, atom);
    value.clear();
    def_value.clear();
    const tagKorvatText* text = textField(atom);
    if (!text)
        return;
    const ACellGeometry cells = CellGeometry(*context, *text);
    cell_count = cells.cells;
    cell_pitch = cells.pitch;
    snapToCells(*this, cells);
}

void ATextAttributes::FillHpr(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    ATextAttributes::Fill(context, atom);
    const tagKorvatText* text = textField(atom);
    if (!text)
        return;
    const ACellGeometry cells = CellGeometry(*context, *text);
    measureCellSpacing(context, *text, *this, cells.pitch);
    snapToCells(*this, cells);
    // Half the spacing before the first glyph centres every glyph in its
    // cell. Unmeasured, the spacing is still -1: the field starts half a
    // point early, as files made without a display have it.
    rect.Set(rect.GetLeft() + char_space / 2, rect.GetBottom(), rect.GetRight(), rect.GetTop());
}

void AButtonAttributes::Fill(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    AAnnotAttributes::Fill(context, atom);
    caption = tooltip;
    down_caption = caption;
}
