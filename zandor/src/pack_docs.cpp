// Documents, in the pack's chain D.

#include <cstddef>

#include "chain.h"
#include "report.h"
#include "zandor_pack.h"

// The checks come before the append, so a refused type or `before` leaves no stray record behind.
// The append comes before the insert, since the new record's number is what the chain links.
int32_t ZandorPack::CreateDoc(int32_t docType, int32_t before)
{
    const int32_t types = CountOf(kDocTypes);
    if (types < 0 || !ZANDOR_CHECK(docType >= 1 && docType <= types))
        return 0;
    tagZandorDocType type;
    if (!ReadRecord(kDocTypes, docType, type) || !CheckBefore(kDocs, before))
        return 0;
    tagZandorDoc doc{};
    doc.docType = static_cast<int16_t>(docType);

    Commit commit(*this);
    const int32_t h = AppendRecord(kDocs, &doc);
    if (h == 0)
        return 0;
    // Copies of the chain's ends, which the insert may move: the header in memory takes them only
    // once the insert has succeeded.
    uint32_t first = header.hFirstDoc;
    uint32_t last = header.hLastDoc;
    bool changed = false;
    if (!zandor::ChainInsert(Records(kDocs), zandor::kDocsOfPack, static_cast<uint32_t>(h),
                             static_cast<uint32_t>(before), {first, last}, &doc, changed)) {
        ZANDOR_FAIL();
        return 0;
    }
    header.hFirstDoc = first;
    header.hLastDoc = last;
    ++header.nDocs;
    if (!WriteHeader())
        return 0;
    // The pack and the type each count the document, and GetDocsCount answers from these two
    // counters without walking the chain.
    ++type.nDocs;
    return WriteRecord(kDocTypes, docType, type) ? h : 0;
}

int ZandorPack::GetDocDescr(int32_t doc, void* buffer)
{
    return RequireOpen() && ReadBytes(kDocs, doc, offsetof(tagZandorDoc, descr), sizeof tagZandorDoc::descr, buffer);
}

int ZandorPack::SetDocDescr(int32_t doc, const void* descr)
{
    return RequireOpen() && WriteBytes(kDocs, doc, offsetof(tagZandorDoc, descr), sizeof tagZandorDoc::descr, descr);
}

int32_t ZandorPack::GetDocType(int32_t doc)
{
    tagZandorDoc record;
    return RequireOpen() && ReadRecord(kDocs, doc, record) ? record.docType : 0;
}

int32_t ZandorPack::GetDocsCount(int32_t mode, int32_t docType)
{
    // Failure is -1 here, as 0 is a true count.
    if (!RequireOpen())
        return -1;
    if (mode == 0)
        return static_cast<int32_t>(header.nDocs);
    tagZandorDocType type;
    if (!ZANDOR_CHECK(mode == 1) || !ReadRecord(kDocTypes, docType, type))
        return -1;
    return static_cast<int32_t>(type.nDocs);
}

int32_t ZandorPack::GetNextDoc(int32_t doc, int32_t mode)
{
    if (!RequireOpen() || !ZANDOR_CHECK(mode == 0))
        return 0;
    // 0 is both the start and the end of a walk: the last document gives 0, and passing that back
    // begins again at the first.
    if (doc == 0)
        return static_cast<int32_t>(header.hFirstDoc);
    tagZandorDoc record;
    return ReadRecord(kDocs, doc, record) ? static_cast<int32_t>(record.hNext) : 0;
}

int32_t ZandorPack::GetPrevDoc(int32_t doc, int32_t mode)
{
    if (!RequireOpen() || !ZANDOR_CHECK(mode == 0))
        return 0;
    // The mirror of GetNextDoc: 0 begins at the last document.
    if (doc == 0)
        return static_cast<int32_t>(header.hLastDoc);
    tagZandorDoc record;
    return ReadRecord(kDocs, doc, record) ? static_cast<int32_t>(record.hPrev) : 0;
}
