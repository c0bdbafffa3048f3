#include "convert/pdf_static_text.h"

#include "convert/pdf_static_text_layout.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_separators.h"
#include "objects/pdf_strings.h"

CPdfStaticText::CPdfStaticText(CPdfConvContext* context, const tagKorvatAtom* label)
{
    const AStaticTextLayout layout(context, label);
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
    *this << CPdfReal(layout.rect.GetLeft() + layout.text_x) << space
          << CPdfReal(layout.rect.GetBottom() + layout.text_y) << space << "Td";
    *this << CPdfSimpleString(layout.text) << " Tj ET";
    *this << " Q" << CPdfEndl();
}
