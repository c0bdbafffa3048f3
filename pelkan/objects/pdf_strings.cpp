#include "objects/pdf_strings.h"

#include <algorithm>

#include "common/cp1251_table.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::ostream& writeBytes(std::ostream& os, const std::string& bytes)
{
    return os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Whether a reader takes the character for itself in a text string of one
// byte a character, which it reads as PDFDocEncoding: that gives the bytes
// 0x18 to 0x1F and 0x80 to 0xA0 other characters and leaves the other
// control bytes, 0x7F and 0xAD without any.
bool readsAsItself(char16_t unit)
{
    return unit == u'\t' || unit == u'\n' || unit == u'\r' || (unit >= 0x20 && unit < 0x7F) ||
           (unit > 0xA0 && unit <= 0xFF && unit != 0xAD);
}

bool needsSixteenBits(const std::u16string& units)
{
    return !std::all_of(units.begin(), units.end(), readsAsItself);
}

// Every line break of a text (CR LF, LF or CR) as the one CR the forms'
// texts use, so that a reader sees one break where the text has one.
std::u16string breaksAsCr(const std::u16string& units)
{
    std::u16string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] == u'\n' && i > 0 && units[i - 1] == u'\r')
            continue;
        out += units[i] == u'\n' ? u'\r' : units[i];
    }
    return out;
}

// One low byte inside a literal text string. A bare CR or LF would be read
// back as a line feed, so both go as escapes; the byte 0x0A of a unit that
// is no line feed (U+040A) must stay 0x0A.
void appendEscapedLow(std::string& out, char16_t unit)
{
    const auto low = static_cast<char>(unit & 0xFF);
    if (low == '\r')
        out += "\\r";
    else if (low == '\n')
        out += "\\n";
    else if (low == '(' || low == ')' || low == '\\')
        out.append({'\\', low});
    else
        out += low;
}

constexpr unsigned char kUnassignedByte = 0x98;
constexpr char kEsc = '\x1B';

} // namespace

std::u16string PdfTextUnits(std::string_view cp1251)
{
    std::u16string units;
    units.reserve(cp1251.size());
    // Every Windows-1251 character lies in the basic plane: one unit each.
    for (const char c : cp1251) {
        const auto byte = static_cast<unsigned char>(c);
        units +=
            byte == kUnassignedByte ? char16_t{kUnassignedByte} : static_cast<char16_t>(common::cp1251ToUnicode(byte));
    }
    return units;
}

std::string TextStringAsRead(std::string_view cp1251)
{
    std::string read;
    for (std::size_t i = 0; i < cp1251.size(); ++i) {
        if (cp1251[i] != kEsc) {
            read += cp1251[i];
            continue;
        }
        const std::size_t end = cp1251.find(kEsc, i + 1);
        if (end == std::string_view::npos)
            break;
        i = end;
    }
    return read;
}

std::ostream& CPdfString::Write(std::ostream& os)
{
    return writeBytes(os, text_);
}

std::ostream& CPdfSimpleString::Write(std::ostream& os)
{
    std::string out = "(";
    for (const char c : text_) {
        if (c == '\\' || c == '(' || c == ')')
            out += '\\';
        out += c;
    }
    out += ')';
    return writeBytes(os, out);
}

std::ostream& CPdfUString::Write(std::ostream& os)
{
    const std::u16string units = breaksAsCr(PdfTextUnits(text_));
    std::string out = "(";
    if (needsSixteenBits(units)) {
        out += "\xFE\xFF";
        for (const char16_t unit : units) {
            out += static_cast<char>(unit >> 8);
            appendEscapedLow(out, unit);
        }
    } else {
        for (const char16_t unit : units)
            appendEscapedLow(out, unit);
    }
    out += ')';
    return writeBytes(os, out).flush();
}

std::ostream& CPdfHexString::Write(std::ostream& os)
{
    std::string out = "<";
    for (const char c : text_) {
        const auto byte = static_cast<unsigned char>(c);
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0x0F];
    }
    out += '>';
    return writeBytes(os, out);
}

std::ostream& CPdfHexUString::Write(std::ostream& os)
{
    std::string out = "<";
    for (const char16_t unit : text_)
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHexDigits[(unit >> shift) & 0x0F];
    out += '>';
    return writeBytes(os, out);
}

void WritePdfTextString(const std::string& cp1251, std::ostream& os)
{
    const std::u16string units = PdfTextUnits(cp1251);
    std::string out;
    if (needsSixteenBits(units)) {
        out += "\xFE\xFF";
        for (const char16_t unit : units) {
            out += static_cast<char>(unit >> 8);
            out += static_cast<char>(unit & 0xFF);
        }
    } else {
        for (const char16_t unit : units)
            out += static_cast<char>(unit);
    }
    writeBytes(os, out).flush();
}
