/*
 * Builds the small objects that the widget classes put into their dictionaries. Each constructor
 * turns its arguments into entries and skips what is not given, so a dictionary for which nothing
 * was given stays empty and the caller can leave it out.
 */
#include "convert/pdf_widget_dictionaries.h"

#include <locale>
#include <sstream>

#include "convert/pdf_annot_attributes.h"
#include "objects/pdf_colors.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"

namespace {

std::string defaultAppearance(const AAnnotAttributes& aa)
{
    if (aa.font_name.empty())
        throw CPE_WrongParams("ADAString() aa->font_name=");
    std::ostringstream text;
    // PDF numbers need a point as decimal sign; a global locale with a comma would turn 10.5 into
    // "10,5".
    text.imbue(std::locale::classic());
    CPdfName(aa.font_name).Write(text);
    if (aa.font_size >= 0.0) {
        text << ' ';
        WritePdfReal(text, aa.font_size);
    }
    text << " Tf";
    if (aa.text_color) {
        text << ' ';
        aa.text_color->Write(text);
    }
    // A spacing of 0 is the PDF default, so Tc can be left out.
    if (aa.char_space > 0.0001) {
        text << ' ';
        WritePdfReal(text, aa.char_space);
        text << " Tc";
    }
    return text.str();
}

bool given(const std::string* caption)
{
    return caption && !caption->empty();
}

} // namespace

// The text is made before the base class is constructed, so a missing font throws before there is
// any string to add.
ADAString::ADAString(const AAnnotAttributes& attributes) : CPdfSimpleString(defaultAppearance(attributes))
{
}

AWidgetMKDictionary::AWidgetMKDictionary(const CPdfColor* border, const CPdfColor* background,
                                         const std::string* caption, const std::string* downCaption,
                                         const std::string* rolloverCaption, int rotation)
{
    if (border)
        Add(CPdfName("BC"), CPdfArray(*border));
    if (background)
        Add(CPdfName("BG"), CPdfArray(*background));
    if (given(caption))
        Add(CPdfName("CA"), CPdfUString(*caption));
    if (given(downCaption))
        Add(CPdfName("AC"), CPdfUString(*downCaption));
    if (given(rolloverCaption))
        Add(CPdfName("RC"), CPdfUString(*rolloverCaption));
    if (rotation != 0)
        Add(CPdfName("R"), CPdfInteger(rotation));
}

// A negative width, style -1 and no dashes together give an empty dictionary.
ABorderStyleDictionary::ABorderStyleDictionary(double width, int32_t style, const CPdfArray* dashes)
{
    if (width >= 0.0)
        Add(CPdfName("W"), CPdfReal(width));
    if (style != -1) {
        // The style's bytes, low first, up to the first zero: 'S' is "S".
        std::string name;
        // Unsigned, so that the shifts bring in zeros. 0x53 gives "S"; 0x4253 gives "SB", as the
        // low byte comes first.
        const auto code = static_cast<uint32_t>(style);
        for (int shift = 0; shift < 32 && ((code >> shift) & 0xFF) != 0; shift += 8)
            name += static_cast<char>((code >> shift) & 0xFF);
        Add(CPdfName("S"), CPdfName(name));
    }
    if (dashes)
        Add(CPdfName("D"), *dashes);
}

AAppearanceDictionary::AAppearanceDictionary(const CPdfReference& normal, const CPdfReference* down,
                                             const CPdfReference* rollover)
{
    Add(CPdfName("N"), normal);
    // Under the PDF rules a missing D or R falls back to the normal appearance.
    if (down)
        Add(CPdfName("D"), *down);
    if (rollover)
        Add(CPdfName("R"), *rollover);
}

const CPdfColor* ColorOf(const CPdfColorHolder* holder)
{
    // Passes null through, so an unset colour reaches the MK dictionary as one not given.
    return holder ? holder->GetColor() : nullptr;
}
