#pragma once
// The base library's blocks are movable global memory blocks, so that a block
// can travel between libraries and to calls that want global memory. Two
// styles: by handle (allocate, lock for a pointer, unlock, free) and by
// pointer (allocated and locked in one step, locked for its whole life, and
// found again from the pointer when it is re-sized or freed).

#include <cstdint>

#include "grulen_export.h"
#include "win/global_memory.h"

// By handle. Sizes are 32-bit, as the blocks' consumers count them.
GRULEN_EXPORT HGLOBAL __grulenAlloc(uint32_t size);               // contents undefined
GRULEN_EXPORT HGLOBAL __grulenCalloc(uint32_t n, uint32_t size);  // zero-filled; NULL when n * size overflows
GRULEN_EXPORT HGLOBAL __grulenRealloc(HGLOBAL block, uint32_t size);
GRULEN_EXPORT void* __grulenLock(HGLOBAL block);
GRULEN_EXPORT int __grulenUnlock(HGLOBAL block); // the platform's result
GRULEN_EXPORT HGLOBAL __grulenFree(HGLOBAL block); // NULL when freed

// By pointer; NULL when the block cannot be had. No error code is set.
GRULEN_EXPORT void* __grulenAllocPtr(uint32_t size);
GRULEN_EXPORT void* __grulenCallocPtr(uint32_t n, uint32_t size);
// The re-sized block, locked, or NULL; on NULL (size 0 among the causes) the
// old block is untouched and still locked, so the caller's pointer stays good.
GRULEN_EXPORT void* __grulenReallocPtr(void* p, uint32_t size);
GRULEN_EXPORT int __grulenUnlockPtr(void* p);
// 0 when freed; 1 when refused, a pointer not at the start of a live block
// among them.
GRULEN_EXPORT int __grulenFreePtr(void* p);

// Bytes still available in the page file (memory and swap), at most 4 GiB - 1.
GRULEN_EXPORT uint32_t __grulenFreeMemSize();

// The same calls under their long names.
GRULEN_EXPORT HGLOBAL __grulenGlobalAlloc(uint32_t size);
GRULEN_EXPORT void* __grulenGlobalLock(HGLOBAL block);
GRULEN_EXPORT HGLOBAL __grulenGlobalFree(HGLOBAL block);
GRULEN_EXPORT int __grulenGlobalUnlock(HGLOBAL block);
GRULEN_EXPORT uint32_t __grulenGlobalFreeMemSize();

// A memory report hook kept for its callers; it reports nothing.
GRULEN_EXPORT void STATUS();
