#pragma once
// Field IDs whose names a reader might take otherwise than the scripts use
// them, in forms a file written before may hold: control characters, the
// bytes whose meaning a PDF reader's one-byte encoding changes, line breaks,
// ESC in Cyrillic names, names a browser gives a meaning of its own. The PDF
// and HTML tests convert each case and judge the output with outside
// readers; each case says which converter refuses it, and its line.

#include <cstdio>
#include <string>
#include <vector>

#include "common/cp1251_table.h"

namespace engine_testing {

enum class NamedKind { Text, Cells, CheckBox };

struct NamedField {
    NamedKind kind;
    std::string id; // Windows-1251, as stored; a text field checks that it holds a date DD.MM.YYYY
};

struct FieldNameCase {
    std::string pageId;
    std::vector<NamedField> fields;
    // What the console line of a refused conversion says, between "page 1 "
    // and "; not written" for PDF, between "the form holds " and "; not
    // written" for HTML; "" when the converter writes the document.
    std::string pdfRefused;
    std::string htmlRefused;
};

// A good date for the field at `index`, distinct for each.
inline std::string GoodDate(std::size_t index)
{
    const auto twoDigits = [](std::size_t n) { return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10); };
    return twoDigits(index % 28 + 1) + "." + twoDigits(index / 28 % 12 + 1) + ".1978";
}

inline constexpr const char* kBadDate = "31.02.1978";

inline std::vector<FieldNameCase> FieldNameCases()
{
    const std::string zhe = "\xC6", be = "\xC1"; // Ж, Б
    std::vector<FieldNameCase> cases;

    // Every control byte but the line breaks and ESC, DEL, a CR LF pair and
    // a name that older browsers gave a meaning: one field each, written by
    // both, the byte 0x18 as a check box and 0x19 as a field of cells.
    FieldNameCase controls{"ZP21", {}, "", ""};
    for (int byte = 1; byte < 0x20; ++byte) {
        if (byte == '\r' || byte == '\n' || byte == 0x1B)
            continue;
        const NamedKind kind = byte == 0x18 ? NamedKind::CheckBox : byte == 0x19 ? NamedKind::Cells : NamedKind::Text;
        controls.fields.push_back({kind, "A" + std::string(1, static_cast<char>(byte))});
    }
    controls.fields.push_back({NamedKind::Text, "A\x7F"});
    controls.fields.push_back({NamedKind::Text, "A\r\nB"});
    controls.fields.push_back({NamedKind::Text, "isindex"});
    cases.push_back(controls);

    // The bytes 0x80 to 0x9F (Cyrillic letters and punctuation), whose byte
    // a PDF reader reads as other characters.
    FieldNameCase high{"ZP21", {}, "", ""};
    for (int byte = 0x80; byte < 0xA0; ++byte)
        high.fields.push_back({NamedKind::Text, "B" + std::string(1, static_cast<char>(byte))});
    cases.push_back(high);

    // No-break space and soft hyphen beside ASCII names only, so that no
    // Cyrillic letter puts the scripts into UTF-16 anyway.
    cases.push_back(
        {"ZP21", {{NamedKind::Text, "G\xA0"}, {NamedKind::Text, "H\xAD"}, {NamedKind::Text, "F1"}}, "", ""});

    // Cyrillic names with control characters, written as UTF-16 in PDF.
    cases.push_back({"ZP21",
                     {{NamedKind::Text, zhe + "\x18"},
                      {NamedKind::Text, zhe + "\x1F"},
                      {NamedKind::CheckBox, zhe + "\x7F"},
                      {NamedKind::Text, zhe + "\r\n" + be},
                      {NamedKind::Text, zhe + be}},
                     "",
                     ""});

    // Page IDs with a byte a PDF reader reads otherwise, and with a CR.
    cases.push_back({"ZP\x18", {{NamedKind::Text, "F1"}, {NamedKind::Text, "F2"}}, "", ""});
    cases.push_back({"Z\rP", {{NamedKind::Text, "F1"}}, "", ""});

    // Line breaks a browser sends as CR LF.
    cases.push_back({"ZP21",
                     {{NamedKind::Text, "A\rB"}, {NamedKind::Text, "F1"}},
                     "",
                     R"(field "A\rB", which a browser sends as "A\r\nB")"});
    cases.push_back(
        {"ZP21", {{NamedKind::CheckBox, "A\nB"}}, "", R"(field "A\nB", which a browser sends as "A\r\nB")"});
    cases.push_back({"ZP21",
                     {{NamedKind::Text, "A\rB"}, {NamedKind::Text, "A\nB"}},
                     "",
                     R"(fields "A\rB" and "A\nB", one name as a browser sends them)"});
    cases.push_back({"ZP21",
                     {{NamedKind::Text, "A\r\nB"}, {NamedKind::Text, "A\nB"}},
                     "",
                     R"(fields "A\r\nB" and "A\nB", one name as a browser sends them)"});

    // ESC, which begins a language mark in a PDF text string.
    cases.push_back({"ZP21",
                     {{NamedKind::Text, zhe + be}, {NamedKind::Text, zhe + "\x1Bru\x1B" + be}},
                     "holds fields \"" + zhe + be + "\" and \"" + zhe + R"(\x1Bru\x1B)" + be +
                         "\", one name as a PDF reader reads them",
                     ""});
    cases.push_back(
        {"ZP21",
         {{NamedKind::Text, zhe + "\x1Bru\x1B" + be}},
         "holds field \"" + zhe + R"(\x1Bru\x1B)" + be + "\", which a PDF reader reads as \"" + zhe + be + "\"",
         ""});
    cases.push_back(
        {"ZP21", {{NamedKind::CheckBox, "A\x1B"}}, R"(holds field "A\x1B", which a PDF reader reads as "A")", ""});
    cases.push_back(
        {"ZP\x1B", {{NamedKind::Text, "F1"}}, R"(has page ID "ZP\x1B", which a PDF reader reads as "ZP")", ""});

    // A browser sends a hidden field of this name, in any letter case, with
    // the page's encoding for its value.
    const char* const kCharset = ", whose hidden field a browser sends with the page's encoding for its value";
    for (const char* name : {"_charset_", "_CHARSET_", "_ChArSeT_"})
        cases.push_back({"ZP21",
                         {{NamedKind::Text, "F1"},
                          {std::string(name) == "_CHARSET_" ? NamedKind::CheckBox : NamedKind::Text, name}},
                         "",
                         "field \"" + std::string(name) + "\"" + kCharset});

    // No name at all: a browser does not send it, a PDF field without one is none.
    cases.push_back({"ZP21",
                     {{NamedKind::Text, "F1"}, {NamedKind::Text, "   "}},
                     R"(holds field "   ", which has no name once the blanks that pad IDs are dropped)",
                     R"(field "   ", which has no name once the blanks that pad IDs are dropped)"});
    return cases;
}

// A Windows-1251 text as a JSON (and JavaScript) string literal: every
// character outside printable ASCII as a \u escape. The one byte the code
// page leaves without a character, 0x98, stands for U+0098, as a browser and
// a PDF reader of the converters' documents read it.
inline std::string JsonString(const std::string& cp1251)
{
    std::string out = "\"";
    for (const char c : cp1251) {
        const auto byte = static_cast<unsigned char>(c);
        const char32_t unit = byte == 0x98 ? 0x98 : common::cp1251ToUnicode(byte);
        if (unit == '"' || unit == '\\') {
            out += '\\';
            out += c;
        } else if (unit >= 0x20 && unit < 0x7F) {
            out += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
            out += escape;
        }
    }
    return out + "\"";
}

// The name of an ID without the blanks that pad it.
inline std::string PaddedIdName(std::string id)
{
    id.erase(id.find_last_not_of(' ') + 1);
    return id;
}

} // namespace engine_testing
