#pragma once
// The string values: raw text, literal strings, text strings from
// Windows-1251 and hexadecimal strings. None adds a blank or a line break
// around its own form; the container that holds it does.

#include <string>
#include <string_view>

#include "objects/pdf_object.h"

// Text written as it stands, byte for byte: operators, or a whole inline
// dictionary given as text.
class CPdfString : public CBasePdfObject {
public:
    explicit CPdfString(std::string text) : text_(std::move(text)) {}
    std::ostream& Write(std::ostream& os) override;

private:
    std::string text_;
};

// "(" text ")" with "\", "(" and ")" escaped; every other byte as it is.
class CPdfSimpleString : public CBasePdfObject {
public:
    CPdfSimpleString() = default;
    explicit CPdfSimpleString(std::string text) : text_(std::move(text)) {}
    std::ostream& Write(std::ostream& os) override;

private:
    std::string text_;
};

// A text string from Windows-1251 text: one byte per character while a reader
// reads each byte as that character, else FE FF and UTF-16 high byte first
// (a character above U+00FF, a control character other than tab and line
// breaks, U+007F to U+00A0, U+00AD).
// Each line break (CR LF, LF or CR) is written as one "\r", the line end
// the forms' texts use.
class CPdfUString : public CBasePdfObject {
public:
    CPdfUString() = default;
    explicit CPdfUString(std::string cp1251) : text_(std::move(cp1251)) {}
    std::ostream& Write(std::ostream& os) override;

private:
    std::string text_;
};

// "<" two lowercase hex digits per byte ">".
class CPdfHexString : public CBasePdfObject {
public:
    explicit CPdfHexString(std::string bytes) : text_(std::move(bytes)) {}
    std::ostream& Write(std::ostream& os) override;
    virtual void Clear() { text_.clear(); }

private:
    std::string text_;
};

// "<" four lowercase hex digits per 16-bit unit, high digits first ">".
class CPdfHexUString : public CBasePdfObject {
public:
    explicit CPdfHexUString(std::u16string units) : text_(std::move(units)) {}
    std::ostream& Write(std::ostream& os) override;

private:
    std::u16string text_;
};

// The characters a PDF text string gives a reader for a Windows-1251 text:
// each byte's own, and the byte the code page leaves without one (0x98) as
// U+0098, the character a browser reads it as, so that a name or value
// holding it is one text in both kinds of document and a script that spells
// a name byte by byte finds the name the file holds.
std::u16string PdfTextUnits(std::string_view cp1251);

// A Windows-1251 text as a reader reads the text string written of it: an
// ESC in a 16-bit string begins a language mark, which the reader drops up
// to the next ESC (or the end). Line breaks are left as they are.
std::string TextStringAsRead(std::string_view cp1251);

// The bytes of a Windows-1251 text as a PDF text string, one byte or UTF-16 as
// CPdfUString chooses, without parentheses and escapes, for bodies that are
// not literal strings (scripts in streams).
void WritePdfTextString(const std::string& cp1251, std::ostream& os);
