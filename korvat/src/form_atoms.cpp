// Counting, walking, finding, adding, deleting and stripping the atoms of
// the five sections.

#include <climits>
#include <cstdio>
#include <cstring>

#include <hh/assertion.h>
#include <hh/rect16.h>
#include <korvat/field_names.h>

#include "atom_id.h"
#include "form_container.h"
#include "line_orientation.h"
#include "run_time_slots.h"

namespace korvat {

namespace {

// Puts inverted edges in order, the smaller value first.
void NormalizeEdges(tagRect16& r)
{
    const int16_t left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    if (right < left) {
        r.left = right;
        r.right = left;
    }
    if (bottom < top) {
        r.top = bottom;
        r.bottom = top;
    }
}

const char* AtomWord(uint32_t kind)
{
    switch (kind) {
    case FT_LINE:
        return "Line";
    case FT_LABEL:
        return "Label";
    case FT_TEXT:
        return "Field";
    case FT_MARK:
        return "Mark";
    case FT_PICT:
        return "Picture";
    default:
        return "Atom";
    }
}

} // namespace

int FormContainer::SectionCount(uint32_t kind) const
{
    return WithAtomType(kind, -1, [this]<typename Record>(Record*) { return Count<Record>(); });
}

void FormContainer::SetKindTotal(uint32_t kind, int count)
{
    const auto total = static_cast<uint16_t>(count);
    switch (kind) {
    case FT_LINE:
        info.totals.lines = total;
        break;
    case FT_LABEL:
        info.totals.labels = total;
        break;
    case FT_TEXT:
        info.totals.texts = total;
        break;
    case FT_MARK:
        info.totals.marks = total;
        break;
    case FT_PICT:
        info.totals.picts = total;
        break;
    default:
        HH_CHECK(IsAtomKind(kind));
    }
}

tagKorvatAtom* FormContainer::AtomAt(uint32_t kind, int index)
{
    return WithAtomType(kind, static_cast<tagKorvatAtom*>(nullptr), [&]<typename Record>(Record*) {
        Record* record = RecordAt<Record>(index);
        return record ? &record->head : nullptr;
    });
}

const tagKorvatAtom* FormContainer::AtomAt(uint32_t kind, int index) const
{
    return const_cast<FormContainer*>(this)->AtomAt(kind, index);
}

int FormContainer::GetAtomsCount(uint32_t kind) const
{
    if (!HH_CHECK(IsAtomKind(kind)))
        return 0;
    return WithAtomType(kind, 0, [this]<typename Record>(Record*) {
        const XStack<Record>& section = Section<Record>();
        const Record* records = section.GetData();
        int count = 0;
        for (int i = 0, n = section.GetCurCnt(); i < n; ++i)
            count += (records[i].head.st & FS_DELETED) ? 0 : 1;
        return count;
    });
}

int FormContainer::GetAtomsTotalCount() const
{
    int total = 0;
    for (uint32_t kind : kAtomKinds)
        total += SectionCount(kind);
    return total;
}

void FormContainer::AdvanceCursor()
{
    if (cursor.index < INT_MAX)
        ++cursor.index;
}

tagKorvatAtom* FormContainer::CursorAtom()
{
    tagKorvatAtom* atom = AtomAt(cursor.kind, cursor.index);
    while (!atom && cursor.allKinds && cursor.kindPos + 1 < static_cast<int>(kAtomKinds.size())) {
        ++cursor.kindPos;
        cursor.kind = kAtomKinds[static_cast<std::size_t>(cursor.kindPos)];
        cursor.index = 0;
        atom = AtomAt(cursor.kind, 0);
    }
    return atom;
}

tagKorvatAtom* FormContainer::GetFirstAtom(uint32_t kind)
{
    if (kind != 0 && !HH_CHECK(IsAtomKind(kind)))
        return nullptr;
    cursor.index = 0;
    cursor.allKinds = kind == 0;
    cursor.kindPos = kind == 0 ? 0 : AtomKindPosition(kind);
    cursor.kind = kAtomKinds[static_cast<std::size_t>(cursor.kindPos)];
    return CursorAtom();
}

tagKorvatAtom* FormContainer::GetNextAtom()
{
    if (cursor.kind == 0)
        return nullptr;
    AdvanceCursor();
    return CursorAtom();
}

template <typename Matches>
tagKorvatAtom* FormContainer::FindAtomWhere(Matches matches)
{
    // One dispatch per kind; the section is then walked as its own records.
    for (uint32_t kind : kAtomKinds) {
        tagKorvatAtom* found =
            WithAtomType(kind, static_cast<tagKorvatAtom*>(nullptr), [&]<typename Record>(Record*) -> tagKorvatAtom* {
                XStack<Record>& section = Section<Record>();
                Record* records = section.GetData();
                for (int i = 0, n = section.GetCurCnt(); i < n; ++i) {
                    if (matches(records[i].head))
                        return &records[i].head;
                }
                return nullptr;
            });
        if (found)
            return found;
    }
    return nullptr;
}

tagKorvatAtom* FormContainer::FindAtom(const char* id)
{
    if (!HH_CHECK(id != nullptr))
        return nullptr;
    return FindAtomWhere([id](const tagKorvatAtom& atom) { return SameId(atom.id, id); });
}

tagKorvatAtom* FormContainer::FindAtomNamed(std::string_view name)
{
    return FindAtomWhere([name](const tagKorvatAtom& atom) { return IdName(atom.id) == name; });
}

bool FormContainer::IsFreeId(std::string_view id)
{
    return !id.empty() && !FindAtomNamed(IdName(id));
}

tagKorvatAtom* FormContainer::GetLastAtom()
{
    return lastAddedKind ? AtomAt(lastAddedKind, lastAddedIndex) : nullptr;
}

tagKorvatAtom* FormContainer::AddAtom(const tagKorvatAtom* record)
{
    if (!HH_CHECK(record != nullptr))
        return nullptr;
    if (!IsFreeId(FixedText(record->id)))
        return nullptr;
    const uint32_t kind = record->tp;
    if (!HH_CHECK(IsAtomKind(kind)))
        return nullptr;
    return WithAtomType(kind, static_cast<tagKorvatAtom*>(nullptr), [&]<typename Record>(Record*) -> tagKorvatAtom* {
        Record copy;
        std::memcpy(&copy, record, sizeof copy);
        // The run-time slot of a stored record belongs to that record alone:
        // a copy that took the caller's would free one value twice.
        if constexpr (WithRunTimeSlot<Record>)
            ClearRunTimeSlot(copy);
        NormalizeEdges(copy.head.rect);
        if (kind == FT_LINE)
            copy.head.st = WithLineOrientation(copy.head.st, copy.head.rect);
        int index = 0;
        if (!AppendCounted(copy, &index))
            return nullptr;
        SetKindTotal(kind, Count<Record>());
        lastAddedKind = kind;
        lastAddedIndex = index;
        Rect16Unite(info.form.rect, copy.head.rect);
        modified = 1;
        return AtomAt(kind, index);
    });
}

int FormContainer::DeleteAtom(tagKorvatAtom* atom)
{
    if (!HH_CHECK(atom != nullptr))
        return 0;
    atom->st |= FS_DELETED;
    return 1;
}

int FormContainer::IsAtomDeleted(const tagKorvatAtom* atom)
{
    if (!HH_CHECK(atom != nullptr))
        return 0;
    return (atom->st & FS_DELETED) ? 1 : 0;
}

void FormContainer::StripDeleted()
{
    for (uint32_t kind : kAtomKinds) {
        WithAtomType(kind, 0, [&]<typename Record>(Record*) {
            XStack<Record>& section = Section<Record>();
            Record* records = section.GetData();
            int kept = 0;
            for (int i = 0; i < section.GetCurCnt(); ++i) {
                if (records[i].head.st & FS_DELETED)
                    continue;
                if (kept != i)
                    std::memcpy(static_cast<void*>(records + kept), records + i, sizeof(Record));
                ++kept;
            }
            section.SetCurCnt(kept);
            SetKindTotal(kind, kept);
            return 0;
        });
    }
}

void FormContainer::NewAtomID(uint32_t kind, char* buffer)
{
    if (!HH_CHECK(buffer != nullptr))
        return;
    const char* word = AtomWord(kind);
    // Another kind reports itself here and starts from 0.
    auto n = static_cast<uint32_t>(static_cast<uint16_t>(GetAtomsCount(kind)));
    do {
        ++n;
        std::snprintf(buffer, kNewAtomIdSize, "%s%u", word, n);
    } while (!IsFreeId(std::string_view(buffer, strnlen(buffer, KORVAT_ID_LEN))));
}

} // namespace korvat
