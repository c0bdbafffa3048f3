#pragma once
// A simple font's dictionary and its font descriptor.

#include <fonts/font_services.h>

#include <cstdint>
#include <string>

#include "objects/pdf_numbered_object.h"

// What a font dictionary is built from. Object numbers of 0 mean "none"
// (for the encoding: the encoding dictionary goes inline).
struct tagPdfFontDesc {
    std::string ResourceName;
    int32_t Kind = 1;  // 0 Type1, 1 TrueType, 2 Type3
    std::string BaseFontName;
    int32_t WidthsObject = 0;
    int32_t FirstCode = 0;
    int32_t LastCode = 0;  // 0: LastChar is not written
    int32_t EncodingObject = 0;
    int32_t DescriptorObject = 0;
    int32_t ToUnicodeObject = 0;
};

class CPdfFont : public CPdfObject {
public:
    explicit CPdfFont(int number) : CPdfObject(number) {}
    // Type, Subtype, Name, BaseFont, Encoding, [Widths], FirstChar,
    // [LastChar], [FontDescriptor], [ToUnicode]; returns true.
    bool Create(const tagPdfFontDesc& desc);
};

// The descriptor's Flags: Nonsymbolic (32), Italic (64), and from the family
// nibble FixedPitch (1) for fixed pitch, Serif (2) for roman, Script (8).
int FontDescriptorFlags(const fonts::TEXTMETRICA& metrics);

class CPdfFontDescr : public CPdfObject {
public:
    explicit CPdfFontDescr(int number) : CPdfObject(number) {}
    // Type, Ascent, CapHeight, Descent, FontName, ItalicAngle (degrees),
    // FontBBox, Flags, StemV, [FontFile2 when fontFile is not 0]; true.
    bool Create(const fonts::OUTLINETEXTMETRICA& metrics, const std::string& fontName, int fontFile);
};
