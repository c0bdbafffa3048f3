#pragma once
// Values a caller may put in a form's text fields, by the character classes
// of the field name cases: every control byte, DEL, the bytes 0x80 to 0xA0
// and the soft hyphen, line breaks of every shape in one-line and
// multi-line fields, ESC in Cyrillic and ASCII values; and the values the
// program's own fields hold. The PDF and HTML tests convert each case and
// judge what outside readers show and send; each case says what the PDF
// converter's refusing line names (the HTML styles write every value).

#include <string>
#include <vector>

#include "common/cp1251_literal.h"

namespace engine_testing {

enum class ValuedKind { OneLine, MultiLine, Cells };

struct ValuedField {
    ValuedKind kind;
    std::string value; // Windows-1251, as stored
    // What every reader shows and sends of it, each line break a LF: a break
    // in a one-line field (cells too) is a blank, as the program makes it.
    std::string shown;
};

struct FieldValueCase {
    std::vector<ValuedField> fields; // on page "ZP21", named F0, F1, ... in order
    // What the console line of a refused PDF conversion says between
    // "page 1 " and "; not written"; "" when the converter writes it.
    std::string pdfRefused;
};

// The name of the field at `index` of a case.
inline std::string ValuedFieldId(std::size_t index)
{
    return "F" + std::to_string(index);
}

inline std::vector<FieldValueCase> FieldValueCases()
{
    using namespace common::literals;
    const auto kept = [](ValuedKind kind, const std::string& value) { return ValuedField{kind, value, value}; };
    std::vector<FieldValueCase> cases;

    // Every control byte but the line breaks and ESC, and DEL, between two
    // letters; the byte 0x18 in a field of cells and 0x19 and the tab in a
    // multi-line field too.
    FieldValueCase controls;
    for (int byte = 1; byte < 0x20; ++byte) {
        if (byte == '\r' || byte == '\n' || byte == 0x1B)
            continue;
        controls.fields.push_back(kept(ValuedKind::OneLine, "A" + std::string(1, static_cast<char>(byte)) + "B"));
    }
    controls.fields.push_back(kept(ValuedKind::OneLine, "A\x7F"));
    controls.fields.push_back(kept(ValuedKind::Cells, "A\x18"));
    controls.fields.push_back({ValuedKind::MultiLine, "A\x19\r\nB\tC", "A\x19\nB\tC"});
    cases.push_back(controls);

    // The bytes 0x80 to 0x9F, 0x98 (no character) among them, beside ASCII
    // letters only, so that no Cyrillic letter decides how they are written;
    // the no-break space and the soft hyphen likewise.
    FieldValueCase high;
    for (int byte = 0x80; byte < 0xA0; ++byte)
        high.fields.push_back(kept(ValuedKind::OneLine, "B" + std::string(1, static_cast<char>(byte))));
    high.fields.push_back(kept(ValuedKind::OneLine, "G\xA0H"));
    high.fields.push_back(kept(ValuedKind::OneLine, "H\xAD"));
    high.fields.push_back(kept(ValuedKind::Cells, "\x98\xAD"));
    high.fields.push_back({ValuedKind::MultiLine, "\x98\r\n\xA0", "\x98\n\xA0"});
    cases.push_back(high);

    // Line breaks: CR LF, CR and LF are one break each; a one-line field
    // shows a blank for each.
    const std::string petrov("Петров"_cp1251);
    cases.push_back({{{ValuedKind::OneLine, "A\r\nB", "A B"},
                      {ValuedKind::OneLine, "A\rB", "A B"},
                      {ValuedKind::OneLine, "A\nB", "A B"},
                      {ValuedKind::OneLine, "A\r\n\r\nB", "A  B"},
                      {ValuedKind::OneLine, "A\n\rB", "A  B"},
                      {ValuedKind::OneLine, "\r\n" + petrov + "\r", " " + petrov + " "},
                      {ValuedKind::Cells, "A\r\nB", "A B"},
                      {ValuedKind::MultiLine, "A\r\nB", "A\nB"},
                      {ValuedKind::MultiLine, "A\rB", "A\nB"},
                      {ValuedKind::MultiLine, "A\nB", "A\nB"},
                      {ValuedKind::MultiLine, "A\r\n\r\nB\n\rC", "A\n\nB\n\nC"},
                      {ValuedKind::MultiLine, "\r\nA\r\n", "\nA\n"},
                      {ValuedKind::MultiLine, "\n\nA", "\n\nA"}},
                     ""});

    // ESC, which begins a language mark in a PDF text string: the reader
    // drops what stands up to the next ESC, or to the end.
    cases.push_back({{kept(ValuedKind::OneLine, "F"),
                      kept(ValuedKind::OneLine, std::string("Пет"_cp1251) + "\x1Bru\x1B" + std::string("ров"_cp1251))},
                     std::string("holds field \"F1\" with the value \"Пет\\x1Bru\\x1Bров\", which a PDF reader "
                                 "reads as \"Петров\""_cp1251)});
    cases.push_back(
        {{kept(ValuedKind::MultiLine, std::string("Ё"_cp1251) + "\x1B" + std::string("Ж"_cp1251))},
         std::string("holds field \"F0\" with the value \"Ё\\x1BЖ\", which a PDF reader reads as \"Ё\""_cp1251)});
    cases.push_back({{kept(ValuedKind::Cells, "A\x1B")},
                     R"(holds field "F0" with the value "A\x1B", which a PDF reader reads as "A")"});

    // Values the program's fields hold: Cyrillic, the code page's
    // punctuation, tabs and lines.
    cases.push_back({{kept(ValuedKind::OneLine, std::string("Петров Иван"_cp1251)),
                      kept(ValuedKind::OneLine, std::string("«Ёлка» № 5 — „т“ … ‹›"_cp1251)),
                      kept(ValuedKind::OneLine, std::string("A\tB\tВ"_cp1251)),
                      kept(ValuedKind::Cells, std::string("ИВАНОВ"_cp1251)),
                      {ValuedKind::MultiLine, std::string("Москва,\r\nул. 1,\r\n\r\nд. 2"_cp1251),
                       std::string("Москва,\nул. 1,\n\nд. 2"_cp1251)}},
                     ""});
    return cases;
}

} // namespace engine_testing
