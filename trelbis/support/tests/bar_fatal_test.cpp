/*
 * Checks that a fatal stop ends the guarded work, not the program, and that the guard then returns
 * its fallback value while the code and name stay readable. Message boxes go to a handler that
 * records them and supplies the answer. The last case covers the memory routines: growth, freeing
 * null and an overflowing product.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <baslo/baslo.h>
#include <trelbis/bar_error.h>

#include "support/bar_fatal.h"
#include "support/bar_memory.h"
#include "tests/aztec_test_support.h"

namespace {

// A stand-in for an export that reaches a fatal stop deep in its work.
int Export(int code)
{
    // The final 0 is what the guard returns after a fatal stop; the 1 is reached only when code is
    // 0.
    return BarRunGuarded(
        [code] {
            if (code != 0)
                BarFatal(code, "ReadParameterLine");
            return 1;
        },
        0);
}

TEST(BarFatal, StopsTheExportWhichFailsWithTheCode)
{
    aztec_testing::ConsoleLines console;
    // The error code outlives a test, so it is cleared before checking that a successful run
    // leaves it alone.
    BarSetErrorCode(0);
    EXPECT_EQ(Export(0), 1);
    EXPECT_EQ(BAR_GetErrorCode(), 0);
    EXPECT_TRUE(console.lines().empty());

    EXPECT_EQ(Export(17), 0);
    EXPECT_EQ(BAR_GetErrorCode(), 17);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"\nERR=17 ReadParameterLine"});
    EXPECT_EQ(BarLastFatal().code, 17);
    EXPECT_STREQ(BarLastFatal().name, "ReadParameterLine");
}

struct Boxes {
    std::vector<BasloReport> shown;
    std::vector<std::string> texts;
};

// The returned answer travels back to the caller: BarMessage below must give this same IDRETRY.
int KeepBox(const BasloReport* report, void* context)
{
    auto* boxes = static_cast<Boxes*>(context);
    boxes->shown.push_back(*report);
    boxes->texts.push_back(report->text);
    return BASLO_IDRETRY;
}

TEST(BarFatal, TheBoxesShowTheirTexts)
{
    aztec_testing::ConsoleLines console;
    Boxes boxes;
    basloSetReportHandler(&KeepBox, &boxes);

    EXPECT_EQ(BarMessage(4, "row"), BASLO_IDRETRY);
    const std::string longName(300, 'n');
    EXPECT_EQ(BarRunGuarded([&] { BarFatalBox(-9, longName.c_str()); return 1; }, 0), 0);
    // The handler holds a pointer to the local boxes, so it is removed before they go out of
    // scope.
    basloSetReportHandler(nullptr, nullptr);

    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "\nrow 4");
    EXPECT_STREQ(boxes.shown[0].caption, "MESS");
    EXPECT_EQ(boxes.shown[0].style & BASLO_MB_ICONSTOP, BASLO_MB_ICONSTOP);
    // The prefix is 8 characters, so a 159-character box text keeps 151 of the 300 letters, while
    // the recorded name keeps 99.
    EXPECT_EQ(boxes.texts[1], ("\nERR=-9 " + longName).substr(0, 159));
    EXPECT_STREQ(boxes.shown[1].caption, "ERROR");
    EXPECT_EQ(BAR_GetErrorCode(), -9);
    EXPECT_EQ(std::string(BarLastFatal().name), longName.substr(0, 99));
}

TEST(BarMemory, RoutesThroughTheStandardServices)
{
    char* block = static_cast<char*>(BarMalloc(4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abcd", 4);
    block = static_cast<char*>(BarRealloc(block, 4, 4096)); // old size first
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
    // Touches the last byte of the new size, so a block that had not really grown could show up
    // under a memory checker.
    block[4095] = 'z';
    BarFree(block);
    BarFree(nullptr);

    void* table = BarMallocN(100, 8);
    EXPECT_NE(table, nullptr);
    BarFree(table);
    EXPECT_EQ(BarMallocN(SIZE_MAX / 2, 4), nullptr); // the product overflows
}

} // namespace
