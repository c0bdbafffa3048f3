/*
 * Writes a label's drawing operators into its own stream from a finished AStaticTextLayout. The
 * layout gives offsets inside the box, and the box's left and bottom are added here to get page
 * coordinates.
 */
#include "convert/pdf_static_text.h"

#include "convert/pdf_static_text_layout.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_separators.h"
#include "objects/pdf_strings.h"

#include <vector>

CPdfStaticText::CPdfStaticText(CPdfConvContext* context, const tagKorvatAtom* label)
{
    const AStaticTextLayout layout(context, label);
    // The mask keeps the three colour bytes and drops the top one.
    CPdfNonStrokingRGBColor foreground(label->foreground & 0xFFFFFF);
    CPdfSpace space;

    *this << "q ";
    if (layout.back_color) {
        CPPdfRect box = layout.rect;
        *this << *layout.back_color << space << box << space << " f ";
    }
    *this << foreground << space;
    if (layout.second_color)
        *this << *layout.second_color << space;
    *this << "BT " << CPdfName(layout.font_name) << space << CPdfReal(layout.font_size) << " Tf ";
    // The layout leaves its line list empty for an unwrapped label, so its single text and place
    // stand in as one line.
    const std::vector<ALabelLine> oneLine = {{layout.text, layout.text_x, layout.text_y}};
    const std::vector<ALabelLine>& lines = layout.lines.empty() ? oneLine : layout.lines;
    // A Td moves from where the line before began; the first from the origin.
    double x = 0.0, y = 0.0;
    for (const ALabelLine& line : lines) {
        if (&line != &lines.front())
            *this << space;
        const double lineX = layout.rect.GetLeft() + line.x;
        const double lineY = layout.rect.GetBottom() + line.y;
        *this << CPdfReal(lineX - x) << space << CPdfReal(lineY - y) << space << "Td";
        *this << CPdfSimpleString(line.text) << " Tj";
        // Lines at y 700 and 688 with the same x give a second Td of "0 -12".
        x = lineX;
        y = lineY;
    }
    *this << " ET";
    *this << " Q" << CPdfEndl();
}
