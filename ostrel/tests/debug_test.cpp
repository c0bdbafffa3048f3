// Debug nodes in a recording debug tree, the views' failure lines, and the
// text pictures of 1-bit and grey areas.

#include "common/cp1251_literal.h"
#include "core/bmp.h"
#include "core/stack.h"
#include "ostrel/ostrel.h"
#include "skarbo/recording_handler.h"
#include "support/dib_pixels.h"
#include "dark_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace ostrel_testing;
using namespace common::literals;

TEST(DibRegSkarbo, HangsTheLibraryNodeAndTheSkewNodeUnderTheParent)
{
    RecordingSkarbo recording;
    SkarboTreeNode* parent = recording.AddNode("engine", nullptr);
    DibRegSkarbo(parent);
    ASSERT_EQ(recording.names.size(), 3u);
    EXPECT_EQ(recording.names[1], "Обработка изображения (Ostrel.dll)"_cp1251.view());
    EXPECT_EQ(recording.names[2], "Определение угла наклона"_cp1251.view());
    EXPECT_EQ(recording.names[2], std::string("\xCE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xE8\xE5 \xF3\xE3\xEB\xE0 "
                                              "\xED\xE0\xEA\xEB\xEE\xED\xE0"));
    SkarboTreeNode* library = &recording.nodes[1];
    EXPECT_EQ(library->parent, parent);
    EXPECT_EQ(skarboCompSkew, &recording.nodes[2]);
    EXPECT_EQ(skarboCompSkew->parent, library);

    // Every call adds two more and moves the pointers on.
    DibRegSkarbo(nullptr);
    ASSERT_EQ(recording.nodes.size(), 5u);
    EXPECT_EQ(recording.nodes[3].parent, nullptr);
    EXPECT_EQ(skarboCompSkew, &recording.nodes[4]);
}

TEST(DibRegSkarbo, WithoutADebugTreeTheNodesStayNull)
{
    DibRegSkarbo(nullptr);
    EXPECT_EQ(skarboCompSkew, nullptr);
}

// A white grey page with pairs of short dark bars, enough of them to bear
// out their slope: the skew estimate finds edge points on it and asks the
// debug tree about its node at each.
DibPtr PageWithEdges()
{
    return PageWithRuns(100, kStackedHeight, StackedRuns({{10, 12, 20}, {51, 53, 21}}, kCopies));
}

// Debug viewers come and go: the skew estimate reaches only nodes of the
// viewer installed now, whichever viewer the library registered with.
TEST(DibRegSkarbo, NodesGoWithTheHandlerThatMadeThem)
{
    const DibPtr page = PageWithEdges();
    int skew = 0;

    // Registered with a viewer that is then deleted, another one installed.
    auto first = std::make_unique<RecordingSkarbo>();
    DibRegSkarbo(first->AddNode("engine", nullptr));
    ASSERT_EQ(skarboCompSkew, &first->nodes[2]);
    first.reset();
    RecordingSkarbo second;
    EXPECT_EQ(skarboCompSkew, nullptr);
    EXPECT_TRUE(DibSmartGetAngle(skew, page.get(), 1, 1, nullptr));
    EXPECT_TRUE(second.lines.empty());
    EXPECT_EQ(second.waits, 0);

    // Registered with a viewer over the second, which then goes.
    auto third = std::make_unique<RecordingSkarbo>();
    DibRegSkarbo(third->AddNode("engine", nullptr));
    ASSERT_EQ(skarboCompSkew, &third->nodes[2]);
    third.reset();
    EXPECT_EQ(skarboCompSkew, nullptr);
    EXPECT_TRUE(DibSmartGetAngle(skew, page.get(), 1, 1, nullptr));
    EXPECT_TRUE(second.lines.empty());
    EXPECT_EQ(second.waits, 0);

    // Registered with the second itself: its own node shows the estimate.
    DibRegSkarbo(second.AddNode("engine", nullptr));
    EXPECT_TRUE(DibSmartGetAngle(skew, page.get(), 1, 1, nullptr));
    EXPECT_EQ(skew, 24);
    ASSERT_FALSE(second.lines.empty());
    for (const RecordingSkarbo::Line& line : second.lines)
        EXPECT_EQ(line.node, &second.nodes[2]);
    EXPECT_EQ(second.waits, 1);
}

TEST(DebugLines, ViewsAndStacksLogWhereTheyFailed)
{
    RecordingSkarbo recording;
    Bmp<BitPixel> bits(nullptr); // a 1-bit view attaches even to null
    Bmp<unsigned char> grey(nullptr); // the others do not try
    ASSERT_EQ(recording.log.size(), 1u);
    EXPECT_EQ(recording.log[0], "\n*** file: hh\\bmpx.h; line: 127;");
    EXPECT_FALSE(grey.Attach(nullptr));
    ASSERT_EQ(recording.log.size(), 2u);
    EXPECT_EQ(recording.log[1], "\n*** file: hh\\bmpx.h; line: 45;");
    Bmp<uint32_t> words;
    EXPECT_FALSE(words.Attach(nullptr));
    EXPECT_EQ(recording.log.back(), "\n*** file: hh\\bmpx.h; line: 45;");
}

// 1 and 0 in the picture's own order, whatever the storage order.
DibPtr Checkers(bool topDown)
{
    DibPtr dib = MakeDib(2, topDown ? -2 : 2, 1);
    SetPixel(*dib, 0, 0, 1);
    SetPixel(*dib, 1, 1, 1);
    return dib;
}

TEST(DibSprint, OneBitAreaNeedsTwoCharactersACellAndANewlineARow)
{
    for (const bool topDown : {false, true}) {
        DibPtr dib = Checkers(topDown);
        char text[32];
        std::memset(text, '#', sizeof text);
        EXPECT_TRUE(DibSprintBW(text, 11, dib.get(), 0, 0, 2, 2));
        EXPECT_STREQ(text, " 1 0\n 0 1\n");

        // One byte short: both rows, the last newline left out.
        std::memset(text, '#', sizeof text);
        EXPECT_FALSE(DibSprintBW(text, 10, dib.get(), 0, 0, 2, 2));
        EXPECT_STREQ(text, " 1 0\n 0 1");

        // A cell that does not fit is not begun.
        EXPECT_FALSE(DibSprintBW(text, 7, dib.get(), 0, 0, 2, 2));
        EXPECT_STREQ(text, " 1 0\n");
        EXPECT_FALSE(DibSprintBW(text, 2, dib.get(), 0, 0, 2, 2));
        EXPECT_STREQ(text, "");
    }
}

TEST(DibSprint, GreyAreaClipsToThePictureAndEmptyAreasFit)
{
    DibPtr dib = MakeDib(3, -2, 8);
    for (int i = 0; i < 6; ++i)
        SetPixel(*dib, i % 3, i / 3, i * 50);
    char text[64];
    EXPECT_TRUE(DibSprintGrey(text, sizeof text, dib.get(), 1, 0, 99, 1));
    EXPECT_STREQ(text, "  50 100\n");
    EXPECT_TRUE(DibSprintGrey(text, sizeof text, dib.get(), -4, -4, 3, 2));
    EXPECT_STREQ(text, "   0  50 100\n 150 200 250\n");

    EXPECT_TRUE(DibSprintGrey(text, sizeof text, dib.get(), 2, 0, 1, 2)); // x0 > x1: rows without cells
    EXPECT_STREQ(text, "\n\n");
    EXPECT_TRUE(DibSprintGrey(text, 1, dib.get(), 0, 2, 3, 0)); // y0 > y1
    EXPECT_STREQ(text, "");

    // Not even the terminating zero fits: nothing written.
    std::memset(text, '#', sizeof text);
    EXPECT_FALSE(DibSprintGrey(text, 0, dib.get(), 0, 0, 3, 2));
    EXPECT_EQ(text[0], '#');
}

TEST(DibSprint, RefusesANullBufferAndTheOtherDepth)
{
    DibPtr bw = Checkers(false);
    DibPtr grey = MakeDib(2, 2, 8);
    char text[64] = "untouched";
    EXPECT_FALSE(DibSprintBW(nullptr, 64, bw.get(), 0, 0, 2, 2));
    EXPECT_FALSE(DibSprintGrey(nullptr, 64, grey.get(), 0, 0, 2, 2));
    EXPECT_FALSE(DibSprintBW(text, 64, grey.get(), 0, 0, 2, 2));
    EXPECT_FALSE(DibSprintGrey(text, 64, bw.get(), 0, 0, 2, 2));
    for (const int bits : {24, 32}) {
        DibPtr colour = MakeDib(2, 2, bits);
        EXPECT_FALSE(DibSprintBW(text, 64, colour.get(), 0, 0, 2, 2));
        EXPECT_FALSE(DibSprintGrey(text, 64, colour.get(), 0, 0, 2, 2));
    }
    EXPECT_STREQ(text, "untouched");
}

} // namespace
