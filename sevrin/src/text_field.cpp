// Text fields: a free field's value fitted into its rectangle, a
// hand-printed field's value one character per cell.

#include "atom_font.h"
#include "fit_field_text.h"
#include "hand_print_params.h"
#include "painters.h"

#include <win/muldiv.h>

#include <algorithm>
#include <cstdlib>

namespace sevrin {

namespace {

constexpr int16_t kHandPrintedSubtype = 0;
constexpr int16_t kDefaultCellWidth = 400;  // 1/2000 inch: 0.2 inch
constexpr COLORREF kCellFrameColor = 0xF0F0F0;
constexpr UINT kCellTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;

LOGFONTA FieldFont(FormModel& model, FormHandle form, const tagKorvatText& field, int32_t dpiY)
{
    return AtomFont(model, form, static_cast<int32_t>(field.style.font), kTextDefaultPoints, dpiY);
}

// At least one unit, so that a device or width mapping to 0 never divides by zero.
int32_t CellWidth(const tagKorvatText& field, const DeviceMap& map)
{
    const int16_t stored = field.cellWidth;
    const int32_t width = stored > 0 ? stored : kDefaultCellWidth;
    const int32_t dpi = map.nonSquare ? map.deviceDpiX : map.deviceDpiY;
    return std::max(1, MulDiv(width, dpi, 2000));
}

// A right-aligned field counts its cells from the right edge and puts the
// value, in reading order, into the rightmost ones.
void DrawCells(const PaintContext& c, const RECT& rect, UINT format, int32_t cellWidth, std::string_view value)
{
    const int32_t lineWidth = std::max(1, MulDiv(4, c.map.deviceDpiY, 200));  // 0.02 inch
    const int64_t span = std::abs(int64_t{rect.right} - rect.left);
    const int64_t cells = static_cast<int64_t>(static_cast<double>(span) / cellWidth + 0.3);
    // Characters beyond the last cell are not printed.
    const int64_t shown = std::min<int64_t>(cells, static_cast<int64_t>(value.size()));
    const bool right = (format & DT_RIGHT) != 0;
    const int64_t origin = right ? rect.right - cells * cellWidth : rect.left;
    const int64_t firstFilled = right ? cells - shown : 0;
    const auto cellLeft = [&](int64_t i) { return static_cast<int32_t>(origin + i * cellWidth); };

    for (int64_t i = 0; i < shown; ++i) {
        const int64_t cellIndex = firstFilled + i;
        RECT cell{cellLeft(cellIndex), rect.top, cellLeft(cellIndex + 1), rect.bottom};
        c.dc.DrawText(value.data() + i, 1, &cell, kCellTextFormat);
    }

    const int32_t framing = HandPrintParamsOf(c.type).values[0];
    if (!(framing == 0 || (framing == 2 && value.empty())))
        return;
    HBRUSH brush = CreateSolidBrush(kCellFrameColor);
    HBRUSH previous = c.dc.SelectObject(brush);
    for (int64_t i = 0; i < cells; ++i) {
        const int32_t x0 = cellLeft(i);
        const int32_t x1 = x0 + cellWidth;
        const RECT bars[4] = {{x0, rect.top, x1, rect.top + lineWidth},
                              {x0, rect.bottom, x1, rect.bottom + lineWidth},
                              {x0, rect.top, x0 + lineWidth, rect.bottom},
                              {x1 - lineWidth, rect.top, x1, rect.bottom}};
        for (const RECT& bar : bars)
            c.dc.FillRect(&bar, brush);
    }
    c.dc.SelectObject(previous);
    DeleteObject(brush);
}

} // namespace

void DrawTextFieldValue(const PaintContext& c, const tagKorvatText& field, std::string_view value)
{
    LOGFONTA logFont = FieldFont(c.model, c.form, field, c.map.deviceDpiY);
    const tagRect16 edges = field.head.rect;
    const RECT rect = c.map.atomRect(edges);
    const UINT format = field.style.format;
    const int16_t subtype = field.subtype;
    const int savedSpacing = c.dc.GetTextCharacterExtra();

    if (subtype != kHandPrintedSubtype)
        logFont.lfHeight = FitFieldText(c.dc, logFont, value, rect, format, CurrentFittingParams());
    HFONT font = CreateFontIndirect(&logFont);
    HFONT previousFont = c.dc.SelectObject(font);
    if (subtype != kHandPrintedSubtype) {
        const int previousMode = c.dc.SetBkMode(TRANSPARENT);
        RECT target = rect;
        c.dc.DrawText(value.data(), static_cast<int>(value.size()), &target, format | DT_NOCLIP | DT_NOPREFIX);
        c.dc.SetBkMode(previousMode);
    } else {
        DrawCells(c, rect, format, CellWidth(field, c.map), value);
    }
    c.dc.SetTextCharacterExtra(savedSpacing);
    c.dc.SelectObject(previousFont);
    DeleteObject(font);
}

bool TextFitsField(CDC& dc, FormModel& model, FormHandle form, const DeviceMap& map, const tagKorvatText& field,
                   std::string_view text)
{
    LOGFONTA logFont = FieldFont(model, form, field, map.deviceDpiY);
    const tagRect16 edges = field.head.rect;
    DeviceMap unplaced = map;
    unplaced.offsetX = 0;
    unplaced.offsetY = 0;
    const RECT rect = unplaced.atomRect(edges);
    const UINT format = field.style.format;
    const int savedSpacing = dc.GetTextCharacterExtra();

    logFont.lfHeight = FitFieldText(dc, logFont, text, rect, format, CurrentFittingParams());
    HFONT font = CreateFontIndirect(&logFont);
    HFONT previousFont = dc.SelectObject(font);
    const bool fits = TextFits(dc, text, rect, format);
    dc.SetTextCharacterExtra(savedSpacing);
    dc.SelectObject(previousFont);
    DeleteObject(font);
    return fits;
}

} // namespace sevrin
