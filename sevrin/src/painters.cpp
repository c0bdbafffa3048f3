#include "painters.h"

#include "atom_font.h"
#include "barcode_field.h"
#include "field_lookup.h"
#include "pictures.h"

#include <udrak/udrak.h>
#include <win/muldiv.h>

namespace sevrin {

namespace {

constexpr COLORREF kBlack = 0x000000;

} // namespace

void PaintLine(const PaintContext& c, const tagKorvatLine& line)
{
    const tagRect16 edges = line.head.rect;
    const RECT rect = c.map.atomRect(edges);
    HBRUSH black = CreateSolidBrush(kBlack);
    c.dc.FillRect(&rect, black);
    DeleteObject(black);
}

void PaintLabel(const PaintContext& c, const tagKorvatLabel& label)
{
    const char* text = c.model.StrPtr(c.form, static_cast<int>(label.str));
    if (text == nullptr)
        return;
    const tagRect16 edges = label.head.rect;
    RECT rect = c.map.labelRect(edges);
    const LOGFONTA logFont = AtomFont(c.model, c.form, static_cast<int32_t>(label.style.font), kLabelDefaultPoints,
                                      c.map.deviceDpiY);
    UINT format = label.style.format;
    // Word-wrapped labels cannot be centred vertically; the others are one line.
    if (format & DT_WORDBREAK)
        format = (format | DT_NOCLIP) & ~(DT_VCENTER | DT_BOTTOM);
    else
        format = (format | DT_NOCLIP | DT_SINGLELINE) & ~DT_WORDBREAK;
    HFONT font = CreateFontIndirect(&logFont);
    HFONT previousFont = c.dc.SelectObject(font);
    const int previousMode = c.dc.SetBkMode(TRANSPARENT);
    c.dc.DrawText(text, -1, &rect, format | DT_NOPREFIX);
    c.dc.SetBkMode(previousMode);
    c.dc.SelectObject(previousFont);
    DeleteObject(font);
}

void PaintMark(const PaintContext& c, const tagKorvatMark& mark)
{
    const std::string value = LookupFieldValue(c.values, AtomCaption(mark.head), AtomId(mark.head));
    const tagRect16 edges = mark.head.rect;
    const RECT r = c.map.atomRect(edges);
    WithPen(c.dc, MulDiv(1, c.map.deviceDpiX, 72), [&] { c.dc.Rectangle(r.left, r.top, r.right, r.bottom); });
    if (value != "1")
        return;
    WithPen(c.dc, MulDiv(3, c.map.deviceDpiX, 144), [&] {
        c.dc.MoveTo(r.left, r.top);
        c.dc.LineTo(r.right, r.bottom);
        c.dc.MoveTo(r.left, r.bottom);
        c.dc.LineTo(r.right, r.top);
    });
}

std::string TextFieldValue(ValueMap& values, const tagKorvatText& field)
{
    std::string value = LookupKey(values, AtomCaption(field.head));
    // A barcode's own value is never printed, so its ID is not looked up.
    if (value.empty() && field.subtype != kBarcodeSubtype)
        value = LookupIdValue(values, AtomId(field.head));
    return value;
}

void PaintTextField(const PaintContext& c, const tagKorvatText& field)
{
    const int16_t subtype = field.subtype;
    const std::string value = TextFieldValue(c.values, field);
    if (subtype == kBarcodeSubtype) {
        PaintBarcodeField(c, field);
        return;
    }
    // A hand-printed field shows its empty cells; other empty fields nothing.
    if (!value.empty() || subtype == 0)
        DrawTextFieldValue(c, field, value);
}

void PaintPicture(const PaintContext& c, const tagKorvatPict& picture)
{
    UDRAK* image = PictureImage(picture.imageToken);
    if (image == nullptr)
        return;
    const tagRect16 edges = picture.head.rect;
    RECT rect = c.map.atomRect(edges);
    if (rect.right == rect.left)
        ++rect.right;
    if (rect.bottom == rect.top)
        ++rect.bottom;
    // The image draws from the logical origin, so the origin is put at the
    // picture's corner and the picture is not offset twice.
    const POINT origin = c.dc.GetViewportOrg();
    c.dc.SetViewportOrg(origin.x + rect.left, origin.y + rect.top);
    const RECT unlimited{-10000, -10000, 10000, 10000};
    UdrakDrawRectEx(image, &c.dc, &unlimited, &rect);
    c.dc.SetViewportOrg(origin.x, origin.y);
}

} // namespace sevrin
