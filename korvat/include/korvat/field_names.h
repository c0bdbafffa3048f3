#pragma once
// The names a form's atoms go by. An ID is padded with blanks at its end, so
// "Field3" and "Field3 " are one ID: the form model takes only one of them,
// and the PDF and HTML documents name both "Field3". A form stored before
// may hold both; it opens and prints, but a document made of it would give
// two fields one name, and is not made.

#include <cstddef>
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

// A name a document gives a helper of a field (a widget or an element that
// serves it): the field's name followed by `suffix`.
struct FieldHelper {
    std::string_view suffix; // "__l_"
    std::string_view what;   // "error lamp"
};

// Two fields of one form whose names a document cannot tell apart.
struct FieldNameClash {
    std::string first;  // the ID as stored, blanks and all
    std::string second; // the ID as stored
    std::string helper; // "": the two IDs are one name; else what of the first the second is named as

    // The clash as a console line tells it, after "holds".
    std::string Text() const
    {
        if (helper.empty())
            return "fields \"" + first + "\" and \"" + second + "\", one ID once the blanks that pad IDs are dropped";
        return "field \"" + second + "\", named as the " + helper + " of field \"" + first + "\"";
    }
};

// The first clash among the fields (text fields and marks, not deleted) of
// `form`: two whose IDs are one name, else one named as one of `helpers` of
// another. Nothing when every field's name and its helpers' stand alone.
// Walks the form with its one cursor.
inline std::optional<FieldNameClash> FindFieldNameClash(KorvatHandle form, const std::vector<FieldHelper>& helpers)
{
    std::map<std::string, std::string, std::less<>> idOfName; // the first ID of each name
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, 0); atom; atom = KorvatGetNextAtom(form)) {
        if ((atom->tp != FT_TEXT && atom->tp != FT_MARK) || (atom->st & FS_DELETED))
            continue;
        const std::string id(FixedText(atom->id));
        const auto [at, added] = idOfName.emplace(IdName(id), id);
        if (!added)
            return FieldNameClash{at->second, id, ""};
    }
    for (const auto& [name, id] : idOfName) {
        for (const FieldHelper& helper : helpers) {
            if (!std::string_view(name).ends_with(helper.suffix))
                continue;
            const auto base = idOfName.find(std::string_view(name).substr(0, name.size() - helper.suffix.size()));
            if (base != idOfName.end())
                return FieldNameClash{base->second, id, std::string(helper.what)};
        }
    }
    return std::nullopt;
}

} // namespace korvat
