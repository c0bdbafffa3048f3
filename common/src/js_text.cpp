/*
 * Turns raw bytes into text fit for the inside of a JavaScript string literal or for part of an
 * identifier, one byte at a time into a fresh string. Both string forms share one escaper for
 * quotes, line ends, control bytes and markup characters; the pre-escaped form first lets through
 * backslash pairs that already stand for themselves. The surrounding quotes are left to the
 * caller, and bytes from 0x80 up pass into strings unchanged.
 */
#include "common/js_text.h"

namespace common {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendHexEscape(std::string& out, const char* lead, unsigned char byte)
{
    out += lead;
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

void appendEscaped(std::string& out, unsigned char byte)
{
    switch (byte) {
    case '\\': out += "\\\\"; return;
    case '"': out += "\\\""; return;
    case '\'': out += "\\'"; return;
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    // Kept out of the text so that "</script>" or an entity can never form.
    case '<':
    case '>':
    case '&': appendHexEscape(out, "\\x", byte); return;
    default: break;
    }
    if (byte < 0x20 || byte == 0x7F)
        appendHexEscape(out, "\\x", byte);
    else
        out += static_cast<char>(byte);
}

// Punctuation that a backslash in front of leaves as itself in a string
// literal; "<", ">" and "&" are never written bare.
bool isIdentityEscape(unsigned char byte)
{
    const bool punctuation = (byte >= 0x21 && byte <= 0x2F) || (byte >= 0x3A && byte <= 0x40) ||
                             (byte >= 0x5B && byte <= 0x60) || (byte >= 0x7B && byte <= 0x7E);
    return punctuation && byte != '<' && byte != '>' && byte != '&';
}

bool isIdentifierByte(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '_' || byte >= 0xC0 || byte == 0xA8 || byte == 0xB8;
}

} // namespace

std::string jsStringBody(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text)
        appendEscaped(out, static_cast<unsigned char>(ch));
    return out;
}

std::string jsStringBodyPreEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        // A pair such as \' is copied whole, so it is not escaped twice. A backslash before a
        // letter or digit, or at the very end, is doubled instead, so a final one cannot swallow
        // the closing quote.
        if (byte == '\\' && i + 1 < text.size() && isIdentityEscape(static_cast<unsigned char>(text[i + 1]))) {
            out += text[i];
            out += text[++i];
        } else {
            appendEscaped(out, byte);
        }
    }
    return out;
}

// Since $ is itself escaped, to $24, different inputs never share a result: a-b gives a$2Db. A
// leading digit passes as it is.
std::string jsIdentifierPart(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const unsigned char byte = static_cast<unsigned char>(ch);
        if (isIdentifierByte(byte))
            out += ch;
        else
            appendHexEscape(out, "$", byte);
    }
    return out;
}

} // namespace common
