#pragma once
// The encoding of the forms' TrueType fonts, whose character codes are the
// bytes of Windows-1251 text: WinAnsiEncoding with Differences that give each
// code whose Windows-1251 character WinAnsi lacks the glyph name a viewer
// looks up in the font's Unicode cmap. Without them a viewer would draw
// WinAnsi's glyphs there (Ў as ¡, Є as ª, Ђ as €).
//
// Differences, one pair a line: the digits 48-57, the numero sign 185 (left
// out by CPdfCyrEncoding), the 33 capitals А-Я and the 33 small letters а-я
// (Ё and ё seventh, at 168 and 184) with their "afii" names, then every
// other code from 0x80 whose character differs from WinAnsi's, in code order.

#include "objects/pdf_dictionary.h"
#include "objects/pdf_indirect_objects.h"

// The dictionary /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences.
CPdfDictionary MakeCyrEncoding(bool withNumero);

// The encoding as an object of its own, without the numero pair.
class CPdfCyrEncoding : public CPdfDictionaryObject {
public:
    explicit CPdfCyrEncoding(int number);
};
