#pragma once
// Field names as a document writes them and its reader reads them back. A
// reader takes a literal string of one byte a character as PDFDocEncoding,
// which gives the bytes 0x18 to 0x1F and 0x80 to 0xA0 other characters than
// Windows-1251 does and most other control bytes none, and reads a raw CR
// in it as LF. So /T holds a name's bytes as a literal string only while
// they are printable ASCII, and any other name as a UTF-16 text string,
// whose characters every reader reads as written but one: ESC, which begins
// a language mark that the reader drops up to the next ESC. A name holding
// ESC cannot be written.

#include <string>

#include <korvat/field_names.h>

#include "objects/pdf_strings.h"

class CPdfDictionary;

namespace pelkan {

// Field names as PDF readers take them.
inline constexpr korvat::NameReading kPdfNameReading{"a PDF reader reads", TextStringAsRead};

} // namespace pelkan

// T of a field name, as above.
void AddFieldName(CPdfDictionary& dictionary, const std::string& name);
