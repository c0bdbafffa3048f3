#pragma once
// Small containers of the recognizer: node lists with a free list, node
// pools allocated in large blocks, an integer stack with a depth-first walk,
// an arena of chunks for small pieces, a copy in pieces and packers of
// 32-bit values. Plain records operated on by functions; memory comes from
// the library's memory routines. Status results: 0, or -3 when memory ran
// out.

#include <trelbis/recog.h>

#include <cstddef>
#include <cstdint>

// ---- Lists ---------------------------------------------------------------

// A list node: the links, then the user's payload. A list is a pointer to
// its first node, whose previous is null; a free list is a list of spare
// nodes.
struct BarListNode {
    BarListNode* next;
    BarListNode* previous;
};

// Takes the first free node and makes it the list's first node; nullptr
// when the free list is empty.
BarListNode* ListPushFromFree(BarListNode** list, BarListNode** freeList);

// Takes the first free node and puts it right after node (into an empty
// list: as its first node). A null node is a fatal stop 1 "inc_after_lst".
// nullptr when the free list is empty.
BarListNode* inc_after_lst(BarListNode* node, BarListNode** list, BarListNode** freeList);

// Unlinks node from its list (a first node hands the list to its next) and
// puts it first on the free list.
void ListReturnToFree(BarListNode* node, BarListNode** list, BarListNode** freeList);

// The same; gives the node that followed it.
BarListNode* ListReturnToFreeNext(BarListNode* node, BarListNode** list, BarListNode** freeList);

// ---- Block pools ---------------------------------------------------------

inline constexpr int32_t kBarBlockBytes = 512000; // the largest block
inline constexpr int kBarPoolBlocks = 102;        // slots of a block array
inline constexpr int kBarMostNewBlocks = 100;     // blocks one allocation may take
inline constexpr int32_t kBarFewestNodes = 10;    // the smallest block when memory is short

// Nodes are never allocated one by one: a pool hands them out of blocks.
struct BarBlockPool {
    BarListNode* freeList;
    int32_t lastBlock;  // -1: none
    char** blocks;      // kBarPoolBlocks slots
};

// Allocates blocks for at least n + 2 nodes of nodeSize bytes into blocks,
// from slot *lastBlock + 1 on: blocks of kBarBlockBytes / nodeSize nodes, or
// of the nodes still wanted when fewer. When a block cannot be had, the
// largest that can (ProbeFreeMemory), down to kBarFewestNodes nodes.
// lastNode[b] receives the last node index of block b; *lastBlock the last
// block. -3, with nothing of this call kept and *lastBlock as it was, when
// memory runs out or more than kBarMostNewBlocks blocks (or more slots than
// the array has) would be needed.
int AllocBlocks(char** blocks, int32_t* lastBlock, int32_t n, int32_t nodeSize, int32_t* lastNode);

// Adds n + 1 nodes of nodeSize bytes (at least a BarListNode, a multiple of
// a pointer's size) to the pool: creates the block array when *lastBlock is
// -1, allocates the blocks (AllocBlocks), links the new nodes in block
// order and appends them to the pool's free list. 0; -3 when the array or
// the node size fails; AllocBlocks' code - 10.
int AllocBlockPool(char*** blocks, int32_t* lastBlock, int32_t n, BarBlockPool* pool, int32_t nodeSize);

// The first size, from `size` down by quarters, that can be allocated (the
// test block is freed again); 0 once below 100 bytes.
int32_t ProbeFreeMemory(int32_t size);

// Frees the blocks from the last to the first, then the array; nothing for
// a negative index or a null array.
void FreeBlocks(char** blocks, int32_t lastBlock);

// Frees pointer, then FreeBlocks.
void FreeBlocksAnd(char** blocks, int32_t lastBlock, void* pointer);

// ---- Integer stack -------------------------------------------------------

// Items are wide enough to hold a pointer, which the depth-first walk pushes.
struct IntStack {
    intptr_t* items;
    int32_t top;       // items held
    int32_t capacity;
};

int IntStackInit(int32_t capacity, IntStack* stack);
void IntStackFree(IntStack* stack);
// -3, the stack unchanged, when it is full.
int IntStackPush(intptr_t value, IntStack* stack);
// 0 when empty.
intptr_t IntStackPop(IntStack* stack);
void IntStackClear(IntStack* stack);
bool IntStackOverrun(const IntStack* stack);

// The node after node in a depth-first walk of a tree: its first child
// (its next sibling waits on the stack), else its next sibling, else the
// sibling that waits on the stack; nullptr at the end.
SkarboTreeNode* NextDepthFirst(SkarboTreeNode* node, IntStack* stack);

// ---- Chunk arena ---------------------------------------------------------

struct ChunkArena {
    char** chunks;
    int32_t count;
    int32_t current;    // chunk pieces come from
    int32_t* sizes;
    int32_t total;      // bytes in all chunks
    int32_t chunkSize;  // nominal chunk size; also the largest piece
    int32_t used;       // bytes taken from the current chunk
};

// ceil(total / chunkSize) chunks of chunkSize bytes, the last one what
// remains. 0; -3 when memory runs out, the total is negative or the chunk size
// not positive (the record is then empty).
int ChunkArenaInit(int32_t total, int32_t chunkSize, ChunkArena* arena);

// size bytes from the current chunk, else from the next chunk with room,
// else from a new chunk of the nominal size. nullptr for 0, for more than
// the nominal size, or when memory runs out.
void* ChunkArenaAlloc(int32_t size, ChunkArena* arena);

// Every chunk free again; the chunks stay.
void ChunkArenaReset(ChunkArena* arena);

// Frees the chunks and the arrays; the record is empty.
void ChunkArenaFree(ChunkArena* arena);

// ---- Copies and packers --------------------------------------------------

// Copies size bytes in pieces of at most 64000 bytes, each piece safe to
// overlap. 0.
int CopyInPieces(void* destination, const void* source, size_t size);

// The low 24 bits.
uint32_t Low24(uint32_t value);
// The low 24 bits of a with bits 8 to 15 of b as the top byte.
uint32_t Join24And8(uint32_t a, uint32_t b);
// The low byte of a with the high byte of b.
uint16_t Join8And8(uint16_t a, uint16_t b);

// Records of 16-bit values: the high byte of the source's second value goes
// into the destination's second value (or, for the twin, its fourth); the
// low byte there stays.
void CopyFlagByte(const void* source, void* destination);
void CopyFlagByteToFourth(const void* source, void* destination);
