#pragma once
// The ToUnicode map of the forms' TrueType fonts: a CMap stream over one-byte
// codes that maps the Latin and Cyrillic letters, the digits, the numero sign
// and the blank to Unicode, so that text copied or searched in a viewer comes
// back as the form's characters. Codes it leaves out fall back on the font's
// encoding.

#include <string>

#include "objects/pdf_numbered_object.h"

class CPdfToUnicode : public CPdfObject {
public:
    explicit CPdfToUnicode(int number) : CPdfObject(number) {}

    // `faceName` as the form stores it stands as the CMap's registry text;
    // `cmapName` (the font's base font name) names the CMap. Writes the map as
    // the object's stream and its Length; returns true.
    bool Create(const std::string& faceName, const std::string& cmapName);
};
