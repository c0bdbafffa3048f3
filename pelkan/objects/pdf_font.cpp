/*
 * Fills the dictionaries of a font and its descriptor from prepared descriptions and Windows text
 * metrics. Other objects are referred to by number, and 0 stands for none, so the matching entry
 * is left out or, for the encoding, replaced by an inline dictionary. Each Create appends entries
 * and should run once per object, since a repeated key is written twice.
 */
#include "objects/pdf_font.h"

#include "objects/pdf_array.h"
#include "objects/pdf_cyr_encoding.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_reference.h"

namespace {

const char* subtypeOf(int32_t kind)
{
    // Every kind other than 0 and 2, including 1, is written as TrueType.
    switch (kind) {
    case 0:
        return "Type1";
    case 2:
        return "Type3";
    default:
        return "TrueType";
    }
}

CPdfReference referenceTo(int number)
{
    return CPdfReference(number, 0, "R");
}

} // namespace

bool CPdfFont::Create(const tagPdfFontDesc& desc)
{
    AddName("Type", "Font");
    AddName("Subtype", subtypeOf(desc.Kind));
    Add(CPdfName("Name"), CPdfName(desc.ResourceName));
    Add(CPdfName("BaseFont"), CPdfName(desc.BaseFontName));
    // Without an encoding object the font carries its own encoding, this one with the numero pair.
    if (desc.EncodingObject != 0)
        Add(CPdfName("Encoding"), referenceTo(desc.EncodingObject));
    else
        Add(CPdfName("Encoding"), MakeCyrEncoding(true));
    if (desc.WidthsObject != 0)
        Add(CPdfName("Widths"), referenceTo(desc.WidthsObject));
    Add(CPdfName("FirstChar"), CPdfInteger(desc.FirstCode));
    // FirstChar is written even when 0, but a LastCode of 0 counts as not given.
    if (desc.LastCode != 0)
        Add(CPdfName("LastChar"), CPdfInteger(desc.LastCode));
    if (desc.DescriptorObject != 0)
        Add(CPdfName("FontDescriptor"), referenceTo(desc.DescriptorObject));
    if (desc.ToUnicodeObject != 0)
        Add(CPdfName("ToUnicode"), referenceTo(desc.ToUnicodeObject));
    return true;
}

// Combines the bits of PDF's font descriptor Flags: 32 for nonsymbolic, 64 italic, 1 fixed pitch,
// 2 serif and 8 script. An italic roman face gives 32 + 64 + 2 = 98.
int FontDescriptorFlags(const fonts::TEXTMETRICA& metrics)
{
    int flags = 32;
    if (metrics.tmItalic)
        flags |= 64;
    // The family sits in the high four bits; the mask drops the pitch bits, which would otherwise
    // defeat the comparison.
    switch (metrics.tmPitchAndFamily & 0xF0) {
    case fonts::FF_MODERN:
        flags |= 1;
        break;
    case fonts::FF_ROMAN:
        flags |= 2;
        break;
    case fonts::FF_SCRIPT:
        flags |= 8;
        break;
    default:
        break;
    }
    return flags;
}

bool CPdfFontDescr::Create(const fonts::OUTLINETEXTMETRICA& metrics, const std::string& fontName, int fontFile)
{
    const fonts::TEXTMETRICA& tm = metrics.otmTextMetrics;
    AddName("Type", "FontDescriptor");
    Add(CPdfName("Ascent"), CPdfInteger(tm.tmAscent));
    Add(CPdfName("CapHeight"), CPdfInteger(tm.tmAscent));
    // Windows gives the descent as a positive distance below the baseline, while PDF expects a
    // negative number: 212 becomes -212.
    Add(CPdfName("Descent"), CPdfInteger(-tm.tmDescent));
    Add(CPdfName("FontName"), CPdfName(fontName));
    // The metrics hold tenths of a degree; PDF wants degrees.
    Add(CPdfName("ItalicAngle"), CPdfReal(metrics.otmItalicAngle / 10.0));
    // The order left, bottom, right, top is that of a PDF rectangle.
    CPdfArray box;
    box.AddInteger(metrics.otmrcFontBox.left);
    box.AddInteger(metrics.otmrcFontBox.bottom);
    box.AddInteger(metrics.otmrcFontBox.right);
    box.AddInteger(metrics.otmrcFontBox.top);
    Add(CPdfName("FontBBox"), box);
    Add(CPdfName("Flags"), CPdfInteger(FontDescriptorFlags(tm)));
    // The stem width is a fixed 150 for every font, not taken from the metrics.
    Add(CPdfName("StemV"), CPdfInteger(150));
    if (fontFile != 0)
        Add(CPdfName("FontFile2"), referenceTo(fontFile));
    return true;
}
