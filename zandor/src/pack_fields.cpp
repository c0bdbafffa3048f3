// The fields of each page type, in the page type's chain T.

#include <cstring>

#include "chain.h"
#include "report.h"
#include "zandor_pack.h"

// The new field's record number does not depend on its place: put before field 2 when 5 fields
// exist, it becomes number 6, and only the links tell its order.
int32_t ZandorPack::AddField(int32_t pageType, const void* descr, int32_t before)
{
    tagZandorPageType type;
    if (!RequireOpen() || !ZANDOR_CHECK(descr != nullptr) || !ReadRecord(kPageTypes, pageType, type))
        return 0;
    // The field's number must fit the value records' 16 signed bits.
    const int32_t count = CountOf(kFields);
    // The new number is one above the count, so a count equal to the limit is already too many.
    if (count < 0 || !ZANDOR_CHECK(count < kMaxShortHandle))
        return 0;
    // A `before` of another page type is refused: the insert would otherwise mix this type's ends
    // with links of the other type's chain.
    if (before != 0) {
        tagZandorField next;
        if (!ReadRecord(kFields, before, next) || !ZANDOR_CHECK(next.hPageType == static_cast<uint32_t>(pageType)))
            return 0;
    }
    tagZandorField field{};
    std::memcpy(field.descr, descr, sizeof field.descr);
    field.hPageType = static_cast<uint32_t>(pageType);

    Commit commit(*this);
    const int32_t h = AppendRecord(kFields, &field);
    if (h == 0)
        return 0;
    uint32_t first = type.hFirstField;
    uint32_t last = type.hLastField;
    bool changed = false;
    if (!zandor::ChainInsert(Records(kFields), zandor::kFieldsOfType, static_cast<uint32_t>(h),
                             static_cast<uint32_t>(before), {first, last}, &field, changed)) {
        ZANDOR_FAIL();
        return 0;
    }
    type.hFirstField = first;
    type.hLastField = last;
    ++type.nFields;
    return WriteRecord(kPageTypes, pageType, type) ? h : 0;
}

int ZandorPack::GetFieldDescr(int32_t field, void* buffer)
{
    return RequireOpen() && ReadBytes(kFields, field, 0, sizeof tagZandorField::descr, buffer);
}

int ZandorPack::SetFieldDescr(int32_t field, const void* descr)
{
    // Writes just the description at the record's start; `hPageType` and the links keep their
    // values, so the chain stays whole.
    return RequireOpen() && WriteBytes(kFields, field, 0, sizeof tagZandorField::descr, descr);
}

int32_t ZandorPack::GetFieldsCount(int32_t mode, int32_t pageType)
{
    if (!RequireOpen())
        return -1;
    // Mode 0 counts the records of the whole file whatever `pageType` says; mode 1 takes the
    // type's own counter. -1 is failure, as 0 is a true count.
    if (mode == 0)
        return CountOf(kFields);
    tagZandorPageType type;
    if (!ZANDOR_CHECK(mode == 1) || !ZANDOR_CHECK(pageType != 0) || !ReadRecord(kPageTypes, pageType, type))
        return -1;
    return type.nFields;
}

int32_t ZandorPack::GetNextField(int32_t field, int32_t mode, int32_t pageType)
{
    const int32_t count = CountOf(kFields);
    if (count < 0 || !ZANDOR_CHECK(field >= 0))
        return 0;
    // Mode 0 goes by record number, not by chain: with 3 fields, 0 gives 1, 2 gives 3 and 3 gives
    // 0.
    if (mode == 0)
        return field < count ? field + 1 : 0;
    if (!ZANDOR_CHECK(mode == 1) || !ZANDOR_CHECK(pageType != 0))
        return 0;
    if (field == 0) {
        tagZandorPageType type;
        return ReadRecord(kPageTypes, pageType, type) ? static_cast<int32_t>(type.hFirstField) : 0;
    }
    tagZandorField record;
    if (!ReadRecord(kFields, field, record) || !ZANDOR_CHECK(record.hPageType == static_cast<uint32_t>(pageType)))
        return 0;
    return static_cast<int32_t>(record.hNext);
}

int32_t ZandorPack::GetPrevField(int32_t field, int32_t mode, int32_t pageType)
{
    const int32_t count = CountOf(kFields);
    if (count < 0 || !ZANDOR_CHECK(field >= 0))
        return 0;
    // With 3 fields, 4 gives 3 and 1 gives 0. 0 gives 0 too, so a walk back by number starts from
    // the count plus one.
    if (mode == 0)
        return field > 1 && field - 1 <= count ? field - 1 : 0;
    if (!ZANDOR_CHECK(mode == 1) || !ZANDOR_CHECK(pageType != 0))
        return 0;
    // By chain, unlike by number, 0 does start from the end.
    if (field == 0) {
        tagZandorPageType type;
        return ReadRecord(kPageTypes, pageType, type) ? static_cast<int32_t>(type.hLastField) : 0;
    }
    tagZandorField record;
    if (!ReadRecord(kFields, field, record) || !ZANDOR_CHECK(record.hPageType == static_cast<uint32_t>(pageType)))
        return 0;
    return static_cast<int32_t>(record.hPrev);
}
