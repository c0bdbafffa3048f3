/*
 * Writes the drawing operators for a row of cells: colours and line width first, then one
 * rectangle with its paint operator per cell. The q and Q around them keep these settings from
 * reaching later page content.
 */
#include "convert/pdf_hpr_ground.h"

#include <vector>

#include "convert/pdf_attribute_variants.h"
#include "objects/pdf_colors.h"
#include "objects/pdf_line_styles.h"
#include "objects/pdf_paths.h"
#include "objects/pdf_separators.h"

namespace {

// The outline colour of boxes that have only a background: the background's
// own colour, grey as its three equal components.
CPdfStrokingRGBColor strokingCopy(const CPdfNonStrokingColor& background)
{
    std::vector<double> c;
    background.GetColor()->GetComponents(c);
    // With fewer than three components the first is repeated as grey; with none the outline is
    // black.
    if (c.size() >= 3)
        return CPdfStrokingRGBColor(c[0], c[1], c[2]);
    const double level = c.empty() ? 0.0 : c[0];
    return CPdfStrokingRGBColor(level, level, level);
}

} // namespace

AHprGroundStrm::AHprGroundStrm(const ACombAttributes& cells)
{
    *this << "q ";
    const double left = cells.rect.GetLeft();
    const double bottom = cells.rect.GetBottom();
    const double height = cells.rect.GetHeight();
    const double inset = cells.line_width / 2;
    auto drawBoxes = [&](const char* paint) {
        for (int i = 0; i < cells.cell_count; ++i) {
            // With left 100, pitch 20 and line width 2, the first box runs from 101 to 119 and the
            // second from 121 to 139.
            const double x = left + inset + i * cells.cell_pitch;
            const double y = bottom + inset;
            *this << CPPdfRect(x, y, x + cells.cell_pitch - cells.line_width, bottom + height - inset) << paint;
        }
    };
    if (cells.back_color)
        *this << *cells.back_color;
    if (cells.border_color) {
        *this << CPdfLineWidth(cells.line_width) << *cells.border_color;
        // The operator b closes, fills and strokes the path, while s closes and strokes it without
        // filling.
        drawBoxes(cells.back_color ? " b" : " s");
    } else {
        *this << CPdfLineWidth(0);
        if (cells.back_color) {
            *this << strokingCopy(*cells.back_color);
            drawBoxes(" b");
        }
    }
    *this << " Q" << CPdfEndl();
}
