#pragma once
// Memory arenas made of blocks: pieces are taken one after another and all
// freed together. A zeroed record is an empty arena. Blocks and the two
// arrays come from the run-time allocator.

#include <cstddef>
#include <cstdint>

struct BarArena {
    char** blocks;      // block pointers
    uint16_t count;     // blocks
    uint16_t current;   // index of the block pieces come from
    int32_t* sizes;     // block sizes
    int32_t total;      // bytes in all blocks
    int32_t used;       // bytes taken from the current block
    int32_t blockSize;  // size of a block added on demand
};

// The arena of ceil(total / blockSize) blocks of blockSize bytes (the last
// one what remains). 1, or 0 when memory runs out, the sizes are not
// positive or more than 65535 blocks would be needed; nothing stays
// allocated then and the record is empty.
int BarArenaCreate(int32_t total, int32_t blockSize, BarArena* arena);

// len bytes from the arena: from the current block while it has room, else
// from the next block large enough, else from a new block of
// max(blockSize, len). nullptr for len <= 0 or when memory runs out (the
// arena then stays as it was).
void* BarArenaAlloc(int32_t len, BarArena* arena);

// The same, zero-filled.
void* BarArenaCalloc(int32_t len, BarArena* arena);

// A piece of size bytes with the count bytes of source copied to its start;
// nullptr when count is negative or exceeds size.
void* BarArenaCopy(const void* source, int32_t count, int32_t size, BarArena* arena);

// Frees every block and both arrays and empties the record.
void BarArenaDestroy(BarArena* arena);

// block itself when used >= newSize; else a new block of newSize bytes
// holding the used bytes, the old one freed. nullptr when no memory comes:
// the old block is then kept, unchanged, for the caller.
void* BarGrowBlock(void* block, int32_t used, int32_t newSize);

// The run-time allocator of the arenas. Tests make its calls fail: after
// `successes` more allocations every one fails, until -1 is set again.
void* BarRuntimeAlloc(size_t bytes);
void BarFailRuntimeAllocAfter(int successes);
