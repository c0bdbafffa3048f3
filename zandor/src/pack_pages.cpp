// Pages: in the pack's chain P from their creation on, and in the chain G
// of the document that holds them; marked deleted, never removed.

#include <cstddef>

#include "chain.h"
#include "report.h"
#include "zandor_pack.h"

namespace {

// Creates the pages of a pack, moves them between documents, marks them deleted and walks their
// chains. Creating or moving a page relinks its chain through ChainInsert or ChainRemove and then
// writes the chain ends and the page counts in the same Commit, so links and counts have to change
// together. A new page belongs to no document until InsertPage2Doc puts it in one. Deletion is
// only a flag bit that leaves the links alone, so StepPage, which serves both walking directions,
// passes over marked pages just when the pack's options ask for it.
constexpr uint32_t kPageDeleted = 1;
// A bit of the pack's `options`, not of a page's flags, though it has the same value as
// kPageDeleted.
constexpr uint32_t kSkipDeleted = 1;

bool Marked(const tagZandorPage& page)
{
    return (page.descr.flags & kPageDeleted) != 0;
}

} // namespace

// Gives the new page's handle, or 0 on refusal or failure. The type and `before` are checked ahead
// of the commit, so a refused call appends nothing. The record is appended first because the chain
// insert needs its handle.
int32_t ZandorPack::CreatePage(int32_t pageType, int32_t before)
{
    const int32_t types = CountOf(kPageTypes);
    if (types < 0 || !ZANDOR_CHECK(pageType >= 1 && pageType <= types))
        return 0;
    tagZandorPageType type;
    if (!ReadRecord(kPageTypes, pageType, type) || !CheckBefore(kPages, before))
        return 0;
    tagZandorPage page{};
    page.pageType = static_cast<int16_t>(pageType);

    Commit commit(*this);
    const int32_t h = AppendRecord(kPages, &page);
    if (h == 0)
        return 0;
    uint32_t first = header.hFirstPage;
    uint32_t last = header.hLastPage;
    bool changed = false;
    if (!zandor::ChainInsert(Records(kPages), zandor::kPagesOfPack, static_cast<uint32_t>(h),
                             static_cast<uint32_t>(before), {first, last}, &page, changed)) {
        ZANDOR_FAIL();
        return 0;
    }
    header.hFirstPage = first;
    header.hLastPage = last;
    // The zeroed record has hDoc 0, so the page counts as one without document too: 4 pages with 1
    // loose become 5 with 2 loose.
    ++header.nPages;
    ++header.nPagesNoDoc;
    if (!WriteHeader())
        return 0;
    ++type.nPages;
    return WriteRecord(kPageTypes, pageType, type) ? h : 0;
}

int ZandorPack::GetPageDescr(int32_t page, void* buffer)
{
    return RequireOpen()
        && ReadBytes(kPages, page, offsetof(tagZandorPage, descr), sizeof(tagZandorPageDescr), buffer);
}

// Replaces the `descr` part of the record alone; the page's type, document and chain links lie
// outside it and stay as they are.
int ZandorPack::SetPageDescr(int32_t page, const void* descr)
{
    return RequireOpen()
        && WriteBytes(kPages, page, offsetof(tagZandorPage, descr), sizeof(tagZandorPageDescr), descr);
}

int32_t ZandorPack::GetPageType(int32_t page)
{
    tagZandorPage record;
    return RequireOpen() && ReadRecord(kPages, page, record) ? record.pageType : 0;
}

// 0 stands both for a page in no document and for a failed call.
int32_t ZandorPack::GetParentDoc(int32_t page)
{
    tagZandorPage record;
    if (!RequireOpen() || !ZANDOR_CHECK(page != 0) || !ReadRecord(kPages, page, record))
        return 0;
    return static_cast<int32_t>(record.hDoc);
}

// Everything a move can be refused for is looked at before the page leaves
// its old document, so that a refused move changes nothing.
int ZandorPack::InsertPage2Doc(int32_t doc, int32_t page, int32_t before)
{
    tagZandorPage record;
    if (!RequireOpen() || !ZANDOR_CHECK(page > 0) || !ReadRecord(kPages, page, record))
        return 0;
    tagZandorDoc target;
    if (doc != 0 && !ReadRecord(kDocs, doc, target))
        return 0;
    if (doc != 0 && before != 0) {
        tagZandorPage next;
        // `before` must differ from the page, which is out of the chain by the time of the insert,
        // and must already be in the target document, or the page would be linked into another
        // document's chain.
        if (!ZANDOR_CHECK(before != page) || !ReadRecord(kPages, before, next)
            || !ZANDOR_CHECK(next.hDoc == static_cast<uint32_t>(doc)) || !ZANDOR_CHECK(target.nPages > 0))
            return 0;
    }
    const int32_t oldDoc = static_cast<int32_t>(record.hDoc);
    tagZandorDoc old;
    if (oldDoc != 0 && !ReadRecord(kDocs, oldDoc, old))
        return 0;
    // Keeps the decrement below from taking the count under zero.
    if (oldDoc != 0 && old.nPages == 0) {
        ZANDOR_INTERNAL("old_doc_str.nPages");
        return 0;
    }

    Commit commit(*this);
    if (oldDoc != 0) {
        uint32_t first = old.hFirstPage;
        uint32_t last = old.hLastPage;
        bool changed = false;
        if (!zandor::ChainRemove(Records(kPages), zandor::kPagesOfDoc, static_cast<uint32_t>(page), {first, last},
                                 &record, changed)) {
            ZANDOR_FAIL();
            return 0;
        }
        old.hFirstPage = first;
        old.hLastPage = last;
        --old.nPages;
        // Cleared only after the removal, so the page is written again here; the page then counts
        // as loose until the insert below.
        record.hDoc = 0;
        ++header.nPagesNoDoc;
        if (!WriteRecord(kDocs, oldDoc, old) || !WriteRecord(kPages, page, record) || !WriteHeader())
            return 0;
    }
    if (doc == 0)
        return 1;
    // The old document may be this one: read it as the removal left it.
    if (!ReadRecord(kDocs, doc, target))
        return 0;
    // Set before the insert, which gets this record, because nothing after it in this method
    // writes the page.
    record.hDoc = static_cast<uint32_t>(doc);
    uint32_t first = target.hFirstPage;
    uint32_t last = target.hLastPage;
    bool changed = false;
    if (!zandor::ChainInsert(Records(kPages), zandor::kPagesOfDoc, static_cast<uint32_t>(page),
                             static_cast<uint32_t>(before), {first, last}, &record, changed)) {
        ZANDOR_FAIL();
        return 0;
    }
    target.hFirstPage = first;
    target.hLastPage = last;
    // A move within one document of 3 pages goes to 2 at the removal and back to 3 here, while
    // nPagesNoDoc rises by one and falls again.
    ++target.nPages;
    --header.nPagesNoDoc;
    return WriteRecord(kDocs, doc, target) && WriteHeader();
}

int ZandorPack::DeletePage(int32_t page, int32_t undelete)
{
    tagZandorPage record;
    if (!RequireOpen() || !ZANDOR_CHECK(page != 0) || !ReadRecord(kPages, page, record))
        return 0;
    // The count follows real changes of the mark: deleting a page twice counts it once, and
    // restoring an unmarked page takes nothing off.
    if (Marked(record) && undelete && header.nDeletedPages > 0)
        --header.nDeletedPages;
    else if (!Marked(record) && !undelete)
        ++header.nDeletedPages;
    if (undelete)
        record.descr.flags &= ~kPageDeleted;
    else
        record.descr.flags |= kPageDeleted;
    Commit commit(*this);
    return WriteRecord(kPages, page, record) && WriteHeader();
}

// Gives -1 on failure, since 0 is a valid count. `value` is the page type in mode 2 and the
// document in mode 3; the other modes ignore it. Pages marked deleted stay in the counts of modes
// 0 to 3.
int32_t ZandorPack::GetPagesCount(int32_t mode, int32_t value)
{
    if (!RequireOpen())
        return -1;
    switch (mode) {
    case 0:
        return static_cast<int32_t>(header.nPages);
    case 1:
        return static_cast<int32_t>(header.nPagesNoDoc);
    case 2: {
        tagZandorPageType type;
        return ReadRecord(kPageTypes, value, type) ? static_cast<int32_t>(type.nPages) : -1;
    }
    case 3: {
        tagZandorDoc doc;
        return ReadRecord(kDocs, value, doc) ? static_cast<int32_t>(doc.nPages) : -1;
    }
    case 4:
        return static_cast<int32_t>(header.nDeletedPages);
    }
    ZANDOR_FAIL();
    return -1;
}

int32_t ZandorPack::GetNextPage(int32_t page, int32_t mode, int32_t value)
{
    return StepPage(page, mode, value, true);
}

int32_t ZandorPack::GetPrevPage(int32_t page, int32_t mode, int32_t value)
{
    return StepPage(page, mode, value, false);
}

// Walks chain P (modes 0 to 2) or chain G of document `value` (mode 3) from
// `page` to the first page that qualifies. A walk longer than the page file
// has records runs in a loop of a damaged file, and ends with a report.
int32_t ZandorPack::StepPage(int32_t page, int32_t mode, int32_t value, bool forward)
{
    const int32_t count = CountOf(kPages);
    if (count < 0 || !ZANDOR_CHECK(mode >= 0 && mode <= 3))
        return 0;
    const zandor::ChainLinks links = mode == 3 ? zandor::kPagesOfDoc : zandor::kPagesOfPack;
    uint32_t next;
    if (page == 0 && mode == 3) {
        tagZandorDoc doc;
        if (!ReadRecord(kDocs, value, doc))
            return 0;
        next = forward ? doc.hFirstPage : doc.hLastPage;
    } else if (page == 0) {
        next = forward ? header.hFirstPage : header.hLastPage;
    } else {
        // The start page may itself be marked deleted, as its links still lead on. In mode 3 it
        // must belong to document `value`, or the walk would follow another document's chain.
        tagZandorPage record;
        if (!ReadRecord(kPages, page, record)
            || (mode == 3 && !ZANDOR_CHECK(record.hDoc == static_cast<uint32_t>(value))))
            return 0;
        next = forward ? zandor::NextOf(&record, links) : zandor::PrevOf(&record, links);
    }
    const bool skipDeleted = (options & kSkipDeleted) != 0;
    for (int32_t steps = 1; next != 0; ++steps) {
        tagZandorPage record;
        // With 3 records a fourth step fails the check.
        if (!ZANDOR_CHECK(steps <= count) || !ReadRecord(kPages, static_cast<int32_t>(next), record))
            return 0;
        const bool qualifies = mode == 0 || mode == 3
            || record.pageType == value
            || (mode == 1 && record.hDoc == 0);
        if (qualifies && !(skipDeleted && Marked(record)))
            return static_cast<int32_t>(next);
        next = forward ? zandor::NextOf(&record, links) : zandor::PrevOf(&record, links);
    }
    // The chain ended without a page that qualifies; callers get the same 0 as for a failure.
    return 0;
}
