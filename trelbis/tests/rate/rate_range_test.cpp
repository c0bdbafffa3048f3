// The rate table's ranges against the readers themselves. Aztec: a page the
// range takes is read, and the narrowest module it takes at each resolution
// is the one whose dark centre the finder keeps wherever it falls. PDF417:
// the narrowest module and the room a turned symbol needs.

#include "tests/rate/rate_cases.h"
#include "tests/rate/rate_range.h"
#include "tests/rate/rate_readers.h"

#include <barpages/bar_pages.h>

#include <gtest/gtest.h>

namespace {

// 700 letters make 67 modules a side, 12 layers.
barpages::PageSpec AztecSpec(int dpi, double modulePixels)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Aztec;
    for (int i = 0; i < 700; ++i)
        spec.payload += char('A' + (i * 7) % 26);
    spec.dpi = dpi;
    spec.moduleMm = modulePixels * 25.4 / dpi;
    return spec;
}

rate::Reading ReadOurs(const barpages::Page& page, barpages::Kind kind = barpages::Kind::Aztec)
{
    const rate::Sheet sheet{page.Grey(), rate::SymbolZone(page), page.Dpi(), kind, page.truth().payload};
    return rate::ReadOurs(sheet, page.truth().skew);
}

TEST(RateRange, TheSmallestAztecModuleInRangeIsRead)
{
    // The centre's box must exceed round(3f) + 1 pixels (3, 4 and 7) and
    // may span floor(module) - 1: whole pixels, given in millimetres.
    for (const auto& [dpi, modulePixels] : {std::pair{200, 5.0}, std::pair{300, 6.0}, std::pair{600, 9.0}}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        const barpages::PageSpec spec = AztecSpec(dpi, modulePixels);
        const std::optional<barpages::Page> page = barpages::Page::Make(spec);
        ASSERT_TRUE(page);
        EXPECT_EQ(rate::OutsideRange(spec, page->truth()), "");
        const rate::Reading reading = ReadOurs(*page);
        EXPECT_TRUE(reading.read);
        EXPECT_FALSE(reading.misread);
    }
}

TEST(RateRange, AnAztecModuleOfTheOldRangeIsReadOrNotAsItFallsOnThePixels)
{
    // 0.33 mm at 600 dpi, 7.8 pixels: the centre's box is 8 pixels on one
    // page and 7 on the next, moved by a module: dropped, the rings left
    // give the wrong pitch.
    barpages::PageSpec spec = AztecSpec(600, 0.33 / 25.4 * 600);
    for (const auto& [quiet, read] : {std::pair{10, true}, std::pair{11, false}}) {
        SCOPED_TRACE(quiet);
        spec.quietModules = quiet;
        const std::optional<barpages::Page> page = barpages::Page::Make(spec);
        ASSERT_TRUE(page);
        EXPECT_EQ(rate::OutsideRange(spec, page->truth()), "centre box 6 px, not over 7");
        EXPECT_EQ(ReadOurs(*page).read, read);
    }
}

TEST(RateRange, AztecOutsideTheFinder)
{
    struct Case {
        const char* outside;
        int dpi;
        double modulePixels;
        int side;
        bool compact;
        double rotation, growth;
    };
    const Case cases[] = {
        {"compact", 600, 12, 19, true, 0, 0},
        {"not upright", 600, 12, 67, false, 90, 0},
        {"not upright", 600, 12, 67, false, 0.5, 0},
        {"layers outside 12-31", 600, 12, 63, false, 0, 0},
        {"layers outside 12-31", 600, 12, 151, false, 0, 0},
        {"centre box 3 px, not over 3", 200, 4.99, 67, false, 0, 0},
        {"centre box 4 px, not over 4", 300, 5.99, 67, false, 0, 0},
        {"centre box 7 px, not over 7", 600, 8.99, 67, false, 0, 0},
        {"centre box 7 px, not over 7", 600, 12, 67, false, 0, -4},
        {"ring of 9 126.0 px", 200, 14, 67, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outside) + ", " + std::to_string(c.modulePixels) + " px");
        barpages::PageSpec spec = AztecSpec(c.dpi, c.modulePixels);
        spec.aztecCompact = c.compact;
        spec.rotationDegrees = c.rotation;
        spec.growthPixels = c.growth;
        barpages::Truth truth{};
        truth.modulePixels = spec.moduleMm / 25.4 * spec.dpi;
        truth.rows = truth.columns = c.side;
        EXPECT_EQ(rate::OutsideRange(spec, truth), c.outside);
    }
}

// The engine's print (16 columns, level 6) of 200 letters, `rowModules`
// high, of `modulePixels` at 300 dpi, with a margin of `quiet` modules.
barpages::PageSpec EnginePdf417(double modulePixels, int rowModules, double degrees, int quiet)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Pdf417;
    for (int i = 0; i < 200; ++i)
        spec.payload += char('A' + i % 26);
    spec.moduleMm = modulePixels * 25.4 / 300;
    spec.pdfColumns = 16;
    spec.pdfLevel = 6;
    spec.pdfRowHeight = rowModules;
    spec.rotationDegrees = degrees;
    spec.quietModules = quiet;
    return spec;
}

// Modules from 2 pixels at 300 dpi. Turned, the symbol needs 10 pixels of
// page above and below it and as many more as its far end drops over the
// rows the locator cuts out: 2046 pixels wide, turned by 2 degrees, 76 in
// all; a margin of 10 modules (60 pixels) is too little, one of 14 (84)
// enough. A page in range is read; one short of room is not.
TEST(RateRange, Pdf417ModulesAndRoomAsTheReaderTakesThem)
{
    struct Case {
        double modulePixels;
        int rowModules;
        double degrees;
        int quiet;
        const char* outside;
    };
    const Case cases[] = {
        {2, 3, 0, 10, ""},
        {1.9, 3, 0, 10, "module 1.9 px"},
        {6, 2, 1, 10, ""},
        {6, 2, 2, 10, "room under 76 px"},
        {6, 2, 2, 14, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.modulePixels) + " px, " + std::to_string(c.degrees) + " degrees, quiet " +
                     std::to_string(c.quiet));
        const barpages::PageSpec spec = EnginePdf417(c.modulePixels, c.rowModules, c.degrees, c.quiet);
        const std::optional<barpages::Page> page = barpages::Page::Make(spec);
        ASSERT_TRUE(page);
        const std::string outside = rate::OutsideRange(spec, page->truth());
        EXPECT_EQ(outside, c.outside);
        const rate::Reading reading = ReadOurs(*page, barpages::Kind::Pdf417);
        EXPECT_FALSE(reading.misread);
        if (outside.empty() || outside.rfind("room", 0) == 0) {
            EXPECT_EQ(reading.read, outside.empty());
        }
    }
}

} // namespace
