#include "cluster/clust_engine.h"

#include "frames/frame_grid.h"

#include "recognition/line_fragments.h"
#include "recognition/recog_params.h"
#include "recognition/time_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clusters = std::vector<std::vector<int>>;

class ClustEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_par(TRELBIS_STRUCT_INI, 0);
        BarFragLinkLimits() = FragLinkLimits{5, 32000, 50, 0.5, 10.0};
    }
};

BarFragment Bar(int left, int top, int right, int bottom)
{
    BarFragment f{};
    f.idealBox = tagRect16{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    f.cluster = -1;
    return f;
}

// Each cluster as the indices of its items, in list order.
Clusters Walk(ClustNode* const* heads, int32_t last, const ClustItem* base)
{
    Clusters out;
    for (int32_t c = 0; c <= last; ++c) {
        out.emplace_back();
        EXPECT_EQ(heads[c]->links.previous, nullptr);
        for (const ClustNode* n = heads[c]; n; n = ClustNext(n)) {
            if (ClustNext(n)) {
                EXPECT_EQ(ClustPrevious(ClustNext(n)), n);
            }
            out.back().push_back(int(n->item - base));
        }
    }
    return out;
}

Clusters Sorted(Clusters c)
{
    for (auto& members : c)
        std::sort(members.begin(), members.end());
    std::sort(c.begin(), c.end());
    return c;
}

// Groups bar fragments as the linear driver does (kind 7).
struct BarGrouping {
    explicit BarGrouping(const std::vector<BarFragment>& bars, int32_t largest = -1)
    {
        created = CreateClustData(bars.data(), int32_t(bars.size()), &data);
        if (created != 0)
            return;
        free = reinterpret_cast<ClustNode*>(data.pool.freeList);
        result = clust_as(data.items, -data.last, reinterpret_cast<void**>(data.fragments), 0, 30, 60, data.bounds,
                          largest < 0 ? data.last : largest, &last, &free, data.heads, nullptr, 7);
    }
    ~BarGrouping() { FreeClustData(&data); }
    Clusters Get() const { return Walk(data.heads, last, data.boxes); }

    ClustData data{};
    ClustNode* free = nullptr;
    int created = -1, result = -1;
    int32_t last = -2;
};

TEST_F(ClustEngine, BarsGroupIntoBarcodes)
{
    struct Case {
        const char* what;
        std::vector<BarFragment> bars;
        Clusters clusters;
    };
    const std::vector<Case> cases = {
        {"a single bar", {Bar(100, 100, 103, 200)}, {{0}}},
        {"two codes further apart than the gap",
         {Bar(100, 100, 103, 200), Bar(110, 100, 113, 200), Bar(170, 100, 173, 200), Bar(180, 101, 183, 201)},
         {{0, 1}, {2, 3}}},
        {"a bar at another height stays alone",
         {Bar(100, 100, 103, 200), Bar(110, 100, 113, 200), Bar(120, 300, 123, 400)}, {{0, 1}, {2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BarGrouping g(c.bars);
        ASSERT_EQ(g.created, 0);
        ASSERT_EQ(g.result, 0);
        EXPECT_EQ(g.last, int32_t(c.clusters.size()) - 1);
        EXPECT_EQ(Sorted(g.Get()), c.clusters);
    }
}

TEST_F(ClustEngine, AMergeKeepsTheFirstLinkedClusterAndClosesUpTheNumbers)
{
    // Bars a and c share a cell but not a height, so they open clusters of
    // their own (c first: a cell's list begins with its last item); b, in
    // the next cell, links both and takes c's cluster, the first it meets.
    // d, far off, opens cluster 2, which the merge leaves as cluster 1.
    const std::vector<BarFragment> bars = {Bar(100, 100, 103, 200), Bar(104, 108, 107, 208),
                                           Bar(150, 104, 153, 204), Bar(600, 100, 603, 200)};
    ClustData data{};
    ASSERT_EQ(CreateClustData(bars.data(), 4, &data), 0);
    EXPECT_EQ(data.bounds[kBoundLeft], 100);
    EXPECT_EQ(data.bounds[kBoundBottom], 208);
    EXPECT_EQ(data.fragments[2]->idealBox.left, 150);
    auto* free = reinterpret_cast<ClustNode*>(data.pool.freeList);
    int32_t last = -2;
    ASSERT_EQ(clust_as(data.items, -3, reinterpret_cast<void**>(data.fragments), 0, 20, 60, data.bounds, 3, &last,
                       &free, data.heads, nullptr, 7),
              0);
    ASSERT_EQ(last, 1);
    EXPECT_EQ(Walk(data.heads, last, data.boxes), (Clusters{{1, 2, 0}, {3}}));
    EXPECT_EQ(data.heads[2], nullptr);
    EXPECT_EQ(data.heads[1]->cluster, 2); // the node keeps the number it was given
    EXPECT_EQ(data.heads[0]->link, data.fragments[1]);
    FreeClustData(&data);
    EXPECT_EQ(data.heads, nullptr);
    EXPECT_EQ(data.pool.blocks, nullptr);
}

TEST_F(ClustEngine, ClustersEqualTheComponentsOfTheLinkGraph)
{
    std::mt19937 random(60);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const int n = 30 + int(random() % 120);
        std::vector<BarFragment> bars;
        for (int i = 0; i < n; ++i) {
            const int x = int(random() % 1500), y = int(random() % 800), w = 1 + int(random() % 8);
            const int h = 60 + int(random() % 6);
            bars.push_back(Bar(x, y, x + w - 1, y + h - 1));
        }
        // The components by brute force over every pair.
        std::vector<int> parent(static_cast<size_t>(n));
        std::iota(parent.begin(), parent.end(), 0);
        auto root = [&](int i) {
            while (parent[size_t(i)] != i)
                i = parent[size_t(i)];
            return i;
        };
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const auto& a = bars[size_t(i)].idealBox;
                const auto& b = bars[size_t(j)].idealBox;
                const ClustBox ba{{}, a.left, a.top, a.right, a.bottom}, bb{{}, b.left, b.top, b.right, b.bottom};
                if (FragmentLink(nullptr, nullptr, &ba, &bb))
                    parent[size_t(root(i))] = root(j);
            }
        Clusters expected(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            expected[size_t(root(i))].push_back(i);
        expected.erase(std::remove_if(expected.begin(), expected.end(), [](auto& c) { return c.empty(); }),
                       expected.end());

        BarGrouping g(bars);
        ASSERT_EQ(g.result, 0);
        EXPECT_EQ(Sorted(g.Get()), Sorted(expected));
    }
}

TEST_F(ClustEngine, MoreClustersThanAllowedStops)
{
    BarGrouping g({Bar(100, 100, 103, 200), Bar(500, 100, 503, 200)}, 0);
    EXPECT_EQ(g.result, kClustTooMany);
}

// Boxes placed by hand, for the kinds that take no fragments.
struct BoxGrouping {
    explicit BoxGrouping(std::vector<ClustBox> b) : boxes(b.size())
    {
        for (size_t i = 0; i < b.size(); ++i) {
            boxes[i].box = b[i];
            items.push_back(&boxes[i]);
        }
        heads.assign(boxes.size() + 1, nullptr);
        AllocBlockPool(&pool.blocks, &pool.lastBlock, int32_t(boxes.size()) + 2, &pool, sizeof(ClustNode));
        free = reinterpret_cast<ClustNode*>(pool.freeList);
        BoxBounds(items.data(), int32_t(items.size()) - 1, bounds);
    }
    ~BoxGrouping() { FreeBlocks(pool.blocks, pool.lastBlock); }
    int Run(int kind, int32_t threshold, int32_t widthBase, int32_t heightBase, ClustLinkFn callback = nullptr,
            bool statistics = false, ClustGrid* grid = nullptr)
    {
        const auto lastItem = int32_t(items.size()) - 1;
        return clust_as(items.data(), statistics ? lastItem : -lastItem, nullptr, threshold, widthBase, heightBase,
                        bounds, int32_t(heads.size()) - 1, &last, &free, heads.data(), callback, kind, grid);
    }
    Clusters Get() const { return Sorted(Walk(heads.data(), last, boxes.data())); }

    std::vector<ClustItem> boxes;
    std::vector<ClustItem*> items;
    std::vector<ClustNode*> heads;
    BarBlockPool pool{nullptr, -1, nullptr};
    ClustNode* free = nullptr;
    int32_t bounds[4]{};
    int32_t last = -2;
};

ClustBox Box(int left, int top, int right, int bottom)
{
    return ClustBox{{0, 0, 0, 0}, int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

// Words of text lines turned by a slope: clusters of kind 0 are the lines.
std::vector<ClustBox> TurnedLines(double slope, int lines, int words, int wordWidth = 40, int height = 20)
{
    std::vector<ClustBox> boxes;
    for (int line = 0; line < lines; ++line)
        for (int word = 0; word < words; ++word) {
            const int x = 100 + word * (wordWidth + 12);
            const int y = 100 + line * 60 + int(std::lround(slope * x));
            boxes.push_back(Box(x, y, x + wordWidth - 1, y + height - 1));
        }
    return boxes;
}

TEST_F(ClustEngine, WordsOfTurnedLinesGroupIntoLines)
{
    for (const bool statistics : {false, true}) {
        SCOPED_TRACE(statistics ? "statistics mode" : "plain");
        BoxGrouping g(TurnedLines(0.02, 5, 12));
        ASSERT_EQ(g.Run(0, 45, 40, 20, nullptr, statistics), 0);
        Clusters expected;
        for (int line = 0; line < 5; ++line) {
            expected.emplace_back(12);
            std::iota(expected.back().begin(), expected.back().end(), line * 12);
        }
        EXPECT_EQ(g.Get(), expected);
    }
}

TEST_F(ClustEngine, RowLinksAndCallbackKinds)
{
    // Kind 1: boxes overlapping by the threshold, or a low box coming close.
    BoxGrouping rows({Box(0, 0, 10, 30), Box(20, 20, 30, 50), Box(40, 52, 50, 54), Box(200, 200, 210, 230)});
    ASSERT_EQ(rows.Run(1, 10, 20, 20), 0);
    EXPECT_EQ(rows.Get(), (Clusters{{0, 1, 2}, {3}}));

    // Kinds 4 and 6 ask the callback; kind 4 places by the first four values.
    static int calls;
    calls = 0;
    auto sameParity = [](const ClustItem* n, const ClustItem* m, const void*) {
        ++calls;
        return (n->box.left & 1) == (m->box.left & 1);
    };
    for (const int kind : {4, 6}) {
        SCOPED_TRACE(kind);
        std::vector<ClustBox> b = {Box(10, 0, 12, 5), Box(11, 0, 13, 5), Box(12, 0, 14, 5), Box(13, 0, 15, 5)};
        for (ClustBox& x : b)
            x.v[0] = x.left, x.v[1] = x.right, x.v[2] = x.top, x.v[3] = x.bottom;
        BoxGrouping g(b);
        ASSERT_EQ(g.Run(kind, 0, 10, 10, sameParity), 0);
        EXPECT_EQ(g.Get(), (Clusters{{0, 2}, {1, 3}}));
    }
    EXPECT_GT(calls, 0);
}

TEST_F(ClustEngine, LineEndsKeepTheirPartners)
{
    // Two lines whose starts lie far apart but whose ends touch: the callback
    // links nothing, so only the partners join ends to starts.
    const ClustLine lines[] = {{0, 100, 0, 0}, {300, 105, 300, 0}, {900, 1000, 900, 900}};
    std::vector<ClustItem> items(6);
    std::vector<ClustItem*> pointers;
    for (int i = 0; i < 6; ++i) {
        items[size_t(i)].end = ClustLineEnd{&lines[i / 2], int16_t(i % 2 ? kClustLineEnd : kClustLineStart)};
        pointers.push_back(&items[size_t(i)]);
    }
    auto endsMeet = [](const ClustItem* n, const ClustItem* m, const void*) {
        const ClustLine& a = *n->end.line;
        const ClustLine& b = *m->end.line;
        return n->end.endKind == kClustLineEnd && m->end.endKind == kClustLineEnd && std::abs(a.x1 - b.x1) < 10;
    };
    const int32_t bounds[4] = {0, 0, 1000, 900};
    BarBlockPool pool{nullptr, -1, nullptr};
    ASSERT_EQ(AllocBlockPool(&pool.blocks, &pool.lastBlock, 6, &pool, sizeof(ClustNode)), 0);
    auto* free = reinterpret_cast<ClustNode*>(pool.freeList);
    std::vector<ClustNode*> heads(6);
    int32_t last = -2;
    ASSERT_EQ(clust_as(pointers.data(), -5, nullptr, 0, 20, 20, bounds, 5, &last, &free, heads.data(), endsMeet, 3), 0);
    EXPECT_EQ(Sorted(Walk(heads.data(), last, items.data())), (Clusters{{0, 1, 2, 3}, {4, 5}}));
    FreeBlocks(pool.blocks, pool.lastBlock);
    pool = BarBlockPool{nullptr, -1, nullptr};
    ASSERT_EQ(AllocBlockPool(&pool.blocks, &pool.lastBlock, 6, &pool, sizeof(ClustNode)), 0);
    free = reinterpret_cast<ClustNode*>(pool.freeList);

    // Broken pairs and ends outside the grid are errors, never a stop.
    struct Broken {
        const char* what;
        std::vector<int> order;
        int32_t bounds[4];
        int result;
    };
    const Broken broken[] = {
        {"an end first", {1, 0}, {0, 0, 1000, 900}, kClustNotAStart},
        {"a start alone", {0}, {0, 0, 1000, 900}, kClustNotItsEnd},
        {"another line's end", {0, 3}, {0, 0, 1000, 900}, kClustNotItsEnd},
        {"a start outside", {4, 5}, {0, 0, 100, 100}, kClustStartOutsideGrid},
        {"an end outside", {0, 1}, {0, 0, 50, 100}, kClustEndOutsideGrid},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.what);
        std::vector<ClustItem*> some;
        for (int i : b.order)
            some.push_back(&items[size_t(i)]);
        EXPECT_EQ(clust_as(some.data(), -(int32_t(some.size()) - 1), nullptr, 0, 20, 20, b.bounds, 5, &last, &free,
                           heads.data(), endsMeet, 3),
                  b.result);
    }
    // Every node went back to the free list.
    int spare = 0;
    for (ClustNode* n = free; n; n = ClustNext(n))
        ++spare;
    EXPECT_EQ(spare, 7);
    FreeBlocks(pool.blocks, pool.lastBlock);
}

TEST_F(ClustEngine, FailuresComeBackAsResults)
{
    // An item outside the bounds the caller gave.
    BoxGrouping outside({Box(0, 0, 10, 10), Box(50, 50, 60, 60)});
    outside.bounds[kBoundRight] = 10;
    outside.bounds[kBoundBottom] = 10;
    EXPECT_EQ(outside.Run(0, 10, 10, 10), kClustOutsideGrid);

    // Too few nodes.
    BoxGrouping starved({Box(0, 0, 10, 10), Box(50, 50, 60, 60)});
    ClustNode* spare = starved.free;
    starved.free = nullptr;
    EXPECT_EQ(starved.Run(0, 10, 10, 10), kClustNoMemory);
    starved.free = spare;

    // The page's time runs out.
    BoxGrouping slow({Box(0, 0, 10, 10), Box(12, 0, 22, 10)});
    BarPageClockStart(10);
    BarFieldClockStart();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    EXPECT_EQ(slow.Run(0, 10, 10, 10), kClustOutOfTime);
    BarFieldClockStop();
    BarPageClockStart(0);
    int nodes = 0;
    for (ClustNode* n = slow.free; n; n = ClustNext(n))
        ++nodes;
    EXPECT_EQ(nodes, 5); // the placed nodes came back
}

TEST_F(ClustEngine, SpecksSpreadOverAPageKeepTheGridSmall)
{
    // Cells of 2 x 2 over 64000 x 64000 would be a billion; the engine
    // coarsens them instead and still finds the one link.
    BoxGrouping specks({Box(-32000, -32000, -32000, -32000), Box(-31998, -32000, -31998, -32000),
                        Box(32000, 32000, 32000, 32000)});
    ASSERT_EQ(specks.Run(0, 3, 1, 1), 0);
    EXPECT_EQ(specks.Get(), (Clusters{{0, 1}, {2}}));
    ClustGrid grid{};
    ClustNode* free = specks.free;
    EXPECT_EQ(GenAS(specks.items.data(), 2, 1, 1, specks.bounds, &free, -1, &grid, 0, 0, 0, 0), -3);
    EXPECT_EQ(grid.cells, nullptr);
}

TEST_F(ClustEngine, BandsKeepTwoRowsApartThatAPlainLinkJoins)
{
    // Rows a and b lie 6 apart; a tall box beside them overlaps both. The
    // plain row link joins all three; with bands the tall box goes with the
    // row it meets first, and the other row's band does not agree with it.
    const std::vector<ClustBox> boxes = {Box(100, 100, 110, 119), Box(100, 125, 110, 144), Box(160, 100, 170, 144)};
    BoxGrouping plain(boxes);
    ASSERT_EQ(plain.Run(1, 5, 20, 20), 0);
    EXPECT_EQ(plain.Get(), (Clusters{{0, 1, 2}}));
    BoxGrouping banded(boxes);
    ASSERT_EQ(banded.Run(1, 5, 20, 20, nullptr, true), 0);
    ASSERT_EQ(banded.last, 1);
    const Clusters got = banded.Get();
    EXPECT_TRUE(got == (Clusters{{0, 2}, {1}}) || got == (Clusters{{0}, {1, 2}})) << ::testing::PrintToString(got);
    // The band lives in the head item's first two values.
    for (int32_t c = 0; c <= banded.last; ++c) {
        const ClustBox& head = banded.heads[size_t(c)]->item->box;
        EXPECT_GE(head.v[1] - head.v[0], 19);
    }
}

// A grid made ready by GenAS over the boxes.
struct PreparedGrid : BoxGrouping {
    PreparedGrid(std::vector<ClustBox> b, int32_t mark) : BoxGrouping(std::move(b))
    {
        placed = GenAS(items.data(), int32_t(items.size()) - 1, 30, 30, bounds, &free, mark, &grid, 0, 0, 1000, 1000);
    }
    ~PreparedGrid() { FreeClustGrid(&grid); }
    int Run(int kind) { return BoxGrouping::Run(kind, 0, 5, 5, nullptr, false, &grid); }
    ClustGrid grid{};
    int placed = -1;
};

TEST_F(ClustEngine, PreparedGridsGroupNearBoxes)
{
    // Kind 2: boxes within twice the bases of each other.
    PreparedGrid near({Box(0, 0, 10, 10), Box(15, 0, 25, 10), Box(20, 19, 30, 29), Box(100, 100, 110, 110)}, -1);
    ASSERT_EQ(near.placed, 0);
    EXPECT_EQ(near.grid.columns, (110 - (0 - 31) + 1) / 30 + 1);
    ASSERT_EQ(near.Run(2), 0);
    EXPECT_EQ(near.Get(), (Clusters{{0, 1, 2}, {3}}));
    // The nodes now lie in the clusters: no cell still points at them.
    const size_t cells = size_t((near.grid.rows + 1) * (near.grid.columns + 1));
    EXPECT_EQ(std::count(near.grid.cells, near.grid.cells + cells, nullptr), std::ptrdiff_t(cells));

    // A node carrying a number no cluster has: an error, not a stop.
    PreparedGrid corrupt({Box(0, 0, 10, 10), Box(15, 0, 25, 10)}, -1);
    ASSERT_EQ(corrupt.placed, 0);
    for (size_t i = 0; i < size_t((corrupt.grid.rows + 1) * (corrupt.grid.columns + 1)); ++i)
        for (ClustNode* n = corrupt.grid.cells[i]; n; n = ClustNext(n))
            if (n->item == corrupt.items[0])
                n->cluster = 5;
    EXPECT_EQ(corrupt.Run(2), kClustBadNumber);

    // GenAS marks sizes and stops when nodes run out.
    PreparedGrid sized({Box(0, 0, 10, 10), Box(40, 0, 45, 2000)}, kGridAnySize);
    ASSERT_EQ(sized.placed, 0);
    std::vector<int32_t> marks;
    for (size_t i = 0; i < size_t((sized.grid.rows + 1) * (sized.grid.columns + 1)); ++i)
        for (ClustNode* n = sized.grid.cells[i]; n; n = ClustNext(n))
            marks.push_back(n->cluster);
    std::sort(marks.begin(), marks.end());
    EXPECT_EQ(marks, (std::vector<int32_t>{kGridAnySize, 1}));
    BoxGrouping starved({Box(0, 0, 10, 10)});
    ClustNode* none = nullptr;
    ClustGrid grid{};
    EXPECT_EQ(GenAS(starved.items.data(), 0, 30, 30, starved.bounds, &none, -1, &grid, 0, 0, 0, 0), -4);
    FreeClustGrid(&grid);
}

TEST_F(ClustEngine, EtalonBoxesGatherAlignedBoxes)
{
    EtalonBox table[2]{};
    BarEtalons() = EtalonTable{table, 0, 2, 100, -50, 30};
    // A column of boxes with like horizontal centres, and one far off.
    PreparedGrid column({Box(0, 0, 20, 10), Box(2, 15, 22, 25), Box(1, 30, 21, 40), Box(500, 500, 520, 510)}, -1);
    ASSERT_EQ(column.Run(5), 0);
    EXPECT_EQ(column.Get(), (Clusters{{0, 1, 2}, {3}}));
    EXPECT_EQ(BarEtalons().count, 1);
    EXPECT_EQ(table[0].left, 0);
    EXPECT_EQ(table[0].right, 22);
    EXPECT_EQ(table[0].bottom, 40);

    // A full table.
    BarEtalons() = EtalonTable{table, 0, 0, 100, -50, 30};
    PreparedGrid full({Box(0, 0, 20, 10), Box(2, 15, 22, 25)}, -1);
    EXPECT_EQ(full.Run(5), kClustEtalonsFull);

    // No cluster that the new box can be united with.
    BarEtalons() = EtalonTable{table, 0, 2, 100, -50, 30};
    ClustItem far{}, mine{};
    far.box = Box(300, 300, 310, 310);
    mine.box = Box(0, 0, 10, 10);
    ClustNode n{{nullptr, nullptr}, &far, 0, {kClustNoBand, kClustNoBand}, nullptr};
    ClustNode h{{nullptr, nullptr}, &mine, kClustNone, {kClustNoBand, kClustNoBand}, nullptr};
    ClustNode* heads[1] = {&n};
    ClustNode* linked[1] = {&n};
    int32_t count = 1;
    EXPECT_EQ(UnionEtalonClust(&h, linked, &count, heads), kClustNoEtalon);
    EXPECT_EQ(count, 0);
    BarEtalons() = EtalonTable{};
}

} // namespace
