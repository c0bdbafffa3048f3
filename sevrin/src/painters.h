#pragma once
// The painters of the atom kinds, each drawing one atom of the form being
// printed. Every pen, brush and font a painter makes is deleted before it
// returns, and the device context's selections and modes are restored.

#include "device_map.h"
#include "form_model.h"
#include "value_store.h"

#include <gdi/cdc.h>
#include <korvat/atom_records.h>

#include <string>
#include <string_view>

namespace sevrin {

struct PaintContext {
    CDC& dc;
    FormModel& model;
    FormHandle form;
    int type;
    ValueMap& values;
    const DeviceMap& map;
};

// Draws with a solid black pen of the given width, restoring the old pen.
template <typename Draw>
void WithPen(CDC& dc, int32_t width, Draw&& draw)
{
    HPEN pen = CreatePen(PS_SOLID, width, 0x000000);
    HPEN previous = dc.SelectObject(pen);
    draw();
    dc.SelectObject(previous);
    DeleteObject(pen);
}

void PaintLine(const PaintContext& c, const tagKorvatLine& line);
void PaintLabel(const PaintContext& c, const tagKorvatLabel& label);
void PaintMark(const PaintContext& c, const tagKorvatMark& mark);
void PaintTextField(const PaintContext& c, const tagKorvatText& field);

// What a text field prints: the value under its caption, else (barcode
// fields excepted) under its ID or upper-cased ID. Each key asked for is
// added to the map.
std::string TextFieldValue(ValueMap& values, const tagKorvatText& field);

void PaintPicture(const PaintContext& c, const tagKorvatPict& picture);

// The value of a text field drawn into its rectangle: fitted, or one
// character per cell for a hand-printed field (subtype 0).
void DrawTextFieldValue(const PaintContext& c, const tagKorvatText& field, std::string_view value);

// Whether `text` fits the field at the height and spacing the fit search
// chooses; the field is mapped without placement offsets.
bool TextFitsField(CDC& dc, FormModel& model, FormHandle form, const DeviceMap& map, const tagKorvatText& field,
                   std::string_view text);

} // namespace sevrin
