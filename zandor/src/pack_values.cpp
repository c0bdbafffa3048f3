// Field values: a text in the heap and 16 bytes of geometry per value, in
// the chain V of its page; removed values wait in the free chain F for a new
// value to take their record.

#include <algorithm>
#include <cstring>

#include "chain.h"
#include "report.h"
#include "zandor_pack.h"

namespace {

// The longest value chain a scan walks.
constexpr int32_t kScanSteps = 10000;
constexpr size_t kGeometry = sizeof(tagZandorValueRect);

} // namespace

// Walks the page's chain V and notes each value in the cache. 0 when done,
// -1 when a record cannot be read or the chain does not end.
int32_t ZandorPack::ScanValues(int32_t page)
{
    tagZandorPage owner;
    if (!ReadRecord(kPages, page, owner))
        return -1;
    const int32_t limit = std::min(kScanSteps, records[kValues].GetCount());
    int32_t steps = 0;
    for (uint32_t v = owner.hFirstValue; v != 0;) {
        tagZandorValue value;
        if (!ZANDOR_CHECK(++steps <= limit) || !ReadRecord(kValues, static_cast<int32_t>(v), value))
            return -1;
        // A field number of 0 or below comes from a damaged file: no entry.
        if (value.field > 0 && static_cast<size_t>(value.field) < valueCache.size()
            && value.hPage == static_cast<uint32_t>(page))
            valueCache[static_cast<size_t>(value.field)] = {v, static_cast<uint32_t>(page)};
        v = value.hNext;
    }
    return 0;
}

// The value record of `field` on `page`: 0 for none, -1 on failure. The
// cache only says where to look; the record itself decides.
int32_t ZandorPack::LookupValue(int32_t page, int32_t field)
{
    const int32_t fields = CountOf(kFields);
    if (!ZANDOR_CHECK(fields > 0))
        return fields < 0 ? -1 : 0;
    if (valueCache.size() < static_cast<size_t>(fields) + 1)
        valueCache.resize(static_cast<size_t>(fields) + 1, CachedValue{0, 0});
    if (!ZANDOR_CHECK(field >= 1 && field <= fields))
        return -1;
    const CachedValue& entry = valueCache[static_cast<size_t>(field)];
    bool scanned = false;
    if (entry.page != static_cast<uint32_t>(page)) {
        if (ScanValues(page) < 0)
            return -1;
        scanned = true;
    }
    for (;;) {
        if (entry.page != static_cast<uint32_t>(page))
            return 0;
        tagZandorValue value;
        if (!ReadRecord(kValues, static_cast<int32_t>(entry.value), value))
            return -1;
        if (value.hPage == static_cast<uint32_t>(page) && value.field == field)
            return static_cast<int32_t>(entry.value);
        if (scanned)
            return 0;
        if (ScanValues(page) < 0)
            return -1;
        scanned = true;
    }
}

int ZandorPack::SetFieldValue(int32_t page, int32_t field, const char* text, const void* geometry)
{
    return SetFieldValueEx(page, field, text, geometry, nullptr) != 0 ? 1 : 0;
}

int ZandorPack::SetFieldValueEx(int32_t page, int32_t field, const char* text, const void* geometry,
                                void* oldGeometry)
{
    if (oldGeometry)
        std::memset(oldGeometry, 0, kGeometry);
    tagZandorPage owner;
    tagZandorField fieldRecord;
    if (!RequireOpen() || !ReadRecord(kPages, page, owner) || !ReadRecord(kFields, field, fieldRecord))
        return 0;
    // Value records number fields in 16 signed bits.
    if (!ZANDOR_CHECK(field <= kMaxShortHandle))
        return 0;
    // A page holds values of the fields of its type alone: an open refuses
    // a pack whose page holds another's.
    if (text && !ZANDOR_CHECK(int64_t{fieldRecord.hPageType} == owner.pageType))
        return 0;
    const int32_t v = LookupValue(page, field);
    if (v < 0) {
        ZANDOR_FAIL();
        return 0;
    }
    if (v == 0)
        return text ? AddValue(page, field, text, geometry) : 3;
    tagZandorValue value;
    if (!ReadRecord(kValues, v, value))
        return 0;
    return text ? ReplaceValue(v, value, field, text, geometry, oldGeometry) : RemoveValue(v, value);
}

// A new value in the first free record, or in a new one, at the end of the
// page's chain V. A value given no geometry gets zeros, whatever the reused
// record held. 1/0.
int ZandorPack::AddValue(int32_t page, int32_t field, const char* text, const void* geometry)
{
    Commit commit(*this);
    const int32_t handle = heap.New(text, -1);
    if (handle == 0) {
        ZANDOR_FAIL();
        return 0;
    }
    tagZandorValue value{};
    int32_t v = static_cast<int32_t>(header.hFirstFreeValue);
    if (v != 0) {
        uint32_t first = header.hFirstFreeValue;
        uint32_t last = header.hLastFreeValue;
        bool changed = false;
        if (!ReadRecord(kValues, v, value)
            || !zandor::ChainRemove(Records(kValues), zandor::kFreeValues, static_cast<uint32_t>(v), {first, last},
                                    &value, changed)) {
            ZANDOR_FAIL();
            return 0;
        }
        header.hFirstFreeValue = first;
        header.hLastFreeValue = last;
        if (!WriteHeader())
            return 0;
    }
    if (geometry)
        std::memcpy(&value.rect, geometry, kGeometry);
    else
        std::memset(&value.rect, 0, kGeometry);
    value.hPage = static_cast<uint32_t>(page);
    value.hText = static_cast<uint32_t>(handle);
    value.field = static_cast<int16_t>(field);
    if (v == 0 && (v = AppendRecord(kValues, &value)) == 0)
        return 0;

    tagZandorPage owner;
    if (!ReadRecord(kPages, page, owner))
        return 0;
    uint32_t first = owner.hFirstValue;
    uint32_t last = owner.hLastValue;
    bool changed = false;
    if (!zandor::ChainInsert(Records(kValues), zandor::kValuesOfPage, static_cast<uint32_t>(v), 0, {first, last},
                             &value, changed)) {
        ZANDOR_FAIL();
        return 0;
    }
    owner.hFirstValue = first;
    owner.hLastValue = last;
    if (!WriteRecord(kPages, page, owner))
        return 0;
    valueCache[static_cast<size_t>(field)] = {static_cast<uint32_t>(v), static_cast<uint32_t>(page)};
    return 1;
}

// A new text for value `v`; the geometry too when given, the old one into
// `oldGeometry`. 2/0.
int ZandorPack::ReplaceValue(int32_t v, tagZandorValue& value, int32_t field, const char* text,
                             const void* geometry, void* oldGeometry)
{
    Commit commit(*this);
    const int32_t handle = heap.Update(static_cast<int32_t>(value.hText), text, -1, nullptr, -1);
    if (handle == 0) {
        ZANDOR_FAIL();
        return 0;
    }
    if (oldGeometry)
        std::memcpy(oldGeometry, &value.rect, kGeometry);
    value.hText = static_cast<uint32_t>(handle);
    if (geometry)
        std::memcpy(&value.rect, geometry, kGeometry);
    if (!WriteRecord(kValues, v, value))
        return 0;
    // The field notes the value record last replaced; a failed check here is
    // reported and leaves the value replaced, a failed write undoes the call.
    tagZandorField fieldRecord;
    if (ReadRecord(kFields, field, fieldRecord) && fieldRecord.hValue != static_cast<uint32_t>(v)) {
        fieldRecord.hValue = static_cast<uint32_t>(v);
        WriteRecord(kFields, field, fieldRecord);
    }
    return CommitFailed() ? 0 : 2;
}

// Releases the value's text and moves its record, geometry kept, from its
// page's chain V to the end of chain F. 2/0.
int ZandorPack::RemoveValue(int32_t v, tagZandorValue& value)
{
    Commit commit(*this);
    if (value.hText != 0 && !heap.Delete(static_cast<int32_t>(value.hText))) {
        ZANDOR_FAIL();
        return 0;
    }
    const int32_t page = static_cast<int32_t>(value.hPage);
    value.hText = 0;
    value.hPage = 0;
    value.field = 0;
    tagZandorPage owner;
    if (!ReadRecord(kPages, page, owner))
        return 0;
    uint32_t first = owner.hFirstValue;
    uint32_t last = owner.hLastValue;
    bool changed = false;
    if (!zandor::ChainRemove(Records(kValues), zandor::kValuesOfPage, static_cast<uint32_t>(v), {first, last},
                             &value, changed)) {
        ZANDOR_FAIL();
        return 0;
    }
    owner.hFirstValue = first;
    owner.hLastValue = last;
    if (changed && !WriteRecord(kPages, page, owner))
        return 0;
    first = header.hFirstFreeValue;
    last = header.hLastFreeValue;
    if (!zandor::ChainInsert(Records(kValues), zandor::kFreeValues, static_cast<uint32_t>(v), 0, {first, last},
                             &value, changed)) {
        ZANDOR_FAIL();
        return 0;
    }
    header.hFirstFreeValue = first;
    header.hLastFreeValue = last;
    return WriteHeader() ? 2 : 0;
}

const char* ZandorPack::GetFieldValue(int32_t page, int32_t field, void* geometry)
{
    if (!RequireOpen() || !ZANDOR_CHECK(page != 0) || !ZANDOR_CHECK(field != 0))
        return nullptr;
    const int32_t v = LookupValue(page, field);
    if (v < 0)
        ZANDOR_FAIL();
    tagZandorValue value;
    if (v <= 0 || !ReadRecord(kValues, v, value))
        return nullptr;
    if (geometry)
        std::memcpy(geometry, &value.rect, kGeometry);
    return heap.Get(static_cast<int32_t>(value.hText));
}
