// Document, page and form types and the links between them.

#include <cstddef>
#include <cstring>

#include "report.h"
#include "zandor_pack.h"

// Documents and pages keep their type in 16 signed bits: a type beyond them
// could be made but never used.
int32_t ZandorPack::AddShortType(int nn, const void* record)
{
    // A negative count means the count could not be had. The new record's handle will be count +
    // 1, so the count must still be below the limit.
    const int32_t count = CountOf(nn);
    if (count < 0 || !ZANDOR_CHECK(count < kMaxShortHandle))
        return 0;
    Commit commit(*this);
    return AppendRecord(nn, record);
}

// Returns the new type's handle, counted from 1, or 0 on failure. The caller's description must be
// a full 1024 bytes, for that many are copied whatever it holds; the document count starts at 0.
int32_t ZandorPack::AddDocType(const void* descr)
{
    if (!RequireOpen() || !ZANDOR_CHECK(descr != nullptr))
        return 0;
    tagZandorDocType type{};
    std::memcpy(type.descr, descr, sizeof type.descr);
    return AddShortType(kDocTypes, &type);
}

int32_t ZandorPack::GetDocTypesCount()
{
    return CountOf(kDocTypes);
}

int ZandorPack::GetDocTypeDescr(int32_t type, void* buffer)
{
    // Reads the description alone, from offset 0 of the record, so the buffer needs 1024 bytes and
    // not the record's 2048.
    return RequireOpen() && ReadBytes(kDocTypes, type, 0, sizeof tagZandorDocType::descr, buffer);
}

int32_t ZandorPack::AddPageType(const void* descr)
{
    if (!RequireOpen() || !ZANDOR_CHECK(descr != nullptr))
        return 0;
    // Zeros here mean a type with no pages and an empty field chain.
    tagZandorPageType type{};
    std::memcpy(type.descr, descr, sizeof type.descr);
    return AddShortType(kPageTypes, &type);
}

int32_t ZandorPack::GetPageTypesCount()
{
    return CountOf(kPageTypes);
}

int ZandorPack::GetPageTypeDescr(int32_t type, void* buffer)
{
    return RequireOpen() && ReadBytes(kPageTypes, type, 0, sizeof tagZandorPageType::descr, buffer);
}

// Goes without the limit of AddShortType, since no record keeps a form type's number in 16 bits.
// The description is 512 bytes here, and the zeroed hPageType means no parent until
// LinkFormType2PageType sets one.
int32_t ZandorPack::AddFormType(const void* descr)
{
    if (!RequireOpen() || !ZANDOR_CHECK(descr != nullptr))
        return 0;
    tagZandorFormType type{};
    std::memcpy(type.descr, descr, sizeof type.descr);
    Commit commit(*this);
    return AppendRecord(kFormTypes, &type);
}

int32_t ZandorPack::GetFormTypesCount()
{
    return CountOf(kFormTypes);
}

int ZandorPack::GetFormTypeDescr(int32_t type, void* buffer)
{
    return RequireOpen() && ReadBytes(kFormTypes, type, 0, sizeof tagZandorFormType::descr, buffer);
}

// A form type has one parent, so a second link replaces the first. The record is read whole and
// written back, which keeps its description, and the earlier link data too where linkData is null.
int ZandorPack::LinkFormType2PageType(int32_t formType, int32_t pageType, const void* linkData)
{
    tagZandorFormType type;
    if (!RequireOpen() || !ReadRecord(kFormTypes, formType, type))
        return 0;
    type.hPageType = static_cast<uint32_t>(pageType);
    if (linkData)
        std::memcpy(type.linkData, linkData, sizeof type.linkData);
    Commit commit(*this);
    return WriteRecord(kFormTypes, formType, type);
}

// Returns 0 both for a form type without a parent and on failure; on failure linkData is left
// untouched. Otherwise it receives 512 bytes.
int32_t ZandorPack::GetParentPageType(int32_t formType, void* linkData)
{
    tagZandorFormType type;
    if (!RequireOpen() || !ReadRecord(kFormTypes, formType, type))
        return 0;
    if (linkData)
        std::memcpy(linkData, type.linkData, sizeof type.linkData);
    return static_cast<int32_t>(type.hPageType);
}

// Returns how many form types have this parent, or -1 on failure, when out may already be partly
// filled. With a null out it only counts, so a caller can size the array first. Handles come in
// rising order.
int32_t ZandorPack::GetChildFormTypes(int32_t pageType, int32_t* out)
{
    const int32_t count = CountOf(kFormTypes);
    int32_t found = 0;
    for (int32_t n = 1; n <= count; ++n) {
        uint32_t parent;
        // Fetches just the four bytes of the parent handle from each 2048-byte record.
        if (!ReadBytes(kFormTypes, n, offsetof(tagZandorFormType, hPageType), sizeof parent, &parent))
            return -1;
        if (parent == static_cast<uint32_t>(pageType)) {
            if (out)
                out[found] = n;
            ++found;
        }
    }
    // With a negative count the loop never ran, and the failure is told apart from finding none
    // only here.
    return count < 0 ? -1 : found;
}

// Appends without looking for an earlier link of the same pair. Null linkData is stored as zeros.
int ZandorPack::LinkPageType2DocType(int32_t pageType, int32_t docType, const void* linkData)
{
    if (!RequireOpen())
        return 0;
    tagZandorPageDocLink link{};
    if (linkData)
        std::memcpy(link.linkData, linkData, sizeof link.linkData);
    link.hDocType = static_cast<uint32_t>(docType);
    link.hPageType = static_cast<uint32_t>(pageType);
    Commit commit(*this);
    return AppendRecord(kPageDocLinks, &link) != 0;
}

int ZandorPack::GetPage2DocData(int32_t pageType, int32_t docType, void* data)
{
    const int32_t count = CountOf(kPageDocLinks);
    for (int32_t n = 1; n <= count; ++n) {
        tagZandorPageDocLink link;
        if (!ReadRecord(kPageDocLinks, n, link))
            return 0;
        // The first match ends the search, so for a pair linked more than once the oldest link's
        // data is given.
        if (link.hPageType == static_cast<uint32_t>(pageType) && link.hDocType == static_cast<uint32_t>(docType)) {
            if (data)
                std::memcpy(data, link.linkData, sizeof link.linkData);
            return 1;
        }
    }
    return 0;
}

// The other ends of the links whose field at `ownOffset` is `handle`.
int32_t ZandorPack::Linked(int32_t handle, int ownOffset, int otherOffset, int32_t* out)
{
    const int32_t count = CountOf(kPageDocLinks);
    int32_t found = 0;
    for (int32_t n = 1; n <= count; ++n) {
        tagZandorPageDocLink link;
        if (!ReadRecord(kPageDocLinks, n, link))
            return -1;
        // The offsets choose which handle is matched and which is returned, so one loop serves
        // both directions. Copying the bytes out reads the fields without a typed pointer into the
        // packed record.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&link);
        uint32_t own;
        uint32_t other;
        std::memcpy(&own, bytes + ownOffset, sizeof own);
        std::memcpy(&other, bytes + otherOffset, sizeof other);
        // Each matching link counts, so a pair linked twice puts the same handle in out twice.
        if (own == static_cast<uint32_t>(handle)) {
            if (out)
                out[found] = static_cast<int32_t>(other);
            ++found;
        }
    }
    return count < 0 ? -1 : found;
}

// With links of page types 5 and 7 to document type 2, and of 5 to 3, asking for 2 gives 5 and 7
// and returns 2.
int32_t ZandorPack::GetChildPageTypes(int32_t docType, int32_t* out)
{
    return Linked(docType, offsetof(tagZandorPageDocLink, hDocType), offsetof(tagZandorPageDocLink, hPageType), out);
}

int32_t ZandorPack::GetParentDocTypes(int32_t pageType, int32_t* out)
{
    // The same search with the offsets swapped: in that example page type 5 gives document types 2
    // and 3.
    return Linked(pageType, offsetof(tagZandorPageDocLink, hPageType), offsetof(tagZandorPageDocLink, hDocType), out);
}
