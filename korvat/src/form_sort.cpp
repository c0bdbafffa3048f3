// Sorting one section with a caller's order. The order and the kind travel
// with the sort call itself, so sorting one form can never disturb the
// sorting of another, even from inside a comparison.

#include <cstdlib>

#include <hh/assertion.h>

#include "form_container.h"

namespace korvat {

namespace {

struct SortOrder {
    KorvatAtomCompare compare;
    int kind;
};

int CompareRecords(const void* a, const void* b, void* order)
{
    const auto* o = static_cast<const SortOrder*>(order);
    return o->compare(a, b, o->kind);
}

} // namespace

int FormContainer::SortAtoms(uint32_t kind, KorvatAtomCompare compare)
{
    if (!IsAtomKind(kind)) {
        HH_REPORT_FAILURE();
        return 0;
    }
    const int count = SectionCount(kind);
    if (count == 0)
        return 1;
    if (!HH_CHECK(compare != nullptr))
        return 0;
    SortOrder order{compare, static_cast<int>(kind)};
    ::qsort_r(AtomAt(kind, 0), static_cast<std::size_t>(count), static_cast<std::size_t>(AtomRecordSize(kind)),
              &CompareRecords, &order);
    return 1;
}

} // namespace korvat
