#pragma once
// Large forms for the preprocessing test and benchmark: rows of ten atoms,
// the five kinds in turn, lines lying across and upright, some atoms deleted,
// and link records between neighbours of a row or along the whole form.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <korvat/restriction/link_mask.h>

#include "atom_id.h"
#include "atom_kinds.h"
#include "form_container.h"

namespace korvat_testing {

enum class LargeLinks {
    None,  // no records: the form's links are measured
    Rows,  // each kept atom to the next kept one of its row
    Chain, // each kept atom to the next kept one of the form
};

// The relation every record gives: the first atom ends left of the second,
// their tops level. Both relations chain.
inline constexpr uint32_t kLargeLinkMask = RL_LE | TT_EQ;

// A prefix followed by a number.
inline std::string Numbered(const char* prefix, int n)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s%d", prefix, n);
    return text;
}

inline std::string LargeAtomId(int i)
{
    return Numbered("A", i);
}

inline bool LargeAtomDeleted(int i, int deleteEvery)
{
    return deleteEvery > 0 && i % deleteEvery == deleteEvery / 2;
}

// Adds `atoms` atoms and the chosen link records; atom i is deleted when
// LargeAtomDeleted says so. Returns the linked pairs of atom numbers.
inline std::vector<std::pair<int, int>> BuildLargeForm(korvat::FormContainer& form, int atoms, LargeLinks links,
                                                       int deleteEvery)
{
    tagKorvatDefaults& d = *form.Defaults();
    for (int i = 0; i < atoms; ++i) {
        const auto row = static_cast<int16_t>(i / 10 * 60 % 30000);
        const auto col = static_cast<int16_t>(i % 10 * 200);
        const uint32_t kind = korvat::kAtomKinds[static_cast<std::size_t>(i % 5)];
        tagRect16 rect{col, row, static_cast<int16_t>(col + 150), static_cast<int16_t>(row + 40)};
        if (kind == FT_LINE)
            rect = i % 2 ? tagRect16{col, static_cast<int16_t>(row + 50), static_cast<int16_t>(col + 190),
                                     static_cast<int16_t>(row + 51)}
                         : tagRect16{static_cast<int16_t>(col + 195), row, static_cast<int16_t>(col + 196),
                                     static_cast<int16_t>(row + 55)};
        korvat::WithAtomType(kind, 0, [&]<typename Record>(Record*) {
            Record record;
            if constexpr (std::is_same_v<Record, tagKorvatLine>)
                record = d.line;
            else if constexpr (std::is_same_v<Record, tagKorvatLabel>)
                record = d.label;
            else if constexpr (std::is_same_v<Record, tagKorvatText>)
                record = d.text;
            else if constexpr (std::is_same_v<Record, tagKorvatMark>)
                record = d.mark;
            else
                record = d.pict;
            korvat::SetId(record.head.id, LargeAtomId(i).c_str());
            record.head.rect = rect;
            if (LargeAtomDeleted(i, deleteEvery))
                record.head.st |= FS_DELETED;
            if constexpr (std::is_same_v<Record, tagKorvatLabel>)
                record.str = static_cast<uint32_t>(form.AddStr(Numbered("Label text ", i).c_str(), -1));
            form.AddAtom(&record.head);
            return 0;
        });
    }

    std::vector<std::pair<int, int>> linked;
    int previous = -1;
    for (int i = 0; i < atoms && links != LargeLinks::None; ++i) {
        if (links == LargeLinks::Rows && i % 10 == 0)
            previous = -1;
        if (LargeAtomDeleted(i, deleteEvery))
            continue;
        if (previous >= 0) {
            tagKorvatLink link{};
            korvat::SetId(link.id, Numbered("K", i).c_str());
            korvat::SetId(link.atomA, LargeAtomId(previous).c_str());
            korvat::SetId(link.atomB, LargeAtomId(i).c_str());
            link.mask = kLargeLinkMask;
            form.AddLink(&link);
            linked.emplace_back(previous, i);
        }
        previous = i;
    }
    return linked;
}

// What opening a form runs on it: deleted atoms stripped, handles, links,
// line contexts. 1 when every step succeeded.
inline int PreprocessForm(korvat::FormContainer& form)
{
    form.StripDeleted();
    if (!form.ArrangeAtoms() || !form.BuildLinks())
        return 0;
    form.ComputeLinesCntx();
    return 1;
}

} // namespace korvat_testing
