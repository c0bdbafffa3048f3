/*
 * Gives the recognizers their storage: linked lists fed from a free list, pools of blocks that
 * fill it, an integer stack and an arena of chunks. AllocBlockPool gets blocks through AllocBlocks
 * and threads them into nodes; the list functions take nodes from the free list and return them to
 * it. Nodes are not freed singly, only with their blocks in FreeBlocks. The stack also holds the
 * pending siblings of NextDepthFirst, and the functions at the end pack single bytes.
 */
#include "support/recog_struct.h"

#include "support/bar_fatal.h"
#include "support/bar_memory.h"

#include <cstring>

namespace {

constexpr int kNoMemory = -3;
constexpr int kFatalNoNode = 1;
constexpr int32_t kSmallestProbe = 100;
constexpr size_t kLargestPiece = 64000;

// Pops the head of the free list with both links cleared, so callers set only the links they need.
BarListNode* TakeFree(BarListNode** freeList)
{
    BarListNode* node = *freeList;
    if (!node)
        return nullptr;
    *freeList = node->next;
    if (*freeList)
        (*freeList)->previous = nullptr;
    node->next = node->previous = nullptr;
    return node;
}

void Unlink(BarListNode* node, BarListNode** list)
{
    // Without a previous node, *list moves on only if node really is its head. The node keeps its
    // own links, which the caller must overwrite.
    if (node->previous)
        node->previous->next = node->next;
    else if (*list == node)
        *list = node->next;
    if (node->next)
        node->next->previous = node->previous;
}

// Does nothing when last is below first, as when the very first block of a call failed.
void FreeNewBlocks(char** blocks, int32_t first, int32_t last)
{
    for (int32_t b = last; b >= first; --b) {
        BarFree(blocks[b]);
        blocks[b] = nullptr;
    }
}

// One block of up to `nodes` nodes: fewer when memory is short, but never
// fewer than the smaller of `nodes` and kBarFewestNodes. The nodes in it,
// or 0.
int32_t AllocBlock(char*& block, int32_t nodes, int32_t nodeSize)
{
    block = static_cast<char*>(BarMalloc(static_cast<size_t>(nodes) * static_cast<size_t>(nodeSize)));
    if (block)
        return nodes;
    // The division rounds down to whole nodes: 1000 bytes found for 24-byte nodes give 41.
    const int32_t probed = ProbeFreeMemory(nodes * nodeSize) / nodeSize;
    const int32_t fewest = nodes < kBarFewestNodes ? nodes : kBarFewestNodes;
    if (probed < fewest)
        return 0;
    // The probe has released its memory again, so this request can still fail.
    block = static_cast<char*>(BarMalloc(static_cast<size_t>(probed) * static_cast<size_t>(nodeSize)));
    return block ? probed : 0;
}

BarListNode* NodeAt(char** blocks, int32_t block, int32_t index, int32_t nodeSize)
{
    return reinterpret_cast<BarListNode*>(blocks[block] + static_cast<size_t>(index) * static_cast<size_t>(nodeSize));
}

// Appends one chunk of chunkSize bytes. The chunk is obtained first and count and total change
// last, so a failure on the way leaves the live entries as they were.
bool GrowArena(ChunkArena* arena)
{
    const int32_t count = arena->count;
    // Compared by subtraction, since total + chunkSize could itself overflow.
    if (arena->total > INT32_MAX - arena->chunkSize)
        return false;
    char* chunk = static_cast<char*>(BarMalloc(static_cast<size_t>(arena->chunkSize)));
    if (!chunk)
        return false;
    auto* chunks = static_cast<char**>(
        BarRealloc(arena->chunks, count * sizeof(char*), (count + 1) * sizeof(char*)));
    // Stored at once: the array may have moved, and the old pointer must not survive even if
    // growing sizes then fails.
    if (chunks)
        arena->chunks = chunks;
    auto* sizes = chunks ? static_cast<int32_t*>(
                               BarRealloc(arena->sizes, count * sizeof(int32_t), (count + 1) * sizeof(int32_t)))
                         : nullptr;
    if (!sizes) {
        BarFree(chunk);
        return false; // a slot that grew stays unused: the count says how many are live
    }
    arena->sizes = sizes;
    arena->chunks[count] = chunk;
    arena->sizes[count] = arena->chunkSize;
    arena->count = count + 1;
    arena->total += arena->chunkSize;
    return true;
}

// Copies byte 3 of source to byte offset + 1 of destination and leaves the bytes around it alone.
void WriteHighByte(void* destination, size_t offset, const void* source)
{
    unsigned char high;
    std::memcpy(&high, static_cast<const unsigned char*>(source) + 3, 1); // the second value's high byte
    std::memcpy(static_cast<unsigned char*>(destination) + offset + 1, &high, 1);
}

} // namespace

BarListNode* ListPushFromFree(BarListNode** list, BarListNode** freeList)
{
    BarListNode* node = TakeFree(freeList);
    // An empty free list leaves *list unchanged; no memory is requested here.
    if (!node)
        return nullptr;
    node->next = *list;
    if (*list)
        (*list)->previous = node;
    *list = node;
    return node;
}

BarListNode* inc_after_lst(BarListNode* node, BarListNode** list, BarListNode** freeList)
{
    // A null node is fatal even when the list is empty and node would not be linked to.
    if (!node)
        BarFatal(kFatalNoNode, "inc_after_lst");
    BarListNode* added = TakeFree(freeList);
    if (!added)
        return nullptr;
    // In an empty list the added node stands alone, with the null links TakeFree gave it.
    if (!*list) {
        *list = added;
        return added;
    }
    added->previous = node;
    added->next = node->next;
    if (node->next)
        node->next->previous = added;
    // Set last, because the lines above still need the old follower.
    node->next = added;
    return added;
}

void ListReturnToFree(BarListNode* node, BarListNode** list, BarListNode** freeList)
{
    // Comes first, because it needs the links that the next lines overwrite. The node becomes the
    // head of the free list and is the next one taken.
    Unlink(node, list);
    node->previous = nullptr;
    node->next = *freeList;
    if (*freeList)
        (*freeList)->previous = node;
    *freeList = node;
}

BarListNode* ListReturnToFreeNext(BarListNode* node, BarListNode** list, BarListNode** freeList)
{
    // Read before the node goes back, since its next then points into the free list. This lets a
    // caller remove nodes while walking the list.
    BarListNode* next = node->next;
    ListReturnToFree(node, list, freeList);
    return next;
}

int AllocBlocks(char** blocks, int32_t* lastBlock, int32_t n, int32_t nodeSize, int32_t* lastNode)
{
    // n may be -1, which asks for one node; the upper bound keeps n + 2 within 32 bits.
    if (!blocks || !lastBlock || !lastNode || n < -1 || nodeSize <= 0 || nodeSize > kBarBlockBytes ||
        n > INT32_MAX - 2)
        return kNoMemory;
    const int32_t perBlock = kBarBlockBytes / nodeSize;
    const int32_t wanted = n + 2;
    const int32_t first = *lastBlock + 1;
    // Refuses a request that would need too many blocks even if each came at full size, before
    // anything is allocated.
    if ((int64_t{wanted} + perBlock - 1) / perBlock > kBarMostNewBlocks)
        return kNoMemory;
    int32_t block = first;
    for (int32_t have = 0; have < wanted; ++block) {
        // Still needed after the check above: blocks cut short by scarce memory hold fewer nodes,
        // so more of them may be used. The new blocks are released and *lastBlock stays as it was.
        if (block >= kBarPoolBlocks || block - first >= kBarMostNewBlocks) {
            FreeNewBlocks(blocks, first, block - 1);
            return kNoMemory;
        }
        const int32_t rest = wanted - have;
        // With 100 nodes to a block and n = 249, 251 nodes are wanted and come as blocks of 100,
        // 100 and 51; lastNode then gets 99, 99 and 50.
        const int32_t nodes = AllocBlock(blocks[block], rest < perBlock ? rest : perBlock, nodeSize);
        if (nodes == 0) {
            FreeNewBlocks(blocks, first, block - 1);
            return kNoMemory;
        }
        lastNode[block] = nodes - 1;
        have += nodes;
    }
    *lastBlock = block - 1;
    return 0;
}

int AllocBlockPool(char*** blocks, int32_t* lastBlock, int32_t n, BarBlockPool* pool, int32_t nodeSize)
{
    // Nodes lie back to back, so each must hold the links and be a multiple of their alignment, or
    // later nodes would be misaligned.
    if (!blocks || !lastBlock || !pool || nodeSize < static_cast<int32_t>(sizeof(BarListNode)) ||
        nodeSize % static_cast<int32_t>(alignof(BarListNode)) != 0)
        return kNoMemory;
    // A *lastBlock of -1 means that no pointer array exists yet; later calls add blocks to the
    // same array.
    const bool created = *lastBlock == -1;
    if (created) {
        *blocks = static_cast<char**>(BarMallocN(kBarPoolBlocks, sizeof(char*)));
        if (!*blocks)
            return kNoMemory;
    }
    int32_t lastNode[kBarPoolBlocks] = {};
    const int32_t first = *lastBlock + 1;
    // A working copy, so the caller's index changes only on success.
    int32_t last = *lastBlock;
    if (const int result = AllocBlocks(*blocks, &last, n, nodeSize, lastNode); result != 0) {
        // An array from an earlier call still holds live blocks and must stay.
        if (created) {
            BarFree(*blocks);
            *blocks = nullptr;
        }
        // Moves the code away from this function's own -3: a failure in AllocBlocks comes out as
        // -13.
        return result - 10;
    }
    *lastBlock = last;
    // Link n + 1 new nodes in block order.
    BarListNode* head = nullptr;
    BarListNode* tail = nullptr;
    int32_t linked = 0;
    // Stops after n + 1 nodes although n + 2 were allocated: n = 2 links nodes 0, 1 and 2, and n =
    // -1 links none.
    for (int32_t b = first; b <= last && linked <= n; ++b)
        for (int32_t i = 0; i <= lastNode[b] && linked <= n; ++i, ++linked) {
            BarListNode* node = NodeAt(*blocks, b, i, nodeSize);
            node->next = nullptr;
            node->previous = tail;
            if (tail)
                tail->next = node;
            else
                head = node;
            tail = node;
        }
    if (!pool->freeList) {
        pool->freeList = head;
    } else {
        // New nodes go behind the free ones already there, which are therefore used first. The
        // walk to the end takes time in proportion to the free list.
        BarListNode* end = pool->freeList;
        while (end->next)
            end = end->next;
        end->next = head;
        if (head)
            head->previous = end;
    }
    return 0;
}

int32_t ProbeFreeMemory(int32_t size)
{
    while (size >= kSmallestProbe) {
        if (void* block = BarMalloc(static_cast<size_t>(size))) {
            BarFree(block);
            return size;
        }
        // Tries three quarters each time: 1000, 750, 562 and so on down to 132; the next size, 99,
        // is below the limit and ends the search with 0. The product is 64-bit because size * 3
        // may not fit 32 bits.
        size = static_cast<int32_t>(int64_t{size} * 3 / 4);
    }
    return 0;
}

// Ends the life of every node in the pool, listed or free, so no list or free list over these
// blocks may be used afterwards.
void FreeBlocks(char** blocks, int32_t lastBlock)
{
    if (!blocks || lastBlock < 0)
        return;
    for (int32_t b = lastBlock; b >= 0; --b)
        BarFree(blocks[b]);
    BarFree(blocks);
}

void FreeBlocksAnd(char** blocks, int32_t lastBlock, void* pointer)
{
    BarFree(pointer);
    FreeBlocks(blocks, lastBlock);
}

int IntStackInit(int32_t capacity, IntStack* stack)
{
    *stack = IntStack{};
    if (capacity < 0)
        return kNoMemory;
    stack->items = static_cast<intptr_t*>(BarMallocN(static_cast<size_t>(capacity), sizeof(intptr_t)));
    if (!stack->items)
        return kNoMemory;
    stack->capacity = capacity;
    return 0;
}

void IntStackFree(IntStack* stack)
{
    if (stack->items)
        BarFree(stack->items);
    // Cleared so that a second call frees nothing.
    stack->items = nullptr;
}

int IntStackPush(intptr_t value, IntStack* stack)
{
    if (stack->top >= stack->capacity)
        return kNoMemory;
    stack->items[stack->top++] = value;
    return 0;
}

// An empty stack gives 0, which cannot be told from a stored 0. NextDepthFirst relies on this to
// get nullptr at the end.
intptr_t IntStackPop(IntStack* stack) { return stack->top > 0 ? stack->items[--stack->top] : 0; }

void IntStackClear(IntStack* stack) { stack->top = 0; }

bool IntStackOverrun(const IntStack* stack) { return stack->capacity < stack->top; }

// Goes to the child first, then the sibling, then the last sibling put aside. If A has child B and
// sibling C, A puts C aside and gives B; B, with neither, brings C back. Start with an empty stack
// and pass the same one on each call, with room for one sibling per level.
SkarboTreeNode* NextDepthFirst(SkarboTreeNode* node, IntStack* stack)
{
    if (node->firstChild) {
        if (node->next)
            IntStackPush(reinterpret_cast<intptr_t>(node->next), stack);
        return node->firstChild;
    }
    if (node->next)
        return node->next;
    return reinterpret_cast<SkarboTreeNode*>(IntStackPop(stack));
}

int ChunkArenaInit(int32_t total, int32_t chunkSize, ChunkArena* arena)
{
    *arena = ChunkArena{};
    if (total < 0 || chunkSize <= 0)
        return kNoMemory;
    // Rounds up in 64 bits, as the sum may exceed 32.
    const int32_t count = static_cast<int32_t>((int64_t{total} + chunkSize - 1) / chunkSize);
    arena->chunkSize = chunkSize;
    arena->chunks = static_cast<char**>(BarMallocN(static_cast<size_t>(count), sizeof(char*)));
    arena->sizes = static_cast<int32_t*>(BarMallocN(static_cast<size_t>(count), sizeof(int32_t)));
    if (!arena->chunks || !arena->sizes) {
        ChunkArenaFree(arena);
        return kNoMemory;
    }
    for (int32_t i = 0; i < count; ++i) {
        // The last chunk takes what remains: total 2500 and chunkSize 1000 give 1000, 1000 and
        // 500.
        const int32_t size = i < count - 1 ? chunkSize : total - chunkSize * (count - 1);
        arena->chunks[i] = static_cast<char*>(BarMalloc(static_cast<size_t>(size)));
        if (!arena->chunks[i]) {
            ChunkArenaFree(arena);
            return kNoMemory;
        }
        arena->sizes[i] = size;
        // Raised with each chunk, so that ChunkArenaFree on a later failure frees just those that
        // exist.
        arena->count = i + 1;
        arena->total += size;
    }
    return 0;
}

void* ChunkArenaAlloc(int32_t size, ChunkArena* arena)
{
    // A chunk added on demand has chunkSize bytes, so a larger piece could not be met.
    if (size <= 0 || size > arena->chunkSize)
        return nullptr;
    // Also true for an arena without chunks. With 100 bytes left and 200 asked, the rest of the
    // chunk is passed over until a reset.
    if (arena->current >= arena->count || arena->sizes[arena->current] - arena->used < size) {
        int32_t next = arena->current + 1;
        // A chunk can be too small even when unused, because the last one from ChunkArenaInit may
        // be short.
        while (next < arena->count && arena->sizes[next] < size)
            ++next;
        if (next >= arena->count) {
            if (!GrowArena(arena))
                return nullptr; // the arena stays as it was
            next = arena->count - 1;
        }
        arena->current = next;
        arena->used = 0;
    }
    // Pieces follow each other without padding, so the alignment of one depends on the sizes taken
    // before it.
    char* piece = arena->chunks[arena->current] + arena->used;
    arena->used += size;
    return piece;
}

// Keeps the chunks for reuse; pieces handed out before will be overwritten by later ones.
void ChunkArenaReset(ChunkArena* arena)
{
    arena->current = 0;
    arena->used = 0;
}

void ChunkArenaFree(ChunkArena* arena)
{
    if (arena->chunks)
        for (int32_t i = 0; i < arena->count; ++i)
            BarFree(arena->chunks[i]);
    BarFree(arena->chunks);
    BarFree(arena->sizes);
    *arena = ChunkArena{};
}

int CopyInPieces(void* destination, const void* source, size_t size)
{
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    for (size_t done = 0; done < size;) {
        // 150000 bytes go as 64000, 64000 and 22000.
        const size_t piece = size - done < kLargestPiece ? size - done : kLargestPiece;
        std::memmove(to + done, from + done, piece);
        done += piece;
    }
    return 0;
}

uint32_t Low24(uint32_t value) { return value & 0xFFFFFFu; }

// Puts bits 8 to 15 of b above the low 24 bits of a: 0x12345678 and 0xABCD give 0xAB345678.
uint32_t Join24And8(uint32_t a, uint32_t b) { return (a & 0xFFFFFFu) | ((b & 0xFF00u) << 16); }

// The low byte of a under the high byte of b: 0x1234 and 0xABCD give 0xAB34.
uint16_t Join8And8(uint16_t a, uint16_t b) { return static_cast<uint16_t>((a & 0xFFu) | (b & 0xFF00u)); }

void CopyFlagByte(const void* source, void* destination) { WriteHighByte(destination, 2, source); }

// Writes byte 7, so destination must have at least 8 bytes; CopyFlagByte writes byte 3.
void CopyFlagByteToFourth(const void* source, void* destination) { WriteHighByte(destination, 6, source); }
