// The form's tables beside the atoms: fonts, links, blocks, replicators and
// database fields.

#include <cstdint>
#include <cstring>
#include <utility>

#include <hh/assertion.h>

#include "atom_id.h"
#include "form_container.h"

namespace korvat {

namespace {

// The first record whose ID field holds `id`, compared on the field's width.
// Works for a section and for a const one alike.
template <typename Section>
auto FindById(Section& section, const char* id) -> decltype(section.GetData())
{
    if (!HH_CHECK(id != nullptr))
        return nullptr;
    auto* records = section.GetData();
    for (int i = 0; i < section.GetCurCnt(); ++i) {
        if (SameId(records[i].id, id))
            return records + i;
    }
    return nullptr;
}

// Whether `count` records from `from` can be read: from outside the section,
// or from inside its allocation without running past it.
template <typename Record>
bool ReadableBeside(const XStack<Record>& section, const Record* from, int count)
{
    const auto at = reinterpret_cast<std::uintptr_t>(from);
    const auto begin = reinterpret_cast<std::uintptr_t>(section.GetData());
    const auto end = begin + sizeof(Record) * static_cast<std::size_t>(section.GetMaxCnt());
    if (!section.GetData() || at < begin || at >= end)
        return true;
    return sizeof(Record) * static_cast<std::size_t>(count) <= end - at;
}

} // namespace

tagKorvatFont* FormContainer::GetFont(int number)
{
    if (number < 0)
        return nullptr;
    return number == 0 ? &info.defaults.font : RecordAt<tagKorvatFont>(number - 1);
}

int FormContainer::FindFont(const char* name) const
{
    if (!HH_CHECK(name != nullptr))
        return 0;
    const XStack<tagKorvatFont>& fonts = Section<tagKorvatFont>();
    for (int i = 0; i < fonts.GetCurCnt(); ++i) {
        if (SameId(fonts.GetData()[i].fontName, name))
            return i + 1;
    }
    return 0;
}

int FormContainer::AddFont()
{
    modified = 1;
    const tagKorvatFont blank{};
    int index = 0;
    if (!AppendCounted(blank, &index))
        return 0;
    info.totals.fonts = static_cast<uint16_t>(Count<tagKorvatFont>());
    return index + 1;
}

tagKorvatLink* FormContainer::FindLink(const char* id)
{
    return FindById(Section<tagKorvatLink>(), id);
}

tagKorvatBlock* FormContainer::FindBlock(const char* id)
{
    return FindById(Section<tagKorvatBlock>(), id);
}

tagKorvatRpl* FormContainer::FindRpl(const char* id)
{
    return FindById(Section<tagKorvatRpl>(), id);
}

int FormContainer::AddLink(const tagKorvatLink* link)
{
    if (!HH_CHECK(link != nullptr))
        return 0;
    if (!FindAtom(IdText(link->atomA).text)) {
        error = ER_LINK_FIRST_ID;
        return 0;
    }
    if (!FindAtom(IdText(link->atomB).text)) {
        error = ER_LINK_SECOND_ID;
        return 0;
    }
    if (!AppendCounted(*link))
        return 0;
    info.totals.links = static_cast<uint16_t>(Count<tagKorvatLink>());
    modified = 1;
    return 1;
}

int FormContainer::AddBlock(const tagKorvatBlock* block)
{
    if (!HH_CHECK(block != nullptr) || !AppendCounted(*block))
        return 0;
    info.totals.blocks = static_cast<uint16_t>(Count<tagKorvatBlock>());
    modified = 1;
    return 1;
}

int FormContainer::AddRpl(const tagKorvatRpl* rpl)
{
    if (!HH_CHECK(rpl != nullptr) || !AppendCounted(*rpl))
        return 0;
    info.totals.rpls = static_cast<uint16_t>(Count<tagKorvatRpl>());
    modified = 1;
    return 1;
}

int FormContainer::SetDbFields(int n, const tagKorvatDbField* records)
{
    XStack<tagKorvatDbField>& fields = Section<tagKorvatDbField>();
    if (!HH_CHECK(n >= 0))
        return 0;
    if (n == 0)
        return fields.SetCurCnt(0); // the memory stays for the next set
    // Records taken from this very table may move when it grows.
    if (!HH_CHECK(records != nullptr) || !HH_CHECK(ReadableBeside(fields, records, n)))
        return 0;
    if (n > fields.GetMaxCnt() && !fields.Grow(n)) {
        HH_REPORT_FAILURE();
        return 0;
    }
    std::memmove(static_cast<void*>(fields.GetData()), records, sizeof(tagKorvatDbField) * static_cast<std::size_t>(n));
    fields.SetCurCnt(n);
    modified = 1;
    return 1;
}

int FormContainer::FindDbField(const char* id, int* index) const
{
    const XStack<tagKorvatDbField>& fields = Section<tagKorvatDbField>();
    const tagKorvatDbField* found = FindById(fields, id);
    if (!found)
        return 0;
    if (index)
        *index = static_cast<int>(found - fields.GetData());
    return 1;
}

int FormContainer::GetDbFieldByNo(int index, tagKorvatDbField* buffer) const
{
    const XStack<tagKorvatDbField>& fields = Section<tagKorvatDbField>();
    if (index < 0 || index >= fields.GetCurCnt())
        return 0;
    if (buffer)
        std::memcpy(static_cast<void*>(buffer), fields.GetData() + index, sizeof *buffer);
    return 1;
}

} // namespace korvat
