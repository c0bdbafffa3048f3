/*
 * Writes the line style operators of a content stream, each object putting out its operands and
 * then the operator. Dash patterns come either from a border style code and width or from explicit
 * lengths.
 */
#include "objects/pdf_line_styles.h"

#include "objects/pdf_numbers.h"

std::ostream& CPdfLineWidth::Write(std::ostream& os)
{
    os.put(' ');
    WritePdfReal(os, width_);
    return os << " w";
}

CPdfLineDashPattern::CPdfLineDashPattern(uint32_t styleCode, double w)
{
    if (w < 0)
        return;
    switch (styleCode) {
    case kPdfDashDotted:
        // A single length serves for both dash and gap.
        dashLengths_ = {w};
        break;
    case kPdfDashDashed:
        dashLengths_ = {3 * w, 3 * w};
        break;
    case kPdfDashDashDot:
        // Dash, gap, dot, gap: a width of 2 gives [6 4 2 4].
        dashLengths_ = {3 * w, 2 * w, w, 2 * w};
        break;
    default:
        break;
    }
}

CPdfLineDashPattern::CPdfLineDashPattern(double phase, std::vector<double> dashLengths)
    : phase_(phase), dashLengths_(std::move(dashLengths))
{
}

std::ostream& CPdfLineDashPattern::Write(std::ostream& os)
{
    // With nothing written, the dash pattern already in force in the content stream stays.
    if (dashLengths_.empty())
        return os;
    os << " [";
    for (const double length : dashLengths_) {
        os.put(' ');
        WritePdfReal(os, length);
    }
    os << " ] ";
    WritePdfReal(os, phase_);
    return os << " d";
}

std::ostream& CPdfLineCap::Write(std::ostream& os)
{
    WritePdfInteger(os, style_);
    return os << " J";
}

std::ostream& CPdfLineJoin::Write(std::ostream& os)
{
    WritePdfInteger(os, style_);
    return os << " j";
}
