// Finding an Aztec symbol among component boxes, trimming its byte map and
// measuring its module cells, on boxes and byte maps laid out by hand.

#include "aztec/aztec_grid.h"
#include "aztec/aztec_locate.h"
#include "aztec/aztec_recog.h"

#include <recognition/recog_state.h>
#include <recognition/time_limit.h>

#include <hh/rect16.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A byte map held by the test, lent to a workspace.
struct ByteMap {
    // The pointers of the workspace lead into the heap buffers of these vectors, so a ByteMap may
    // be moved, but resizing a row or adding rows would leave them dangling.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint8_t*> pointers;
    std::unique_ptr<AztecWorkspace> w = std::make_unique<AztecWorkspace>();

    ByteMap(int width, int height) : rows(size_t(height), std::vector<uint8_t>(size_t(width)))
    {
        // The row addresses are taken once all rows have their final size. The workspace gets the
        // pointer array itself and owns none of the pixels.
        for (auto& row : rows)
            pointers.push_back(row.data());
        w->rows = pointers.data();
        w->width = int16_t(width);
        w->height = int16_t(height);
    }
};

// Runs of light (negative) and dark (positive) pixels across every row.
ByteMap Band(const std::vector<int>& runs, int height)
{
    // The width is the sum of the run lengths whatever their sign: {-5, 5, -5} gives 15 columns,
    // of which 5 to 9 are dark.
    int width = 0;
    for (int r : runs)
        width += std::abs(r);
    ByteMap map(width, height);
    int x = 0;
    for (int r : runs)
        for (int i = 0; i < std::abs(r); ++i, ++x)
            for (auto& row : map.rows)
                row[size_t(x)] = r > 0;
    return map;
}

using Cells = std::vector<std::pair<int, int>>;

TEST(AztecGrid, CellsAlongABand)
{
    // This test has no fixture, so it sets the global resolution factor itself and does not depend
    // on the test that ran before.
    BarSetResolutionFactor(1);
    struct Case {
        const char* what;
        std::vector<int> runs;
        int code;
        Cells cells;
    };
    // The pitch passed below is 10 pixels, a light and a dark module together; the pair 5 + 11 =
    // 16 is refused against it. In the first case the dark run at pixels 4 to 9 is two longer than
    // the light run of 4 before it, so its cell shrinks to 5 to 8. Each accepted band starts and
    // ends with a cell of the same colour, so its count is odd.
    const Case cases[] = {
        {"dark runs longer than their light ones are trimmed",
         // +2 loses a pixel at each end, +0 nothing, +1 over 4 pixels one at
         // each end, +1 of 4 pixels one at the end.
         {-4, 6, -5, 5, -4, 5, -3, 4, -5}, 0,
         {{0, 3}, {5, 8}, {10, 14}, {15, 19}, {20, 23}, {25, 27}, {29, 31}, {32, 34}, {36, 40}}},
        {"the last light run is one module at most", {-5, 5, -5, 5, -12}, 0, {{0, 4}, {5, 9}, {10, 14}, {15, 19}, {20, 24}}},
        {"a one-pixel gap before a closing dark run", {-5, 5, -1, 5}, 0, {{0, 4}, {5, 9}, {10, 10}}},
        {"a light run before a closing dark run", {-5, 5, -5, 5}, 40, {}},
        {"a pair off the pitch", {-5, 11, -5}, 50, {}},
        {"a dark start is the first module, the light after the last is not",
         {5, -5, 5, -5, 5, -9}, 0, {{0, 4}, {5, 9}, {10, 14}, {15, 19}, {20, 24}}},
        {"a dark start and end", {5, -5, 5}, 0, {{0, 4}, {5, 9}, {10, 14}}},
    };
    for (const Case& c : cases) {
        ByteMap map = Band(c.runs, 3);
        GridBand band{};
        const int code = FindCenterGridLine(map.w.get(), 10, {0, 0, 0, 2}, true, false, &band);
        EXPECT_EQ(code, c.code) << c.what;
        // After a refusal only the code is compared; the cells are left unchecked.
        if (code)
            continue;
        Cells cells;
        for (int i = 0; i < band.count; ++i)
            cells.push_back({band.cells[i][0], band.cells[i][1]});
        EXPECT_EQ(cells, c.cells) << c.what;
    }
}

TEST(AztecGrid, ANarrowBandLosesItsEdges)
{
    // The band covers rows 1 to thick, both included. Thicknesses 9 and 8 lose four rows, 7 and 6
    // lose two, and 5 stays whole.
    for (const auto& [thick, kept] : {std::pair{9, 5}, std::pair{8, 4}, std::pair{7, 5}, std::pair{6, 4},
                                      std::pair{5, 5}}) {
        ByteMap map = Band({-5, 5, -5}, 12);
        GridBand band{};
        ASSERT_EQ(FindCenterGridLine(map.w.get(), 10, {0, 1, 0, int16_t(thick)}, true, true, &band), 0);
        EXPECT_EQ(band.rect.bottom - band.rect.top + 1, kept) << thick;
        // The call passes 0 as the right edge; the measuring widens the band to column 14, the
        // last of the 15.
        EXPECT_EQ(band.rect.right, 14);
    }
}

TEST(AztecGrid, ModulesBeyondTheirCapacityAreNotSampled)
{
    ByteMap map(100, 2);
    for (auto& row : map.rows)
        std::fill(row.begin(), row.begin() + 32, 1);
    map.w->n = 1;
    struct Case {
        tagRect16 rect;
        bool sampled;
        uint8_t dark;
    };
    // Columns 0 to 31 are dark in both rows, 64 pixels. Up to column 63 that is 64 of 128, exactly
    // half, which counts as light; up to column 62 it is 64 of 126, which is dark. A 65th column
    // is refused, and so is column 100 in a map 100 wide.
    for (const Case& c : {Case{{0, 0, 64, 1}, false, 0}, Case{{0, 0, 63, 1}, true, 0}, Case{{0, 0, 62, 1}, true, 1},
                          Case{{90, 0, 100, 1}, false, 0}}) {
        map.w->moduleRects[0][0] = c.rect;
        // 7 is neither light nor dark, so a value left unwritten cannot pass for a sampled one.
        map.w->modules[0][0] = 7;
        EXPECT_EQ(SampleModuleBits(map.w.get()), c.sampled) << c.rect.right;
        if (c.sampled) {
            EXPECT_EQ(map.w->modules[0][0], c.dark) << c.rect.right;
        }
    }
}

TEST(AztecLocate, ExactArea)
{
    struct Case {
        const char* what;
        std::vector<int32_t> columns, rows;
        std::optional<tagRect16> margins;
        int code;
    };
    // Rows 0, 1 and 19 are empty, which gives the top margin 2 and the bottom margin 1. In the
    // first case columns 18 and 19 are both empty, yet the right margin is 1: one light column
    // stays after the symbol.
    const std::vector<int32_t> rows = {0, 0, 6, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 6, 0};
    const Case cases[] = {
        {"quiet columns on both sides", {0, 0, 5, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 5, 5, 0, 0}, rows,
         tagRect16{2, 2, 1, 1}, 0},
        {"no quiet column on the left", {9, 9, 5, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 5, 5, 0, 0}, rows,
         std::nullopt, 10},
        {"no quiet column on the right", {0, 0, 5, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, rows,
         std::nullopt, 20},
    };
    for (const Case& c : cases) {
        tagRect16 margins{};
        int code = 0;
        const bool found = FindAztecExactArea(c.columns.data(), c.rows.data(), 20, 20, &margins, &code);
        EXPECT_EQ(found, c.margins.has_value()) << c.what;
        if (found) {
            EXPECT_EQ(margins.left, c.margins->left) << c.what;
            EXPECT_EQ(margins.top, c.margins->top) << c.what;
            EXPECT_EQ(margins.right, c.margins->right) << c.what;
            EXPECT_EQ(margins.bottom, c.margins->bottom) << c.what;
        } else {
            EXPECT_EQ(code, c.code) << c.what;
        }
    }
}

TEST(AztecLocate, TheByteMapIsTurnedOnlyWhenTheSkewMovesItsFarSide)
{
    // For a skew of 5 the change lies between widths 300 and 320. Beyond it the skew comes back
    // unchanged, sign included.
    EXPECT_EQ(AztecByteMapSkew(5, 300), 0);   // 1.96 pixels
    EXPECT_EQ(AztecByteMapSkew(5, 320), 5);   // 2.06
    EXPECT_EQ(AztecByteMapSkew(-5, 320), -5);
    EXPECT_EQ(AztecByteMapSkew(0, 30000), 0);
}

// The squares of a bull's-eye of 7-pixel modules about (503, 503): the
// centre module, the rings of 5 and 9 modules, and the symbol around them.
tagRect16 Square(int modules)
{
    // The count of modules must be odd for the square to centre on 503: 9 modules give 503 - 31 =
    // 472 to 534, and 67 give 269 to 737.
    const int left = 503 - 7 * modules / 2;
    return {int16_t(left), int16_t(left), int16_t(left + 7 * modules - 1), int16_t(left + 7 * modules - 1)};
}

class AztecBullsEye : public ::testing::Test {
protected:
    // A field of a page without a time limit, whatever the tests before set.
    void SetUp() override
    {
        BarSetResolutionFactor(1);
        BarPageClockStart(0);
        BarFieldClockStart();
    }
    void TearDown() override { BarFieldClockStop(); }
    tagBarField field_ = [] {
        tagBarField f{};
        f.code = BAR_AZTEC;
        f.zone = {200, 200, 800, 800};
        return f;
    }();
    // The test framework builds a new fixture for each test, so no area found in one test hides
    // boxes in the next.
    AztecSearchState state_{};
};

TEST_F(AztecBullsEye, RingsPitchAndSymbol)
{
    // The boxes are out of order on purpose of the check below, which expects the rings from the
    // smallest up. The last box lies outside the field's zone.
    const std::vector<tagRect16> boxes = {Square(67), Square(9), Square(1), Square(5), {10, 10, 30, 30}};
    BullsEye eye{};
    ASSERT_TRUE(FindBullsEye(AztecBullsEyeParm(1), field_.zone, 0, boxes.data(), int32_t(boxes.size()), &eye,
                             state_));
    ASSERT_EQ(eye.ringCount, 3);
    EXPECT_EQ(eye.rings[0].right - eye.rings[0].left, 6);
    EXPECT_EQ(eye.rings[2].right - eye.rings[2].left, 62);
    // The pitch is two modules of 7 pixels, the step from one ring's edge to the next: 500, 486,
    // 472.
    EXPECT_DOUBLE_EQ(eye.pitch, 14);
    EXPECT_EQ(eye.outer.left, Square(67).left);
    EXPECT_EQ(eye.outer.right, Square(67).right);

    // Inside an area found already, nothing is a candidate.
    AztecSearchState found{};
    // Eleven modules span 465 to 541, which holds all three rings.
    found.found[0] = Square(11);
    found.count = 1;
    // Finding nothing is still a success. The same record is passed again with three rings in it,
    // so the call must reset the count.
    ASSERT_TRUE(FindBullsEye(AztecBullsEyeParm(1), field_.zone, 0, boxes.data(), int32_t(boxes.size()), &eye,
                             found));
    EXPECT_EQ(eye.ringCount, 0);
}

TEST_F(AztecBullsEye, WhatIsLocatedWithoutASymbolToRead)
{
    struct Case {
        const char* what;
        std::vector<tagRect16> boxes;
        bool returned;
        int areas;
        tagRect16 area;
    };
    // In the third case the outer ring, 472 to 534, grows by 30 to 442 to 564. That area is
    // recorded and the call returns true although nothing is decoded.
    const Case cases[] = {
        {"one ring", {Square(9), Square(67)}, true, 0, {}},
        {"rings too small at 300 dpi", {Square(1), {500, 500, 503, 503}}, true, 0, {}},
        {"no symbol around the rings: the outer ring and 30 pixels", {Square(9), Square(5), Square(1)}, true, 1,
         Rect16Inflate(Square(9), 30)},
        {"more rings than a bull's-eye has", {Square(9), Square(7), Square(5), Square(3), Square(1)}, false, 0, {}},
    };
    for (const Case& c : cases) {
        // Each case needs its own state, because areas already found are excluded from the search
        // and the squares share one centre.
        AztecSearchState state{};
        // No page is given, so these outcomes rest on the boxes alone.
        EXPECT_EQ(RecogAztec(nullptr, c.boxes.data(), int32_t(c.boxes.size()), &field_, &state), c.returned)
            << c.what;
        EXPECT_EQ(state.count, c.areas) << c.what;
        EXPECT_EQ(state.located, c.areas) << c.what;
        EXPECT_EQ(state.decoded, 0) << c.what;
        if (c.areas) {
            EXPECT_EQ(state.found[0].left, c.area.left) << c.what;
            EXPECT_EQ(state.found[0].bottom, c.area.bottom) << c.what;
        }
    }
}

} // namespace
