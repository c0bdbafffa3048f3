#pragma once
// The values of a form's text fields as the documents made of it show them.
// A value may come from a caller in any shape; the program makes a line
// break typed into a one-line field a blank, and so does every document: a
// browser's one-line control drops the breaks of its value, gluing the
// words, and a PDF field would show a break the browser does not. A
// multi-line field keeps each break, whether CR LF, CR or LF, as one.
// A value the document's reader would still read otherwise is a fault the
// console names.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <korvat/atom_records.h>
#include <korvat/field_names.h>
#include <korvat/korvat.h>

namespace korvat {

// Whether a text field shows its value on several lines.
inline bool IsMultiLine(const tagKorvatAtom& atom)
{
    return atom.tp == FT_TEXT && (reinterpret_cast<const tagKorvatText&>(atom).style.format & KT_WORDBREAK);
}

// `value` with every line break (CR LF, CR or LF) as one LF in a multi-line
// field, as one blank in a one-line field.
inline std::string ShownValue(std::string_view value, bool multiLine)
{
    std::string shown;
    shown.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\r' && value[i] != '\n') {
            shown += value[i];
            continue;
        }
        shown += multiLine ? '\n' : ' ';
        if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
            ++i;
    }
    return shown;
}

// The value of a text field as a document shows it; "" when it has none.
inline std::string ShownValue(KorvatHandle form, const tagKorvatAtom& atom)
{
    const char* value = KorvatGetValue(form, &atom);
    return value ? ShownValue(value, IsMultiLine(atom)) : std::string();
}

// A value that reaches a document's reader as another text.
struct ValueReadOtherwise {
    std::string id;    // the field's ID as stored
    std::string value; // as the document shows it
    std::string read;  // as the reader reads it
    std::string reads; // what the reader does, as a console line says it: "a PDF reader reads"

    // The fault as a console line tells it, after "holds".
    std::string Text() const
    {
        return "field \"" + ShownId(id) + "\" with the value \"" + Shortened(value) + "\", which " + reads + " as \"" +
               Shortened(read) + "\"";
    }

private:
    // A value cut to a length a console line can show.
    static std::string Shortened(std::string_view text)
    {
        constexpr std::size_t kShown = 48;
        return text.size() <= kShown ? ShownId(text) : ShownId(text.substr(0, kShown)) + "...";
    }
};

// How a document's reader reads its values.
struct ValueReading {
    std::string_view reads;                // as a console line says it: "a PDF reader reads"
    std::string (*read)(std::string_view); // a value as the reader takes it
    bool (*written)(const tagKorvatAtom&); // whether the document holds a text field's value
};

// The first text field (not deleted) of `form` whose value the document
// holds and `reading` reads otherwise than the field shows it; nothing when
// every value reaches the reader as shown. Walks the form with its one
// cursor.
inline std::optional<ValueReadOtherwise> FindValueReadOtherwise(KorvatHandle form, const ValueReading& reading)
{
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, FT_TEXT); atom; atom = KorvatGetNextAtom(form)) {
        if (atom->tp != FT_TEXT || (atom->st & FS_DELETED) || !reading.written(*atom))
            continue;
        std::string value = ShownValue(form, *atom);
        std::string taken = reading.read(value);
        if (taken != value)
            return ValueReadOtherwise{std::string(FixedText(atom->id)), std::move(value), std::move(taken),
                                      std::string(reading.reads)};
    }
    return std::nullopt;
}

} // namespace korvat
