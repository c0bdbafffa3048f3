// Atoms of a form: counting, walking, finding, adding, overwriting, deleting,
// new IDs, sorting and copying the selection.

#include <cstring>

#include <hh/assertion.h>
#include <korvat/field_names.h>
#include <korvat/korvat.h>

#include "form_check.h"
#include "../atom_kinds.h"
#include "../run_time_slots.h"

using namespace korvat;
using namespace korvat::api;

namespace {

// Copies `record` over `stored`, both of type Record, keeping the stored
// record's run-time slot.
template <typename Record>
void OverwriteKeepingSlot(Record& stored, const void* record)
{
    Record copy;
    std::memcpy(static_cast<void*>(&copy), record, sizeof copy);
    if constexpr (WithRunTimeSlot<Record>)
        SetRunTimeSlot(copy, RunTimeSlot(stored));
    std::memcpy(static_cast<void*>(&stored), &copy, sizeof copy);
}

} // namespace

int16_t KorvatGetAtomsCount(KorvatHandle handle, int kind)
{
    FormContainer* form = CheckForm(handle);
    return form ? static_cast<int16_t>(form->GetAtomsCount(static_cast<uint32_t>(kind))) : 0;
}

tagKorvatAtom* KorvatGetFirstAtom(KorvatHandle handle, int kind)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetFirstAtom(static_cast<uint32_t>(kind)) : nullptr;
}

tagKorvatAtom* KorvatGetNextAtom(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetNextAtom() : nullptr;
}

tagKorvatAtom* KorvatGetAtom(KorvatHandle handle, const char* id)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->FindAtom(id) : nullptr;
}

tagKorvatAtom* KorvatGetLastAtom(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetLastAtom() : nullptr;
}

tagKorvatAtom* KorvatAddAtom(KorvatHandle handle, tagKorvatAtom* record)
{
    FormContainer* form = CheckForm(handle);
    if (!form || !HH_CHECK(record != nullptr))
        return nullptr;
    return form->AddAtom(record);
}

int KorvatSetAtom(KorvatHandle handle, const char* id, const void* record, int kind)
{
    FormContainer* form = CheckForm(handle);
    if (!form || !HH_CHECK(id != nullptr) || !HH_CHECK(record != nullptr))
        return 0;
    tagKorvatAtom* target = form->FindAtom(id);
    if (!target)
        return 0;
    // A record of another kind has another size: copied in, it would run
    // past the target or leave it half one kind, half the other.
    const uint32_t recordKind = static_cast<const tagKorvatAtom*>(record)->tp;
    if (!HH_CHECK(static_cast<uint32_t>(kind) == target->tp) || !HH_CHECK(recordKind == target->tp))
        return 0;
    // A record may rename its atom, but not to another atom's ID: the form
    // would hold one ID twice.
    const std::string_view newId = FixedText(static_cast<const tagKorvatAtom*>(record)->id);
    if (IdName(newId) != IdName(target->id) && !form->IsFreeId(newId))
        return 0;
    return WithAtomType(target->tp, 0, [&]<typename Record>(Record*) {
        OverwriteKeepingSlot(*reinterpret_cast<Record*>(target), record);
        return 1;
    });
}

int KorvatDeleteAtom(KorvatHandle handle, tagKorvatAtom* atom)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->DeleteAtom(atom) : 0;
}

int KorvatIsAtomDeleted(KorvatHandle handle, const tagKorvatAtom* atom)
{
    return CheckForm(handle) ? FormContainer::IsAtomDeleted(atom) : 0;
}

void KorvatNewAtomID(KorvatHandle handle, int kind, char* buffer)
{
    static_assert(FormContainer::kNewAtomIdSize <= 20, "callers' buffers hold 20 bytes");
    if (!HH_CHECK(buffer != nullptr))
        return;
    FormContainer* form = CheckForm(handle);
    if (!form) {
        buffer[0] = '\0';
        return;
    }
    form->NewAtomID(static_cast<uint32_t>(kind), buffer);
}

int KorvatSortAtoms(KorvatHandle handle, int kind, KorvatAtomCompare compare)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->SortAtoms(static_cast<uint32_t>(kind), compare) : 0;
}

int KorvatCopySelection(KorvatHandle handle, int kind)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->CopySelection(static_cast<uint32_t>(kind)) : 0;
}

int KorvatGetHAtom(KorvatHandle, const tagKorvatAtom* atom)
{
    if (!HH_CHECK(atom != nullptr))
        return 0;
    const tagKorvatAtom* patom = atom;
    HH_CHECK(patom->__hnd);
    return static_cast<int>(patom->__hnd);
}
