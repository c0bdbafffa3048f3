/*
 * Hands out pieces of memory from a list of blocks, which are freed together and never piece by
 * piece. Creation makes the first blocks; allocation cuts from the current block, moves forward to
 * a later one that fits, and adds a new block when none does. Blocks stay where they are when the
 * list grows, so pieces handed out earlier remain valid until the arena is destroyed. Memory is
 * taken through one routine that can be told to fail.
 */
#include "support/bar_arena.h"

#include <cstdlib>
#include <cstring>

namespace {

int gAllocationsLeft = -1; // -1: no limit

constexpr int32_t kMostBlocks = UINT16_MAX;

// Grows one of the arena's arrays by a slot; false, the array kept, when
// no memory comes.
template <typename T>
bool GrowArray(T*& array, int count)
{
    const int32_t used = static_cast<int32_t>(count * sizeof(T));
    void* grown = BarGrowBlock(array, used, used + static_cast<int32_t>(sizeof(T)));
    if (!grown)
        return false;
    array = static_cast<T*>(grown);
    return true;
}

// Adds a block of size bytes and makes it current; false, the arena as it
// was, when memory runs out or the count would pass 16 bits.
bool AddBlock(BarArena* arena, int32_t size)
{
    // Written as a subtraction because total + size could itself overflow.
    if (arena->count == kMostBlocks || arena->total > INT32_MAX - size)
        return false;
    char* block = static_cast<char*>(BarRuntimeAlloc(static_cast<size_t>(size)));
    if (!block)
        return false;
    if (!GrowArray(arena->blocks, arena->count) || !GrowArray(arena->sizes, arena->count)) {
        std::free(block);
        return false; // a slot that grew stays unused: the count says how many are live
    }
    arena->blocks[arena->count] = block;
    arena->sizes[arena->count] = size;
    arena->current = arena->count++;
    arena->total += size;
    arena->used = 0;
    return true;
}

bool HasRoom(const BarArena* arena, int32_t len)
{
    // The first test covers an arena with no blocks, where current is 0 and sizes may be null.
    return arena->current < arena->count && arena->sizes[arena->current] - arena->used >= len;
}

} // namespace

void* BarRuntimeAlloc(size_t bytes)
{
    // The count stays at 0 once used up, so after BarFailRuntimeAllocAfter(2) two calls may
    // succeed and later ones fail until it is set again; a negative value lifts the limit.
    if (gAllocationsLeft == 0)
        return nullptr;
    if (gAllocationsLeft > 0)
        --gAllocationsLeft;
    return std::malloc(bytes);
}

void BarFailRuntimeAllocAfter(int successes) { gAllocationsLeft = successes; }

int BarArenaCreate(int32_t total, int32_t blockSize, BarArena* arena)
{
    if (!arena)
        return 0;
    std::memset(arena, 0, sizeof *arena);
    if (total < 0 || blockSize <= 0)
        return 0;
    // Rounds up in 64 bits, as the sum can pass 32: a total of 10 in blocks of 4 gives 3 blocks,
    // of 4, 4 and 2 bytes.
    const int64_t blocks = (int64_t{total} + blockSize - 1) / blockSize;
    if (blocks > kMostBlocks)
        return 0;
    arena->blockSize = blockSize;
    arena->total = total;
    if (blocks == 0)
        return 1;
    arena->blocks = static_cast<char**>(BarRuntimeAlloc(blocks * sizeof(char*)));
    arena->sizes = static_cast<int32_t*>(BarRuntimeAlloc(blocks * sizeof(int32_t)));
    if (!arena->blocks || !arena->sizes) {
        BarArenaDestroy(arena);
        return 0;
    }
    int32_t left = total;
    for (int64_t i = 0; i < blocks; ++i) {
        const int32_t size = left < blockSize ? left : blockSize;
        arena->blocks[i] = static_cast<char*>(BarRuntimeAlloc(static_cast<size_t>(size)));
        if (!arena->blocks[i]) {
            BarArenaDestroy(arena);
            return 0;
        }
        arena->sizes[i] = size;
        // Counted one by one, so that BarArenaDestroy after a failure frees just the blocks made
        // so far.
        arena->count = static_cast<uint16_t>(i + 1);
        left -= size;
    }
    return 1;
}

void* BarArenaAlloc(int32_t len, BarArena* arena)
{
    if (!arena || len <= 0)
        return nullptr;
    if (!HasRoom(arena, len)) {
        // Space left in a block too small stays unused.
        int next = arena->count == 0 ? 0 : arena->current + 1;
        // The search only goes forward, so a block passed over here is not used again, even if it
        // is empty. Only the last of the blocks may be followed by a new one.
        while (next < arena->count && arena->sizes[next] < len)
            ++next;
        if (next < arena->count) {
            arena->current = static_cast<uint16_t>(next);
            arena->used = 0;
        } else if (!AddBlock(arena, arena->blockSize > len ? arena->blockSize : len)) {
            return nullptr;
        }
    }
    if (!HasRoom(arena, len))
        return nullptr;
    char* piece = arena->blocks[arena->current] + arena->used;
    arena->used += len;
    return piece;
}

void* BarArenaCalloc(int32_t len, BarArena* arena)
{
    void* piece = BarArenaAlloc(len, arena);
    if (piece)
        std::memset(piece, 0, static_cast<size_t>(len));
    return piece;
}

void* BarArenaCopy(const void* source, int32_t count, int32_t size, BarArena* arena)
{
    // size may exceed count; the bytes after the copied ones are then left unset.
    if (count < 0 || count > size || (count > 0 && !source))
        return nullptr;
    void* piece = BarArenaAlloc(size, arena);
    if (piece && count > 0)
        std::memcpy(piece, source, static_cast<size_t>(count));
    return piece;
}

void BarArenaDestroy(BarArena* arena)
{
    if (!arena)
        return;
    for (int i = 0; i < arena->count; ++i)
        std::free(arena->blocks[i]);
    std::free(arena->blocks);
    std::free(arena->sizes);
    // Cleared so that destroying the arena again finds no blocks and only null pointers to free.
    std::memset(arena, 0, sizeof *arena);
}

void* BarGrowBlock(void* block, int32_t used, int32_t newSize)
{
    if (used >= newSize)
        return block;
    void* grown = BarRuntimeAlloc(static_cast<size_t>(newSize));
    if (!grown)
        return nullptr;
    if (block && used > 0)
        std::memcpy(grown, block, static_cast<size_t>(used));
    // Freed only after the copy; on the failure above the caller still owns the old block.
    std::free(block);
    return grown;
}
