// Flow maps, watershed and the transfer between resolutions: the ramps and
// ties of the steepest drop, region numbering from a level, hostile maps
// walked in bounded time, and regions merged through a coarse map.

#include "analysis/flow_map.h"
#include "analysis/flow_segment.h"
#include "analysis/label_fill.h"
#include "support/dib_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace ostrel_testing;

TEST(FlowNeighbours, CodesAndWeights)
{
    EXPECT_EQ(FlowCode(1, 1), 0x00010001u);
    EXPECT_EQ(FlowCode(-1, 0), 0x0000FFFFu);
    EXPECT_EQ(FlowDx(FlowCode(-1, 1)), -1);
    EXPECT_EQ(FlowDy(FlowCode(-1, 1)), 1);
    EXPECT_EQ(kFlowNeighbours[0].weight, static_cast<int>(256 * 1.0 + 0.5));
    EXPECT_EQ(kFlowNeighbours[7].weight, static_cast<int>(256 * std::sqrt(0.5) + 0.5));
}

TEST(GreyFlowMap, RampsThresholdsAndTies)
{
    struct Case {
        const char* name;
        int (*level)(int x, int y);
        double x;
        bool eight;
        int probeX, probeY;
        uint32_t code;
        int sinks;
    } cases[] = {
        {"ramp by 1, x 0.5: right beats the diagonals", [](int x, int) { return 200 - x; }, 0.5, true, 3, 2,
         FlowCode(1, 0), 6},
        {"ramp by 1, x 1.0: nothing qualifies", [](int x, int) { return 200 - x; }, 1.0, true, 3, 2, 0, 36},
        {"ramp by 2, x 1.0: right beats the diagonals", [](int x, int) { return 200 - 2 * x; }, 1.0, true, 3, 2,
         FlowCode(1, 0), 6},
        {"equal drops up and left: up first", [](int x, int y) { return x + y; }, 0, false, 3, 3, FlowCode(0, -1),
         1},
        // Left drops 40 (x 256 = 10240), upper left 56 (x 181 = 10136).
        {"weighted drops decide", [](int x, int y) { return x == 2 && y == 2 ? 44 : x == 2 && y == 3 ? 60 : 100; },
         0, true, 3, 3, FlowCode(-1, 0), 25},
        {"flat: every pixel a sink", [](int, int) { return 4; }, 0, true, 3, 3, 0, 36},
    };
    for (const Case& c : cases) {
        DibPtr grey = GreyFromLevels(6, 6, c.level);
        DibPtr flow = MakeDib(6, 6, 32);
        EXPECT_EQ(GreyFlowMap(Bmp<uint32_t>(flow.get()), Bmp<unsigned char>(grey.get()), c.x, c.eight), c.sinks)
            << c.name;
        EXPECT_EQ(GetPixel(*flow, c.probeX, c.probeY), c.code) << c.name;
    }
}

TEST(GreyFlowMap, Refusals)
{
    DibPtr grey = MakeDib(4, 4, 8), flow = MakeDib(4, 3, 32), same = MakeDib(4, 4, 32);
    SetPixel(*same, 0, 0, 5);
    EXPECT_EQ(GreyFlowMap(Bmp<uint32_t>(flow.get()), Bmp<unsigned char>(grey.get()), 0, true), 0);
    EXPECT_EQ(GreyFlowMap(Bmp<uint32_t>(same.get()), Bmp<unsigned char>(grey.get()), -0.1, true), 0);
    EXPECT_EQ(GreyFlowMap(Bmp<uint32_t>(same.get()), Bmp<unsigned char>(grey.get()), std::nan(""), true), 0);
    EXPECT_EQ(GetPixel(*same, 0, 0), 5u);
    EXPECT_EQ(GreyFlowMap(Bmp<uint32_t>(same.get()), Bmp<unsigned char>(grey.get()), 1e300, true), 16);
}

TEST(FlowWaterSegment, NumbersNewRegionsFromTheLevel)
{
    DibPtr flow = MakeDib(5, 3, 32), labels = MakeDib(5, 3, 32);
    // Everything flows right into column 4, a column of sinks that flow
    // down into (4, 2).
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(*flow, x, y, FlowCode(1, 0));
    SetPixel(*flow, 4, 0, FlowCode(0, 1));
    SetPixel(*flow, 4, 1, FlowCode(0, 1));
    EXPECT_EQ(FlowWaterSegment(Bmp<uint32_t>(labels.get()), Bmp<uint32_t>(flow.get()), 5), 6);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(GetPixel(*labels, x, y), 6u);
    // Already labelled: nothing to do, the level comes back.
    EXPECT_EQ(FlowWaterSegment(Bmp<uint32_t>(labels.get()), Bmp<uint32_t>(flow.get()), 9), 9);
    EXPECT_EQ(FlowWaterSegment(Bmp<uint32_t>(labels.get()), Bmp<uint32_t>(flow.get()), -1), 0);
}

// Codes that lead outside the map, far outside, into a two-pixel cycle and
// onto themselves: every walk ends, each stopping place founds a region,
// and the sanitizers see no read outside the map.
TEST(FlowWaterSegment, HostileCodesEndInBoundedWalks)
{
    DibPtr flow = MakeDib(4, 2, 32), labels = MakeDib(4, 2, 32);
    SetPixel(*flow, 0, 0, FlowCode(-1, 0));         // off the left edge
    SetPixel(*flow, 1, 0, FlowCode(1, 0));          // a cycle with (2, 0)
    SetPixel(*flow, 2, 0, FlowCode(-1, 0));
    SetPixel(*flow, 3, 0, FlowCode(0x7FFF, 0x7FFF)); // far outside
    SetPixel(*flow, 0, 1, FlowCode(1, -1));         // into the cycle
    SetPixel(*flow, 1, 1, FlowCode(-1, 0));         // onto (0, 1)
    SetPixel(*flow, 2, 1, 0);                       // a true sink
    SetPixel(*flow, 3, 1, FlowCode(0, -1));         // onto (3, 0)
    EXPECT_EQ(FlowWaterSegment(Bmp<uint32_t>(labels.get()), Bmp<uint32_t>(flow.get()), 0), 4);
    const uint32_t want[2][4] = {{1, 2, 2, 3}, {2, 2, 4, 3}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetPixel(*labels, x, y), want[y][x]) << x << "," << y;
}

TEST(FlowWaterSegment, RefusesSidesOf32768)
{
    std::vector<uint32_t> memory(32768);
    const Bmp<uint32_t> wide(memory.data(), 32768 * 4, {0, 0}, {32768, 1});
    const Bmp<uint32_t> tall(memory.data(), 4, {0, 0}, {1, 32768});
    EXPECT_EQ(FlowWaterSegment(wide, wide, 0), 0);
    EXPECT_EQ(FlowWaterSegment(tall, tall, 0), 0);
    const Bmp<uint32_t> widest(memory.data(), 32767 * 4, {0, 0}, {32767, 1});
    std::vector<uint32_t> labels(32767);
    const Bmp<uint32_t> widestLabels(labels.data(), 32767 * 4, {0, 0}, {32767, 1});
    EXPECT_EQ(FlowWaterSegment(widestLabels, widest, 0), 32767); // all sinks
    EXPECT_EQ(labels[32766], 32767u);
}

// Two fine basins whose half positions drain into one coarse sink merge;
// pixels past twice the coarse size and unlabelled pixels stay.
TEST(FlowRePresegment, MergesThroughTheCoarseFlow)
{
    DibPtr fine = MakeDib(5, 4, 32), coarse = MakeDib(2, 2, 32), flow = MakeDib(2, 2, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            SetPixel(*fine, x, y, x < 2 ? 1 : 2);
    SetPixel(*fine, 0, 3, 0);
    SetPixel(*coarse, 1, 1, 8);
    SetPixel(*coarse, 0, 0, 3);
    SetPixel(*flow, 0, 0, FlowCode(1, 1));
    SetPixel(*flow, 1, 0, FlowCode(0, 1));
    SetPixel(*flow, 0, 1, FlowCode(1, 0));
    ASSERT_TRUE(FlowRePresegment(Bmp<uint32_t>(fine.get()), Bmp<uint32_t>(coarse.get()), Bmp<uint32_t>(flow.get())));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint32_t want = (x == 0 && y == 3) ? 0 : x == 4 ? 2 : 8;
            ASSERT_EQ(GetPixel(*fine, x, y), want) << x << "," << y;
        }
    DibPtr wrong = MakeDib(3, 2, 32);
    EXPECT_FALSE(FlowRePresegment(Bmp<uint32_t>(fine.get()), Bmp<uint32_t>(wrong.get()), Bmp<uint32_t>(flow.get())));
}

TEST(FlowRePresegment, CyclesAndCodesLeadingOutsideEnd)
{
    DibPtr fine = MakeDib(4, 2, 32), coarse = MakeDib(2, 1, 32), flow = MakeDib(2, 1, 32);
    for (int x = 0; x < 4; ++x)
        SetPixel(*fine, x, 0, 1);
    SetPixel(*fine, 3, 1, 1);
    SetPixel(*coarse, 0, 0, 10);
    SetPixel(*coarse, 1, 0, 20);
    SetPixel(*flow, 0, 0, FlowCode(1, 0)); // a cycle
    SetPixel(*flow, 1, 0, FlowCode(-1, 0));
    ASSERT_TRUE(FlowRePresegment(Bmp<uint32_t>(fine.get()), Bmp<uint32_t>(coarse.get()), Bmp<uint32_t>(flow.get())));
    // After 2 steps (the map's size) the walk from (0, 0) is back at (0, 0).
    EXPECT_EQ(GetPixel(*fine, 0, 0), 10u);
    EXPECT_EQ(GetPixel(*fine, 3, 1), 20u);
    SetPixel(*flow, 0, 0, FlowCode(0, -3)); // outside: stays
    for (int x = 0; x < 4; ++x)
        SetPixel(*fine, x, 0, 1);
    ASSERT_TRUE(FlowRePresegment(Bmp<uint32_t>(fine.get()), Bmp<uint32_t>(coarse.get()), Bmp<uint32_t>(flow.get())));
    EXPECT_EQ(GetPixel(*fine, 0, 0), 10u);
    EXPECT_EQ(GetPixel(*fine, 2, 0), 10u); // (1, 0) leads to (0, 0), which stays
}

} // namespace
