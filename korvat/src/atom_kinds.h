#pragma once
// The five atom kinds, in the order in which every walk, search and
// numbering visits their sections, and the record type of each.

#include <array>
#include <cstdint>

#include <korvat/atom_records.h>

namespace korvat {

inline constexpr std::array<uint32_t, 5> kAtomKinds = {FT_LINE, FT_LABEL, FT_TEXT, FT_MARK, FT_PICT};

constexpr bool IsAtomKind(uint32_t tp)
{
    return tp == FT_LINE || tp == FT_LABEL || tp == FT_TEXT || tp == FT_MARK || tp == FT_PICT;
}

// Position of a kind in kAtomKinds; -1 for any other kind.
constexpr int AtomKindPosition(uint32_t tp)
{
    for (int i = 0; i < static_cast<int>(kAtomKinds.size()); ++i)
        if (kAtomKinds[static_cast<std::size_t>(i)] == tp)
            return i;
    return -1;
}

// Calls f with a value-initialised pointer of the kind's record type and
// gives its result; `none` for any other kind. Lets one generic lambda serve
// all five sections.
template <typename Result, typename F>
Result WithAtomType(uint32_t tp, Result none, F&& f)
{
    switch (tp) {
    case FT_LINE:
        return f(static_cast<tagKorvatLine*>(nullptr));
    case FT_LABEL:
        return f(static_cast<tagKorvatLabel*>(nullptr));
    case FT_TEXT:
        return f(static_cast<tagKorvatText*>(nullptr));
    case FT_MARK:
        return f(static_cast<tagKorvatMark*>(nullptr));
    case FT_PICT:
        return f(static_cast<tagKorvatPict*>(nullptr));
    default:
        return none;
    }
}

// Record size of a kind: 188, 232, 1012, 461 or 412; 0 for any other kind.
inline int AtomRecordSize(uint32_t tp)
{
    return WithAtomType(tp, 0, []<typename Record>(Record*) { return static_cast<int>(sizeof(Record)); });
}

} // namespace korvat
