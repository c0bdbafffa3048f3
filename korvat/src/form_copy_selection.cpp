// Duplicating the picked atoms of one kind.

#include <cstring>
#include <optional>
#include <type_traits>

#include <hh/assertion.h>

#include "atom_id.h"
#include "form_container.h"
#include "run_time_slots.h"

namespace korvat {

namespace {

// Longest text a copied label or picture takes along.
constexpr int kMaxCopiedText = 2000;

} // namespace

// A new string with the text of `stored`, so that the copy owns its text:
// its handle; 0 for no text; nothing with a report when it cannot be made.
std::optional<uint32_t> FormContainer::DuplicateStr(uint32_t stored)
{
    if (stored == 0)
        return 0u; // nothing to duplicate: the copy has no text either
    const int handle = StoredHandle(stored);
    const char* text = GetStrPtr(handle);
    if (!HH_CHECK(text != nullptr))
        return std::nullopt;
    const int length = GetStrLen(handle);
    if (length > kMaxCopiedText) {
        HH_REPORT_FAILURE();
        return std::nullopt;
    }
    const int added = AddStr(text, length);
    if (!HH_CHECK(added != 0))
        return std::nullopt;
    return static_cast<uint32_t>(added);
}

template <typename Record>
int FormContainer::CopyPicked(uint32_t kind)
{
    // Copies are appended behind the records present now and not copied again.
    const int present = Count<Record>();
    for (int i = 0; i < present; ++i) {
        const Record* source = RecordAt<Record>(i);
        if (!(source->head.st & FS_PICKED) || (source->head.st & FS_DELETED))
            continue;
        Record copy;
        std::memcpy(static_cast<void*>(&copy), source, sizeof copy);
        if constexpr (std::is_same_v<Record, tagKorvatLabel>) {
            const std::optional<uint32_t> str = DuplicateStr(copy.str);
            if (!str)
                return 0;
            copy.str = *str;
        } else if constexpr (std::is_same_v<Record, tagKorvatPict>) {
            ClearRunTimeSlot(copy);
            const std::optional<uint32_t> name = DuplicateStr(copy.fileName);
            if (!name)
                return 0;
            copy.fileName = *name;
        } else if constexpr (std::is_same_v<Record, tagKorvatText>) {
            ClearRunTimeSlot(copy);
        }
        char id[kNewAtomIdSize];
        NewAtomID(kind, id);
        SetId(copy.head.id, id);
        if (!AppendCounted(copy))
            return 0;
        SetKindTotal(kind, Count<Record>());
        // Only now: the section may have moved, and a failed copy keeps its source picked.
        RecordAt<Record>(i)->head.st &= ~FS_PICKED;
    }
    return 1;
}

int FormContainer::CopySelection(uint32_t kind)
{
    if (!IsAtomKind(kind)) {
        HH_REPORT_FAILURE();
        return 0;
    }
    return WithAtomType(kind, 0, [&]<typename Record>(Record*) { return CopyPicked<Record>(kind); });
}

} // namespace korvat
