#pragma once
// The names a form's atoms go by. An ID is padded with blanks at its end, so
// "Field3" and "Field3 " are one ID: the form model takes only one of them,
// and the PDF and HTML documents name both "Field3". A form stored before
// may hold both; it opens and prints, but a document made of it would give
// two fields one name, and is not made. Nor is one whose reader would take a
// field under a name other than its scripts use.

#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <korvat/fixed_text.h>
#include <korvat/korvat.h>

namespace korvat {

// An ID without the blanks that pad it at its end; a blank inside it stays.
inline std::string_view IdName(std::string_view id)
{
    const std::size_t kept = id.find_last_not_of(' ');
    return id.substr(0, kept == std::string_view::npos ? 0 : kept + 1);
}

// The name of an ID field, which need not hold a NUL.
template <std::size_t N>
std::string_view IdName(const char (&id)[N])
{
    return IdName(FixedText(id));
}

// An ID as a console line shows it: a control character as an escape
// ("\r", "\x18"), every other byte as it is.
inline std::string ShownId(std::string_view id)
{
    std::string shown;
    for (const char c : id) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else if (c == '\t')
            shown += "\\t";
        else if (byte < 0x20 || byte == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else
            shown += c;
    }
    return shown;
}

// A name a document gives a helper of a field (a widget or an element that
// serves it): the field's name followed by `suffix`.
struct FieldHelper {
    std::string_view suffix; // "__l_"
    std::string_view what;   // "error lamp"
};

// How the reader of a document takes its fields' names.
struct NameReading {
    // What the reader does with a name, as a console line says it: "a
    // browser sends" (a name "as a browser sends it").
    std::string_view reads;
    // The name as the reader takes it; nullptr: as it is written.
    std::string (*read)(std::string_view name) = nullptr;
    // What the reader makes of a name it takes as written, as a console
    // line says it after the name ("whose hidden field a browser sends with
    // ..."); "" when the name means nothing of its own to the reader.
    // nullptr: no name does.
    std::string (*meaning)(std::string_view name) = nullptr;
};

// A name fault of one field (`second` empty) or between two fields.
struct FieldNameClash {
    std::string first;  // the ID as stored, blanks and all
    std::string second; // the ID as stored, or ""
    std::string how;    // what makes the two one name, or what is wrong with the first

    // The fault as a console line tells it, after "holds".
    std::string Text() const
    {
        if (second.empty())
            return "field \"" + ShownId(first) + "\", " + how;
        return "fields \"" + ShownId(first) + "\" and \"" + ShownId(second) + "\", " + how;
    }
};

// The first name fault among the fields (text fields and marks, not
// deleted) of `form`, whose document a reader takes as `reading` says: two
// whose IDs are one name, or whose names the reader takes as one; one named
// as one of `helpers` of another, as the reader takes the names; one without
// a name, or whose name the reader takes otherwise than written or gives a
// meaning of its own. Nothing when every field has a name of its own that
// reaches the reader as its scripts use it. Walks the form with its one
// cursor.
inline std::optional<FieldNameClash> FindFieldNameClash(KorvatHandle form, const std::vector<FieldHelper>& helpers,
                                                        const NameReading& reading = {})
{
    struct Field {
        std::string id, name, read;
    };
    std::vector<Field> fields; // in the form's order
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, 0); atom; atom = KorvatGetNextAtom(form)) {
        if ((atom->tp != FT_TEXT && atom->tp != FT_MARK) || (atom->st & FS_DELETED))
            continue;
        const std::string id(FixedText(atom->id));
        const std::string name(IdName(id));
        fields.push_back({id, name, reading.read ? reading.read(name) : name});
    }
    std::map<std::string_view, const Field*> byName, byRead; // the first field of each
    for (const Field& field : fields) {
        const auto [at, added] = byName.emplace(field.name, &field);
        if (!added)
            return FieldNameClash{at->second->id, field.id, "one ID once the blanks that pad IDs are dropped"};
    }
    for (const Field& field : fields) {
        const auto [at, added] = byRead.emplace(field.read, &field);
        if (!added)
            return FieldNameClash{at->second->id, field.id, "one name as " + std::string(reading.reads) + " them"};
    }
    for (const auto& [read, field] : byRead) {
        for (const FieldHelper& helper : helpers) {
            if (!read.ends_with(helper.suffix))
                continue;
            const auto base = byRead.find(read.substr(0, read.size() - helper.suffix.size()));
            if (base != byRead.end())
                return FieldNameClash{field->id, "",
                                      "named as the " + std::string(helper.what) + " of field \"" +
                                          ShownId(base->second->id) + "\""};
        }
    }
    for (const Field& field : fields) {
        if (field.name.empty())
            return FieldNameClash{field.id, "", "which has no name once the blanks that pad IDs are dropped"};
        if (field.read != field.name)
            return FieldNameClash{field.id, "",
                                  "which " + std::string(reading.reads) + " as \"" + ShownId(field.read) + "\""};
        if (std::string meaning = reading.meaning ? reading.meaning(field.name) : ""; !meaning.empty())
            return FieldNameClash{field.id, "", meaning};
    }
    return std::nullopt;
}

} // namespace korvat
