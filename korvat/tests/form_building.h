#pragma once
// Building forms in tests through the container's own operations: records
// made from the form's templates, atoms added by ID and rectangle.

#include <cstring>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "atom_id.h"
#include "form_container.h"

namespace korvat_testing {

// The defaults' template of a record kind.
template <typename Record>
Record DefaultRecord(const tagKorvatDefaults& d)
{
    if constexpr (std::is_same_v<Record, tagKorvatLine>)
        return d.line;
    else if constexpr (std::is_same_v<Record, tagKorvatLabel>)
        return d.label;
    else if constexpr (std::is_same_v<Record, tagKorvatText>)
        return d.text;
    else if constexpr (std::is_same_v<Record, tagKorvatMark>)
        return d.mark;
    else
        return d.pict;
}

// The form's template of a record kind, with an ID and a rectangle.
template <typename Record>
Record Template(korvat::FormContainer& form, const std::string& id, tagRect16 rect)
{
    Record r = DefaultRecord<Record>(*form.Defaults());
    korvat::SetId(r.head.id, id.c_str());
    r.head.rect = rect;
    return r;
}

// Adds an atom of a kind; the stored record, or NULL.
template <typename Record>
Record* Add(korvat::FormContainer& form, const std::string& id, tagRect16 rect = {0, 0, 9, 9})
{
    const Record r = Template<Record>(form, id, rect);
    return reinterpret_cast<Record*>(form.AddAtom(&r.head));
}

inline tagKorvatLabel* AddLabel(korvat::FormContainer& form, const std::string& id, const char* text,
                                tagRect16 rect = {0, 0, 9, 9})
{
    tagKorvatLabel* label = Add<tagKorvatLabel>(form, id, rect);
    if (label && text)
        label->str = static_cast<uint32_t>(form.AddStr(text, -1));
    return label;
}

inline tagKorvatLink MakeLink(const char* id, const char* a, const char* b, uint32_t mask)
{
    tagKorvatLink link{};
    korvat::SetId(link.id, id);
    korvat::SetId(link.atomA, a);
    korvat::SetId(link.atomB, b);
    link.mask = mask;
    return link;
}

inline std::string IdOf(const tagKorvatAtom* atom)
{
    return atom ? korvat::IdText(atom->id).text : "(none)";
}

// Packed fields are copied out before a check binds a reference to them.
template <typename T>
T Copy(T value)
{
    return value;
}

inline bool SameRect(const tagRect16& a, const tagRect16& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace korvat_testing
