/*
 * Inserts and removes members of doubly linked chains by editing the links inside raw record bytes
 * and writing the touched records back. Neighbours are held in stack buffers, so the record size
 * is checked before any is read. The links found are compared with the neighbours and the owner's
 * ends before anything is written. The ends are references into the owner, which the caller must
 * write out itself when told they changed.
 */
#include "chain.h"

#include <cstring>

#include "report.h"

namespace zandor {

namespace {

constexpr int kLargestMember = 2048;

// memcpy rather than a cast pointer: the buffers are byte arrays with no promise of 4-byte
// alignment.
uint32_t Load(const void* record, int offset)
{
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

void Store(void* record, int offset, uint32_t value)
{
    std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

// A chain member's record read into `buffer`.
bool ReadMember(XRecFile& file, uint32_t h, uint8_t* buffer)
{
    if (!file.Read(buffer, static_cast<int>(h))) {
        ZANDOR_FAIL();
        return false;
    }
    return true;
}

bool WriteMember(XRecFile& file, uint32_t h, const void* record)
{
    if (!file.Write(record, static_cast<int>(h))) {
        ZANDOR_FAIL();
        return false;
    }
    return true;
}

// Read is given no buffer length, so this must pass before ReadMember fills an array of
// kLargestMember bytes.
bool FitsBuffers(const XRecFile& file)
{
    return ZANDOR_CHECK(file.GetRecSize() > 0 && file.GetRecSize() <= kLargestMember);
}

// With chain 3, 7 and h = 9 going before 7, 9 gets prev 3 and next 7, while 3's next and 7's prev
// become 9. The ends stay 3 and 7, so ownerChanged stays false; only a new first member sets it.
int InsertBefore(XRecFile& file, ChainLinks links, uint32_t h, uint32_t b, ChainEnds ends, void* record,
                 bool& ownerChanged)
{
    if (ends.first == 0) {
        ZANDOR_INTERNAL("hFirst != NULL");
        return 0;
    }
    if (ends.last == 0) {
        ZANDOR_INTERNAL("hLast != NULL");
        return 0;
    }
    uint8_t before[kLargestMember];
    uint8_t prev[kLargestMember];
    if (!ReadMember(file, b, before))
        return 0;
    const uint32_t p = PrevOf(before, links);
    if (p != 0) {
        if (!ReadMember(file, p, prev))
            return 0;
        if (NextOf(prev, links) != b) {
            ZANDOR_INTERNAL("*pPrev_next == hBefore");
            return 0;
        }
        SetPrev(record, links, p);
        SetNext(record, links, b);
        SetNext(prev, links, h);
        SetPrev(before, links, h);
        // The new record goes first, so neither neighbour points at it before its own links are
        // written; && stops at the first failure.
        return WriteMember(file, h, record) && WriteMember(file, p, prev) && WriteMember(file, b, before);
    }
    if (ends.first != b) {
        ZANDOR_INTERNAL("hFirst == hBefore");
        return 0;
    }
    SetNext(record, links, ends.first);
    SetPrev(record, links, 0);
    SetPrev(before, links, h);
    if (!WriteMember(file, b, before) || !WriteMember(file, h, record))
        return 0;
    // ends is passed by value but holds references, so this changes the owner's own field, and
    // only once both records are written.
    ends.first = h;
    ownerChanged = true;
    return 1;
}

int Append(XRecFile& file, ChainLinks links, uint32_t h, ChainEnds ends, void* record, bool& ownerChanged)
{
    if (ends.last != 0) {
        if (ends.first == 0) {
            ZANDOR_INTERNAL("hFirst != NULL");
            return 0;
        }
        uint8_t last[kLargestMember];
        if (!ReadMember(file, ends.last, last))
            return 0;
        SetPrev(record, links, ends.last);
        SetNext(record, links, 0);
        SetNext(last, links, h);
        if (!WriteMember(file, h, record) || !WriteMember(file, ends.last, last))
            return 0;
        ends.last = h;
    } else {
        // last = 0 must mean an empty chain, so a first that is still set is refused rather than
        // overwritten.
        if (ends.first != 0) {
            ZANDOR_FAIL();
            return 0;
        }
        SetPrev(record, links, 0);
        SetNext(record, links, 0);
        if (!WriteMember(file, h, record))
            return 0;
        ends.first = ends.last = h;
    }
    ownerChanged = true;
    return 1;
}

} // namespace

uint32_t NextOf(const void* record, ChainLinks links)
{
    return Load(record, links.next);
}

uint32_t PrevOf(const void* record, ChainLinks links)
{
    return Load(record, links.prev);
}

void SetNext(void* record, ChainLinks links, uint32_t h)
{
    Store(record, links.next, h);
}

void SetPrev(void* record, ChainLinks links, uint32_t h)
{
    Store(record, links.prev, h);
}

int ChainInsert(XRecFile& file, ChainLinks links, uint32_t h, uint32_t before, ChainEnds ends, void* record,
                bool& ownerChanged)
{
    ownerChanged = false;
    if (!ZANDOR_CHECK(h != 0) || !ZANDOR_CHECK(record != nullptr) || !FitsBuffers(file))
        return 0;
    return before != 0 ? InsertBefore(file, links, h, before, ends, record, ownerChanged)
                       : Append(file, links, h, ends, record, ownerChanged);
}

int ChainRemove(XRecFile& file, ChainLinks links, uint32_t h, ChainEnds ends, void* record, bool& ownerChanged)
{
    ownerChanged = false;
    if (!ZANDOR_CHECK(h != 0) || !ZANDOR_CHECK(ends.first != 0) || !ZANDOR_CHECK(ends.last != 0)
        || !ZANDOR_CHECK(record != nullptr) || !FitsBuffers(file))
        return 0;
    const uint32_t p = PrevOf(record, links);
    const uint32_t n = NextOf(record, links);
    // A member without a neighbour on one side is the chain's end there;
    // anything else is not a member of this chain.
    if (!ZANDOR_CHECK(p != 0 || ends.first == h) || !ZANDOR_CHECK(n != 0 || ends.last == h))
        return 0;
    uint8_t prev[kLargestMember];
    uint8_t next[kLargestMember];
    if (p != 0 && (!ReadMember(file, p, prev) || !ZANDOR_CHECK(NextOf(prev, links) == h)))
        return 0;
    if (n != 0 && (!ReadMember(file, n, next) || !ZANDOR_CHECK(PrevOf(next, links) == h)))
        return 0;
    // Taking 9 out of 3, 9, 7 gives 3 the next 7 and 7 the prev 3. Had 9 been first, p = 0 would
    // skip this write and 7 would get prev 0.
    if (p != 0) {
        SetNext(prev, links, n);
        if (!WriteMember(file, p, prev))
            return 0;
    }
    if (n != 0) {
        SetPrev(next, links, p);
        if (!WriteMember(file, n, next))
            return 0;
    }
    // Two separate tests, as a sole member is both ends: p and n are then 0, so both ends become
    // 0, the empty chain.
    if (ends.first == h) {
        ends.first = n;
        ownerChanged = true;
    }
    if (ends.last == h) {
        ends.last = p;
        ownerChanged = true;
    }
    // p and n were copied out above, so the links can be cleared now, in the caller's bytes as
    // well as on file.
    SetNext(record, links, 0);
    SetPrev(record, links, 0);
    return WriteMember(file, h, record);
}

} // namespace zandor
