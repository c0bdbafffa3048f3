// Atom handles: every atom numbered 1..n in the order of the sections, each
// record carrying its own handle and the table mapping a handle back to its
// kind and position.

#include <hh/assertion.h>

#include "form_container.h"

namespace korvat {

int FormContainer::ArrangeAtoms()
{
    const int tbl_cnt = GetAtomsTotalCount();
    if (!handles.Create(tbl_cnt, tbl_cnt)) {
        HH_REPORT_FAILURE();
        return 0;
    }
    int cur_cnt = 0;
    for (uint32_t kind : kAtomKinds) {
        for (int index = 0, n = SectionCount(kind); index < n && cur_cnt < tbl_cnt; ++index) {
            handles.GetData()[cur_cnt] = tagKorvatHAtom{kind, static_cast<uint32_t>(index)};
            AtomAt(kind, index)->__hnd = static_cast<uint32_t>(++cur_cnt);
        }
    }
    HH_CHECK(cur_cnt==tbl_cnt);
    modified = 1;
    return 1;
}

int FormContainer::GetHandlesCount() const
{
    return handles.GetCurCnt();
}

tagKorvatAtom* FormContainer::GetAtomByHandle(int handle)
{
    if (!HH_CHECK(handle != 0) || !HH_CHECK(handle > 0 && handle <= GetHandlesCount()))
        return nullptr;
    const tagKorvatHAtom entry = handles.GetData()[handle - 1];
    if (!HH_CHECK(IsAtomKind(entry.tp)))
        return nullptr;
    // A table read from a file, or not rebuilt since atoms were stripped,
    // may name a position its section no longer has.
    tagKorvatAtom* pa = entry.index <= INT32_MAX ? AtomAt(entry.tp, static_cast<int>(entry.index)) : nullptr;
    if (!HH_CHECK(pa != nullptr))
        return nullptr;
    const auto hnd = static_cast<uint32_t>(handle);
    HH_CHECK(pa->__hnd == hnd);
    return pa;
}

} // namespace korvat
