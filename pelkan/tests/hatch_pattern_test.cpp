// The six hatch styles and the tiling pattern objects made from them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "objects/pdf_hatch_pattern.h"
#include "pdf_testing.h"

using pelkan_testing::bytesOf;

namespace {

// Builds the expected object text. The box and the step are separate arguments because they differ
// for some styles, and the length covers the drawing without the line breaks around it.
std::string patternObject(int number, const std::string& box, int step, const std::string& drawing)
{
    return std::to_string(number) + " 0 obj\r<< \r/Resources << /ProcSet [ /PDF ] >> \r/Type /Pattern \r"
           "/PatternType 1 \r/PaintType 2 \r/TilingType 1 \r/BBox [ " + box + " ] \r/XStep " + std::to_string(step)
           + " \r/YStep " + std::to_string(step) + " \r/Length " + std::to_string(drawing.size())
           + " \r>> \rstream\r\n" + drawing + "\rendstream\rendobj\r";
}

TEST(HatchPattern, EachStyleWritesItsTilingPattern)
{
    // The table has to be filled before names are looked up or patterns created; with an empty
    // table Create returns 0.
    CStandartPattern::FillHatchTable();
    struct Case {
        int style;
        const char* name;
        const char* box;
        const char* drawing;
        std::size_t length;
    };
    // The lengths are written out by hand, so GetLength is checked against a number that does not
    // come from the drawing string: "0 w 0 4 m 8 4 l s" has 17 characters, and a second line adds
    // 14 to make 31.
    const Case cases[] = {
        {0x20000000, "P1", "0 0 8 8", "0 w 0 0 m 8 0 l s 0 0 m 0 8 l s", 31},
        {0x30000000, "P2", "0 0 8 8", "0 w 0 8 m 8 0 l s 0 0 m 8 8 l s", 31},
        {0x40000000, "P3", "0 0 8 8", "0 w 0 4 m 8 4 l s", 17},
        {0x50000000, "P4", "0 0 8 8", "0 w 4 0 m 4 8 l s", 17},
        {0x60000000, "P5", "0 0 9 9", "0 w 0 8 m 8 0 l s", 17},
        {0x70000000, "P6", "0 0 9 9", "0 w 0 0 m 8 8 l s", 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CStandartPattern::GetPatternName(c.style), c.name);
        CStandartPattern pattern(6);
        ASSERT_EQ(pattern.Create(c.style), 1) << c.name;
        EXPECT_EQ(pattern.GetLength(), static_cast<int32_t>(c.length)) << c.name;
        // The step is 8 for all six styles, so the 9 by 9 cells of P5 and P6 overlap their
        // neighbours by one unit.
        EXPECT_EQ(bytesOf(pattern), patternObject(6, c.box, 8, c.drawing)) << c.name;
        EXPECT_EQ(pattern.GetNextNumber(), 7);
    }
}

TEST(HatchPattern, CodesThatAreNoStyleGiveNoNameAndNoPattern)
{
    CStandartPattern::FillHatchTable();
    // The bytes of a pattern on which Create was not called are the yardstick: a refused Create
    // must leave the object writing exactly these.
    const std::string untouched = bytesOf(CStandartPattern(6));
    // 0x10000000 and 0x80000000 lie one step outside the range of styles. 0x20000001 and
    // 0x6F000000 share their top digit with a style, so they show that the whole code must match.
    // The casts give every element the type int, which the braced list needs.
    for (const int code : {0, 0x10000000, static_cast<int>(0x80000000u), static_cast<int>(0xF0000000u), 0x20000001,
                           0x6F000000, -1}) {
        EXPECT_EQ(CStandartPattern::GetPatternName(code), "") << std::hex << code;
        CStandartPattern pattern(6);
        EXPECT_EQ(pattern.Create(code), 0) << std::hex << code;
        EXPECT_EQ(bytesOf(pattern), untouched) << std::hex << code;
    }
}

TEST(HatchPattern, TheTableHoldsSixEntriesHoweverOftenItIsFilled)
{
    CStandartPattern::FillHatchTable();
    CStandartPattern::FillHatchTable();
    EXPECT_EQ(CStandartPattern::GetHatchTable().size(), 6u);
    // This cell size is the 9 in the box "0 0 9 9" that style 0x60000000 writes.
    EXPECT_EQ(CStandartPattern::GetHatchTable().at(0x60000000).CellSize, 9);
}

// The table is empty from load until the first fill. The check runs in a
// fresh copy of this program, since other tests here fill the table.
TEST(HatchPatternDeathTest, NothingIsCreatedBeforeTheTableIsFilled)
{
    // The default "fast" style forks the running process, and the child would inherit a table that
    // an earlier test has filled.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CStandartPattern pattern(6);
            const bool refused = CStandartPattern::GetHatchTable().empty() && pattern.Create(0x20000000) == 0
                                 && pattern.GetLength() == 0;
            CStandartPattern::FillHatchTable();
            const bool createdAfterFill = pattern.Create(0x20000000) == 1;
            std::exit(refused && createdAfterFill ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
