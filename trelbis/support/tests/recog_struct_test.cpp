/*
 * Exercises the building blocks for memory and small structures: doubly linked lists fed from a
 * free list, block pools that supply such nodes, an integer stack, a depth-first tree walk that
 * uses that stack, a chunk arena, a piecewise copy and bit packers. Walk turns a list into a
 * vector and checks its back links, so the list and pool tests verify both directions at once.
 * BlockLimit makes allocations fail on demand, which shows how pools and the arena behave when
 * memory is refused.
 */
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <baslo/baslo.h>
#include <trelbis/bar_error.h>

#include "records/bar_tree.h"
#include "support/bar_fatal.h"
#include "support/recog_struct.h"
#include "tests/recog_test_support.h"

namespace {

using recog_testing::ConsoleLines;

// Memory over `limit` bytes a block is refused while it lives.
class BlockLimit {
public:
    // The setter returns the limit it replaces and the destructor puts that back, so a scope
    // bounds the shortage.
    explicit BlockLimit(size_t limit) : old_(basloSetBlockLimit(limit)) {}
    ~BlockLimit() { basloSetBlockLimit(old_); }

private:
    size_t old_;
};

// The first node must have a null previous. The bound on the count ends the walk even on a list
// that runs in a circle; a null list gives an empty vector.
std::vector<BarListNode*> Walk(BarListNode* list)
{
    std::vector<BarListNode*> nodes;
    const BarListNode* previous = nullptr;
    for (BarListNode* node = list; node && nodes.size() < 100000; node = node->next) {
        EXPECT_EQ(node->previous, previous) << "node " << nodes.size();
        nodes.push_back(node);
        previous = node;
    }
    return nodes;
}

TEST(RecogStruct, ListsTakeNodesFromTheFreeListAndGiveThemBack)
{
    BarListNode nodes[4] = {};
    BarListNode* freeList = nullptr;
    // Linked from the back, so the free list reads nodes 0, 1, 2, 3.
    for (int i = 3; i >= 0; --i) {
        nodes[i].next = freeList;
        if (freeList)
            freeList->previous = &nodes[i];
        freeList = &nodes[i];
    }
    BarListNode* list = nullptr;
    EXPECT_EQ(ListPushFromFree(&list, &freeList), &nodes[0]);
    EXPECT_EQ(ListPushFromFree(&list, &freeList), &nodes[1]); // the new first node
    EXPECT_EQ(inc_after_lst(&nodes[1], &list, &freeList), &nodes[2]);
    EXPECT_EQ(Walk(list), (std::vector<BarListNode*>{&nodes[1], &nodes[2], &nodes[0]}));
    EXPECT_EQ(Walk(freeList), (std::vector<BarListNode*>{&nodes[3]}));

    // The first node back: its successor leads the list, with no previous.
    EXPECT_EQ(ListReturnToFreeNext(&nodes[1], &list, &freeList), &nodes[2]);
    EXPECT_EQ(list, &nodes[2]);
    EXPECT_EQ(nodes[2].previous, nullptr);
    EXPECT_EQ(Walk(freeList), (std::vector<BarListNode*>{&nodes[1], &nodes[3]}));
    ListReturnToFree(&nodes[0], &list, &freeList); // the last node
    EXPECT_EQ(Walk(list), (std::vector<BarListNode*>{&nodes[2]}));

    // The free list is 0, 1, 3 by now, the last returned coming first. Three pushes at the front
    // make the list 3, 1, 0, 2.
    ListPushFromFree(&list, &freeList);
    ListPushFromFree(&list, &freeList);
    ListPushFromFree(&list, &freeList);
    EXPECT_EQ(freeList, nullptr);
    EXPECT_EQ(ListPushFromFree(&list, &freeList), nullptr);
    EXPECT_EQ(inc_after_lst(list, &list, &freeList), nullptr);
    EXPECT_EQ(Walk(list).size(), 4u);

    // Into an empty list the node comes first.
    BarListNode* other = nullptr;
    ListReturnToFree(&nodes[3], &list, &freeList);
    EXPECT_EQ(inc_after_lst(&nodes[2], &other, &freeList), &nodes[3]);
    EXPECT_EQ(Walk(other), (std::vector<BarListNode*>{&nodes[3]}));
}

TEST(RecogStruct, InsertingAfterNoNodeIsAFatalStop)
{
    ConsoleLines console;
    BarListNode spare{};
    BarListNode* freeList = &spare;
    BarListNode* list = nullptr;
    // The spare node is the fallback BarRunGuarded returns after the stop. An insertion would hand
    // out the same node, so the error code, the console line and the unchanged free list tell the
    // two apart.
    EXPECT_EQ(BarRunGuarded([&] { return inc_after_lst(nullptr, &list, &freeList); }, &spare), &spare);
    EXPECT_EQ(BAR_GetErrorCode(), 1);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"\nERR=1 inc_after_lst"});
    EXPECT_EQ(freeList, &spare);
}

// links must come first: the pool is told only the node size and links nodes as BarListNode, so a
// node and its links have to share an address.
struct Node {
    BarListNode links;
    int64_t payload;
};

TEST(RecogStruct, APoolLinksItsNodesInBlockOrderAndGrows)
{
    // lastBlock is an index, so -1 stands for no block. Asking for 5 gives 6 nodes, and the 2
    // asked for later add 3, hence 9.
    BarBlockPool pool{nullptr, -1, nullptr};
    ASSERT_EQ(AllocBlockPool(&pool.blocks, &pool.lastBlock, 5, &pool, sizeof(Node)), 0);
    EXPECT_EQ(pool.lastBlock, 0);
    std::vector<BarListNode*> free = Walk(pool.freeList);
    ASSERT_EQ(free.size(), 6u);
    for (size_t i = 0; i < free.size(); ++i)
        EXPECT_EQ(reinterpret_cast<char*>(free[i]), pool.blocks[0] + i * sizeof(Node));

    // A second allocation appends a block and its nodes behind the free ones.
    ASSERT_EQ(AllocBlockPool(&pool.blocks, &pool.lastBlock, 2, &pool, sizeof(Node)), 0);
    EXPECT_EQ(pool.lastBlock, 1);
    free = Walk(pool.freeList);
    ASSERT_EQ(free.size(), 9u);
    EXPECT_EQ(reinterpret_cast<char*>(free[6]), pool.blocks[1]);
    FreeBlocks(pool.blocks, pool.lastBlock);

    // Many nodes: blocks of 512000 bytes, the last one what remains.
    char* blocks[kBarPoolBlocks] = {};
    int32_t lastNode[kBarPoolBlocks] = {};
    int32_t last = -1;
    ASSERT_EQ(AllocBlocks(blocks, &last, 30000, 32, lastNode), 0);
    EXPECT_EQ(last, 1);
    // 512000 bytes hold 16000 nodes of 32 bytes, and lastNode is an index, so 15999. Of 30002
    // nodes 14002 remain for the second block.
    EXPECT_EQ(lastNode[0], 15999);
    EXPECT_EQ(lastNode[1], 14001); // n + 2 nodes in all
    for (int b = last; b >= 0; --b)
        basloFree(blocks[b]);

    // More than 100 blocks are refused, and the array made for them goes.
    last = -1;
    // This many nodes would just fill 100 blocks; the two extra ones need another.
    EXPECT_EQ(AllocBlocks(blocks, &last, 100 * 16000, 32, lastNode), -3);
    EXPECT_EQ(last, -1);
    BarBlockPool big{nullptr, -1, nullptr};
    EXPECT_EQ(AllocBlockPool(&big.blocks, &big.lastBlock, 100 * 16000, &big, 32), -13);
    EXPECT_EQ(big.blocks, nullptr);
    EXPECT_EQ(big.freeList, nullptr);
}

TEST(RecogStruct, WhenMemoryIsShortBlocksShrinkDownToTenNodes)
{
    {
        BlockLimit limit(1000);
        // A refused size is cut to three quarters, rounded down, until one fits under 1000. A
        // request of 99 gives 0 although the limit would allow it.
        EXPECT_EQ(ProbeFreeMemory(4000), 948); // 4000, 3000, 2250, 1687, 1265, 948
        EXPECT_EQ(ProbeFreeMemory(99), 0);
    }
    char* blocks[kBarPoolBlocks] = {};
    int32_t lastNode[kBarPoolBlocks] = {};
    int32_t last = -1;
    {
        // At most 3125 nodes of 32 bytes fit under this limit, so 30002 nodes take at least ten
        // blocks.
        BlockLimit limit(100000);
        ASSERT_EQ(AllocBlocks(blocks, &last, 30000, 32, lastNode), 0);
    }
    int32_t nodes = 0;
    for (int b = 0; b <= last; ++b) {
        EXPECT_GE(lastNode[b] + 1, kBarFewestNodes);
        EXPECT_LE((lastNode[b] + 1) * 32, 100000);
        nodes += lastNode[b] + 1;
    }
    EXPECT_GE(nodes, 30002);
    EXPECT_GT(last, 1);
    FreeBlocks(nullptr, last); // nothing for no array
    for (int b = last; b >= 0; --b)
        basloFree(blocks[b]);

    // Nine nodes take 288 bytes and ten take 320, so even the smallest block allowed is refused.
    BlockLimit tight(300); // fewer than ten nodes a block
    last = -1;
    EXPECT_EQ(AllocBlocks(blocks, &last, 30000, 32, lastNode), -3);
    EXPECT_EQ(last, -1);
}

TEST(RecogStruct, IntegerStack)
{
    IntStack stack;
    ASSERT_EQ(IntStackInit(2, &stack), 0);
    EXPECT_EQ(IntStackPush(7, &stack), 0);
    EXPECT_EQ(IntStackPush(-8, &stack), 0);
    // top counts the items held, and a refused push leaves it alone. Popping an empty stack gives
    // 0, as a stored 0 would, so top is what tells them apart.
    EXPECT_EQ(IntStackPush(9, &stack), -3);
    EXPECT_EQ(stack.top, 2);
    EXPECT_FALSE(IntStackOverrun(&stack));
    EXPECT_EQ(IntStackPop(&stack), -8);
    EXPECT_EQ(IntStackPop(&stack), 7);
    EXPECT_EQ(IntStackPop(&stack), 0);
    EXPECT_EQ(stack.top, 0);
    IntStackPush(1, &stack);
    IntStackClear(&stack);
    EXPECT_EQ(stack.top, 0);
    IntStackFree(&stack);
    EXPECT_EQ(stack.items, nullptr);
    IntStackFree(&stack);
}

TEST(RecogStruct, ADepthFirstWalkOfATree)
{
    SkarboTreeNode nodes[6] = {};
    const char* titles[6] = {"root", "a", "a1", "a2", "b", "b1"};
    // Indexes into nodes, -1 for the root. A parent comes before its children, and siblings are
    // walked in the order they were added.
    const int parents[6] = {-1, 0, 1, 1, 0, 4};
    for (int i = 0; i < 6; ++i)
        BarTreeAddNode(&nodes[i], titles[i], parents[i] < 0 ? nullptr : &nodes[parents[i]]);
    IntStack stack;
    ASSERT_EQ(IntStackInit(8, &stack), 0);
    std::string order;
    // The root only starts the walk and is not returned, so its title is missing from the order.
    for (SkarboTreeNode* node = NextDepthFirst(&nodes[0], &stack); node; node = NextDepthFirst(node, &stack))
        order += std::string(node->title) + " ";
    EXPECT_EQ(order, "a a1 a2 b b1 ");
    IntStackFree(&stack);
}

TEST(RecogStruct, AChunkArena)
{
    ChunkArena arena;
    ASSERT_EQ(ChunkArenaInit(10000, 4096, &arena), 0);
    ASSERT_EQ(arena.count, 3);
    EXPECT_EQ(std::vector<int32_t>(arena.sizes, arena.sizes + 3), (std::vector<int32_t>{4096, 4096, 1808}));
    EXPECT_EQ(ChunkArenaAlloc(4097, &arena), nullptr);
    EXPECT_EQ(ChunkArenaAlloc(0, &arena), nullptr);

    EXPECT_EQ(ChunkArenaAlloc(4000, &arena), arena.chunks[0]);
    // Chunk 0 has only 96 bytes left, so the 3000 open chunk 1 and the next 800 follow at offset
    // 3000.
    EXPECT_EQ(ChunkArenaAlloc(3000, &arena), arena.chunks[1]);
    EXPECT_EQ(ChunkArenaAlloc(800, &arena), arena.chunks[1] + 3000);
    {
        BlockLimit limit(1000); // no chunk can be added
        // Chunk 1 has 296 bytes left and chunk 2 holds 1808, so 2000 need a new chunk. When that
        // is refused, current and used must stay, or the rest of chunk 1 would be lost.
        EXPECT_EQ(ChunkArenaAlloc(2000, &arena), nullptr);
        EXPECT_EQ(arena.count, 3);
        EXPECT_EQ(arena.current, 1);
        EXPECT_EQ(arena.used, 3800);
    }
    // Chunk 2 is too small for this: a chunk of the nominal size comes.
    void* added = ChunkArenaAlloc(2000, &arena);
    ASSERT_EQ(arena.count, 4);
    EXPECT_EQ(added, arena.chunks[3]);
    EXPECT_EQ(arena.sizes[3], 4096);
    EXPECT_EQ(arena.total, 14096);
    std::memset(added, 1, 2000);

    ChunkArenaReset(&arena);
    EXPECT_EQ(ChunkArenaAlloc(100, &arena), arena.chunks[0]);
    EXPECT_EQ(arena.count, 4);
    ChunkArenaFree(&arena);
    EXPECT_EQ(arena.chunks, nullptr);
    EXPECT_EQ(arena.count, 0);
    EXPECT_EQ(ChunkArenaInit(100, 0, &arena), -3);
}

TEST(RecogStruct, CopiesInPieces)
{
    std::vector<uint8_t> from(150000);
    std::iota(from.begin(), from.end(), uint8_t{0});
    std::vector<uint8_t> to(150000);
    EXPECT_EQ(CopyInPieces(to.data(), from.data(), to.size()), 0);
    EXPECT_EQ(to, from);

    std::vector<uint8_t> shifted = from;
    // A plain forward copy would read bytes it had already overwritten and repeat 0 to 9; the
    // target must hold the original run.
    CopyInPieces(shifted.data() + 10, shifted.data(), 1000); // overlapping within a piece
    EXPECT_TRUE(std::equal(shifted.begin() + 10, shifted.begin() + 1010, from.begin()));
}

TEST(RecogStruct, Packers)
{
    EXPECT_EQ(Low24(0x12345678u), 0x345678u);
    // The low 24 bits of the first value, 345678, stay, and bits 8 to 15 of the second, AB, go on
    // top.
    EXPECT_EQ(Join24And8(0x12345678u, 0xFFFFABCDu), 0xAB345678u);
    EXPECT_EQ(Join8And8(0x1234, 0xABCD), 0xAB34);

    const uint16_t source[4] = {0x1111, 0xAB22, 0x3333, 0x4444};
    uint16_t second[4] = {0x5555, 0x6677, 0x8888, 0x9999};
    // AB is the high byte of source[1]. It replaces the target's high byte, while the low byte, 77
    // here and 99 below, stays.
    CopyFlagByte(source, second);
    EXPECT_EQ(second[1], 0xAB77);
    EXPECT_EQ(second[0], 0x5555);
    uint16_t fourth[4] = {0x5555, 0x6677, 0x8888, 0x9999};
    CopyFlagByteToFourth(source, fourth);
    EXPECT_EQ(fourth[3], 0xAB99);
    EXPECT_EQ(fourth[1], 0x6677);
}

} // namespace
