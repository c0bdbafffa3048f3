#include "cdc_state.h"
#include "common/text_lines.h"

#include <algorithm>
#include <cstring>
#include <string_view>

using gdi::DcCall;
using gdi::DcValue;
using gdi::num;

int CDC::DrawText(const char* text, int count, RECT* rect, UINT format)
{
    const size_t length = !text ? 0 : count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    const RECT given = rect ? *rect : RECT{};
    const int height = backend_ && text && rect
                           ? NoThrow(0, [&] { return drawTextLines(text, static_cast<int>(length), rect, format); })
                           : 0;
    log([&] {
        DcCall call{"DrawText", {DcValue::bytes(std::string(text ? text : "", length))}, {num(height)}};
        gdi::appendRect(call.args, given);
        call.args.push_back(DcValue::hex(format));
        if ((format & DT_CALCRECT) && rect)
            gdi::appendRect(call.results, *rect);
        return call;
    });
    return height;
}

// Lines stack from the rectangle's top, each as high as the font's cell;
// single-line text may instead be centred or set on the bottom. The sums and
// halvings are those of GDI. DT_CALCRECT measures from the top whatever the
// vertical alignment, as GDI does, so a caller comparing the measured bottom
// with its box sees text taller than the box.
int CDC::drawTextLines(const char* text, int count, RECT* rect, UINT format)
{
    const GdiFont& font = state_->selectedFont();
    const int charExtra = state_->charExtra;
    const int lineHeight = backend_->fontMetrics(font).height();
    const bool singleLine = format & DT_SINGLELINE;
    const bool measureOnly = format & DT_CALCRECT;

    if (count == 0) {
        if (measureOnly) {
            rect->right = rect->left;
            rect->bottom = rect->top + (singleLine ? lineHeight : 0);
        }
        return lineHeight;
    }

    const std::string_view all(text, static_cast<size_t>(count));
    // Measuring costs as much as a tenth of drawing; left-aligned transparent
    // text that is only drawn has no use for its width.
    const bool needWidths = measureOnly || (format & (DT_CENTER | DT_RIGHT | DT_WORDBREAK)) || state_->bkMode == OPAQUE;
    common::MeasureText measure;
    if (needWidths)
        measure = [&](std::string_view part) { return backend_->textWidth(font, part, charExtra); };
    const std::vector<common::TextLine> lines = common::BreakTextLines(
        all, format & DT_SINGLELINE, format & DT_WORDBREAK, rect->right - rect->left, measure);

    const RECT clip = toDevice(*rect);
    const RECT* clipOrNull = (format & DT_NOCLIP) ? nullptr : &clip;
    int y = rect->top;
    int widest = 0;
    for (const common::TextLine& line : lines) {
        int x = rect->left;
        if (format & DT_CENTER)
            x = (rect->left + rect->right - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - line.width;
        if (singleLine && !measureOnly && (format & DT_VCENTER))
            y = rect->top + (rect->bottom - rect->top) / 2 - lineHeight / 2;
        else if (singleLine && !measureOnly && (format & DT_BOTTOM))
            y = rect->bottom - lineHeight;

        widest = std::max(widest, line.width);
        if (!measureOnly && line.end > line.begin) {
            if (state_->bkMode == OPAQUE) {
                RECT cell{x, y, x + line.width, y + lineHeight};
                if (clipOrNull)
                    cell = {std::max(cell.left, rect->left), std::max(cell.top, rect->top),
                            std::min(cell.right, rect->right), std::min(cell.bottom, rect->bottom)};
                fill(cell, RGB(255, 255, 255), R2_COPYPEN);
            }
            backend_->drawText(toDevice(POINT{x, y}), all.substr(line.begin, line.end - line.begin), font,
                               charExtra, clipOrNull);
        }
        y += lineHeight;
    }
    if (measureOnly) {
        rect->right = rect->left + widest;
        rect->bottom = y;
    }
    return y - rect->top;
}
