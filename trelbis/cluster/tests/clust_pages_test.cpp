// The grouping of the bars the line extractor finds on drawn pages.

#include "cluster/clust_engine.h"
#include "recognition/line_fragments.h"
#include "recognition/recog_params.h"

#include <trelbis/recog.h>

#include <barpages/bar_pages.h>
#include <baslo/baslo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Draws each symbol, confirms it with a separate reader, extracts its bars and expects the
// grouping to put them all into one cluster as wide as the symbol.
TEST(ClustPages, TheBarsOfOneSymbolFormOneCluster)
{
    init_par(TRELBIS_STRUCT_INI, 0);
    // The bottom limit is far beyond any difference on these pages, so the longer guard bars still
    // link to their neighbours; the tops must lie less than 5 apart.
    BarFragLinkLimits() = FragLinkLimits{5, 32000, 50, 0.5, 10.0};
    struct Case {
        barpages::Kind kind;
        const char* payload;
        double degrees;
        int16_t code;
    };
    const Case cases[] = {
        {barpages::Kind::Code128, "Code 128 text", 0, BAR_CODE128},
        {barpages::Kind::Code128, "Code 128 text", -2, BAR_CODE128},
        {barpages::Kind::Ean13, "460123456789", 0, BAR_EAN}, // guard bars reach lower
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(barpages::KindName(c.kind)) + " at " + std::to_string(c.degrees));
        barpages::PageSpec spec;
        spec.kind = c.kind;
        spec.payload = c.payload;
        // Four pixels at 300 dots per inch, about 0.339 mm.
        spec.moduleMm = 4 * 25.4 / 300;
        spec.barHeightMm = 12;
        spec.rotationDegrees = c.degrees;
        auto page = barpages::Page::Make(spec);
        ASSERT_TRUE(page);
        // The page is what an outside reader takes for the symbol.
        ASSERT_EQ(barpages::ZxingRead(*page, c.kind), page->truth().payload);

        tagBarPage pageRecord{};
        pageRecord.dpi = 300;
        BAR_PageStart(&pageRecord);
        tagBarField field{};
        field.code = c.code;
        field.zone = page->truth().box;
        field.skew = 2147483647;
        field.bwImage = page->BlackWhite();
        BarFragment* fragments = nullptr;
        int32_t count = 0;
        ASSERT_EQ(ExtractFieldFragments(&field, &fragments, &count), 1);
        // Bars and spaces alternate with a bar at both ends, so 59 elements hold 30 bars.
        const int bars = int(page->truth().elements.size() + 1) / 2;
        EXPECT_EQ(count, bars);

        ClustData data{};
        ASSERT_EQ(CreateClustData(fragments, count, &data), 0);
        auto* free = reinterpret_cast<ClustNode*>(data.pool.freeList);
        int32_t last = -1;
        // The negated last index asks for plain grouping, not statistics mode. The cluster limit
        // is also a last index, so even one cluster per bar would fit.
        ASSERT_EQ(clust_as(data.items, -data.last, reinterpret_cast<void**>(data.fragments), 0, 30, 60, data.bounds,
                           data.last, &last, &free, data.heads, nullptr, 7),
                  0);
        // This is the index of the last cluster, so 0 means exactly one.
        EXPECT_EQ(last, 0);
        int members = 0;
        // The starting values are the 16-bit extremes, so the first bar replaces both.
        int left = 32767, right = -32768;
        for (const ClustNode* n = data.heads[0]; n; n = ClustNext(n), ++members) {
            left = std::min<int>(left, n->item->box.left);
            right = std::max<int>(right, n->item->box.right);
        }
        EXPECT_EQ(members, bars);
        // The cluster spans the symbol's width between its quiet zones.
        const double width = page->truth().columns * page->truth().modulePixels;
        // Box edges are inclusive, hence the 1 added to the difference.
        EXPECT_NEAR(right - left + 1, width, 3);
        FreeClustData(&data);
        // FreeClustData leaves the fragment array alone, so it is released separately.
        basloFree(fragments);
    }
}

} // namespace
