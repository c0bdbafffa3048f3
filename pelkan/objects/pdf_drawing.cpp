/*
 * Converts a line atom's rectangle into a stroked path and writes lines and rectangles as
 * self-contained drawing operators. The constructor settles width, end points, colour and dashes;
 * Write only emits them. Width, dashes and colour go out before the path, since PDF does not allow
 * graphics state changes between building a path and painting it.
 */
#include "objects/pdf_drawing.h"

#include <cstdlib>
#include <vector>

#include <korvat/atom.h>

#include "objects/pdf_page_transform.h"

namespace {

// Drawn lines dash in longer strokes than box borders of the same style
// (multipliers 4 and 3 against 3 and 2).
std::vector<double> lineDashes(uint32_t style, double w)
{
    // Lengths scale with the stroke width: a dashed line of width 0.5 gets strokes of 2 and gaps
    // of 1.5.
    switch (style) {
    case kPdfDashDotted:
        return {w};
    case kPdfDashDashed:
        return {4 * w, 3 * w};
    case kPdfDashDashDot:
        return {4 * w, 3 * w, w, 3 * w};
    default:
        return {};
    }
}

} // namespace

CPdfLine::CPdfLine(const tagKorvatAtom* atom, const CPdfPageTransform* transform)
    : CPdfLineWidth(0), CPPdfLine(0, 0, 0, 0)
{
    if (!atom || !transform)
        return;
    const tagRect16 rect = atom->rect;
    const uint32_t state = atom->st;
    const uint32_t colorRef = atom->foreground;

    const int dx = std::abs(rect.left - rect.right);
    const int dy = std::abs(rect.top - rect.bottom);
    // A band from (10, 20) to (110, 22) has dx 100 and dy 2, so it becomes a horizontal line whose
    // width comes from 2 units and whose y is the mean of both edges. Equal sides count as
    // vertical.
    if (dx > dy) {
        SetWidth(transform->ToPdfHeight(dy));
        const double y = transform->ToPdfY(rect.top) / 2 + transform->ToPdfY(rect.bottom) / 2;
        setEnds(transform->ToPdfX(rect.left), y, transform->ToPdfX(rect.right), y);
    } else {
        SetWidth(transform->ToPdfWidth(dx));
        const double x = transform->ToPdfX(rect.left) / 2 + transform->ToPdfX(rect.right) / 2;
        setEnds(x, transform->ToPdfY(rect.top), x, transform->ToPdfY(rect.bottom));
    }

    // For colour 0 no operator is written, and the stroke takes the colour already in force.
    if (colorRef != 0)
        color_ = new CPdfStrokingRGBColor(colorRef);
    // This must follow SetWidth, because the dash lengths are multiples of the width.
    if (const uint32_t style = state & FS_LINE_STYLE)
        dashPattern_ = new CPdfLineDashPattern(0.0, lineDashes(style, GetWidth()));
}

void CPdfLine::setEnds(double x1, double y1, double x2, double y2)
{
    Start().SetX(x1);
    Start().SetY(y1);
    End().SetX(x2);
    End().SetY(y2);
}

CPdfLine::~CPdfLine()
{
    delete dashPattern_;
    delete color_;
}

std::ostream& CPdfLine::Write(std::ostream& os)
{
    os << " q";
    CPdfLineWidth::Write(os);
    if (dashPattern_)
        dashPattern_->Write(os);
    if (color_)
        color_->Write(os);
    CPPdfLine::Write(os);
    return os << " S Q";
}

std::ostream& CPdfRect::Write(std::ostream& os)
{
    os << " q";
    CPdfLineWidth::Write(os);
    CPPdfRect::Write(os);
    return os << " S Q";
}
