/*
 * Both bitmaps are built together on the first call of either accessor and kept in a
 * function-local static, which owns what the returned references name.
 */
#include "truth_page.h"

#include "engine_testing/synthetic_page.h"
#include "support/qimage.h"

namespace ostrel_testing {
namespace {

struct Pages {
    DibPtr truth;
    DibPtr grey;
};

const Pages& MadePages()
{
    static const Pages pages = [] {
        // Declared first, so it is destroyed after the page.
        const GuiApplicationScope gui;
        const engine_testing::SyntheticPage page(engine_testing::PageSpec{49, 0.6});
        return Pages{FromQImage(page.Truth(), false), FromQImage(page.Grey(), true)};
    }();
    return pages;
}

} // namespace

const DibInfo& TruthPage()
{
    return *MadePages().truth;
}

const DibInfo& GreyPage()
{
    return *MadePages().grey;
}

} // namespace ostrel_testing
