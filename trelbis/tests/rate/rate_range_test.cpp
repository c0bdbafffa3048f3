// The rate table's Aztec range against the reader itself: a page the range
// takes is read, and the narrowest module it takes at each resolution is
// the one whose dark centre the finder still keeps.

#include "rate_cases.h"
#include "rate_range.h"
#include "rate_readers.h"

#include <barpages/bar_pages.h>

#include <gtest/gtest.h>

namespace {

barpages::PageSpec AztecSpec(int length, int dpi, double modulePixels)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Aztec;
    for (int i = 0; i < length; ++i)
        spec.payload += char('A' + (i * 7) % 26);
    spec.dpi = dpi;
    spec.moduleMm = modulePixels * 25.4 / dpi;
    return spec;
}

rate::Reading ReadOurs(const barpages::Page& page)
{
    const rate::Sheet sheet{page.Grey(), rate::SymbolZone(page), page.Dpi(), barpages::Kind::Aztec,
                            page.truth().payload};
    return rate::ReadOurs(sheet, page.truth().skew);
}

TEST(RateRange, AztecModulesFromTheFindersSmallestCentreOn)
{
    struct Case {
        int dpi;
        double modulePixels;
        const char* outside;
    };
    // The centre's box is kept over round(3f) + 1 pixels (3, 4 and 7) and
    // may span floor(module) - 1.
    const Case cases[] = {
        {200, 5.0, ""},
        {200, 4.9, "centre box 3 px, not over 3"},
        {300, 6.0, ""},
        {300, 5.9, "centre box 4 px, not over 4"},
        {600, 9.0, ""},
        {600, 8.9, "centre box 7 px, not over 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi, " + std::to_string(c.modulePixels) + " px");
        const std::optional<barpages::Page> page = barpages::Page::Make(AztecSpec(700, c.dpi, c.modulePixels));
        ASSERT_TRUE(page);
        EXPECT_EQ(rate::OutsideRange(AztecSpec(700, c.dpi, c.modulePixels), page->truth()), c.outside);
        if (*c.outside == 0) {
            const rate::Reading reading = ReadOurs(*page);
            EXPECT_TRUE(reading.read);
            EXPECT_FALSE(reading.misread);
        }
    }
}

TEST(RateRange, APageOfTheOldRangeThatTheFinderRefuses)
{
    // 0.33 mm at 600 dpi: the centre's box is 7 pixels here and dropped, so
    // the rings left give the wrong pitch and nothing is read.
    const barpages::PageSpec spec = AztecSpec(2400, 600, 0.33 / 25.4 * 600);
    const std::optional<barpages::Page> page = barpages::Page::Make(spec);
    ASSERT_TRUE(page);
    EXPECT_EQ(rate::OutsideRange(spec, page->truth()), "centre box 6 px, not over 7");
    EXPECT_FALSE(ReadOurs(*page).read);
}

TEST(RateRange, AztecFormsAndSizesOutside)
{
    barpages::PageSpec compact = AztecSpec(20, 600, 12), turned = AztecSpec(700, 600, 12),
                       thinned = AztecSpec(700, 600, 12), small = AztecSpec(150, 600, 12),
                       huge = AztecSpec(700, 200, 14);
    compact.aztecCompact = true;
    turned.rotationDegrees = 90;
    thinned.growthPixels = -4;
    const std::pair<barpages::PageSpec, const char*> cases[] = {
        {compact, "compact"},
        {turned, "not upright"},
        {small, "layers outside 12-31"},
        {thinned, "centre box 7 px, not over 7"},
        {huge, "ring of 9 126.0 px"},
    };
    for (const auto& [spec, outside] : cases) {
        SCOPED_TRACE(outside);
        const std::optional<barpages::Page> page = barpages::Page::Make(spec);
        ASSERT_TRUE(page);
        EXPECT_EQ(rate::OutsideRange(spec, page->truth()), outside);
    }
}

} // namespace
