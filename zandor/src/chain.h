#pragma once
// The doubly linked chains threaded through the records of one file, with
// their first and last member kept in an owner record (or the pack header).
// An empty chain has first = last = 0; the first member's previous and the
// last member's next are 0.

#include <cstddef>
#include <cstdint>

#include "pack_records.h"
#include "xrecfile.h"

namespace zandor {

// Where a member keeps its two links: byte offsets in its record.
struct ChainLinks {
    int next;
    int prev;
};

inline constexpr ChainLinks kDocsOfPack{offsetof(tagZandorDoc, hNext), offsetof(tagZandorDoc, hPrev)};
inline constexpr ChainLinks kPagesOfPack{offsetof(tagZandorPage, hNext), offsetof(tagZandorPage, hPrev)};
inline constexpr ChainLinks kPagesOfDoc{offsetof(tagZandorPage, hPageNext), offsetof(tagZandorPage, hPagePrev)};
inline constexpr ChainLinks kFieldsOfType{offsetof(tagZandorField, hNext), offsetof(tagZandorField, hPrev)};
inline constexpr ChainLinks kValuesOfPage{offsetof(tagZandorValue, hNext), offsetof(tagZandorValue, hPrev)};
inline constexpr ChainLinks kFreeValues = kValuesOfPage;

// The owner's ends of one chain, changed in place by insert and remove.
struct ChainEnds {
    uint32_t& first;
    uint32_t& last;
};

// Threads record `h`, whose bytes are `record`, into the chain before
// member `before` (0: at the end), and writes it with its new links along
// with the neighbours that change. Every check and read comes before the
// first write, so a refused insert leaves the file as it was. The owner's
// ends change in place; `ownerChanged` then asks the caller to write the
// owner. 1/0.
int ChainInsert(XRecFile& file, ChainLinks links, uint32_t h, uint32_t before, ChainEnds ends, void* record,
                bool& ownerChanged);

// Takes member `h` (`record` as read from the file) out of the chain and
// writes it back with both links 0. The neighbours must point back at it;
// otherwise nothing is written. 1/0.
int ChainRemove(XRecFile& file, ChainLinks links, uint32_t h, ChainEnds ends, void* record, bool& ownerChanged);

// A member's links, read from and written into its record's bytes.
uint32_t NextOf(const void* record, ChainLinks links);
uint32_t PrevOf(const void* record, ChainLinks links);
void SetNext(void* record, ChainLinks links, uint32_t h);
void SetPrev(void* record, ChainLinks links, uint32_t h);

} // namespace zandor
