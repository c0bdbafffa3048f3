#include "colour_pages.h"

#include <functional>

#include "engine_testing/synthetic_page.h"
#include "support/qimage.h"

namespace ostrel_testing {
namespace {

// One image of the page, made under a GUI application when the program has
// none; each image is made only when a test asks for it.
DibPtr MakeImage(const std::function<QImage(const engine_testing::SyntheticPage&)>& image)
{
    const GuiApplicationScope gui;
    const engine_testing::SyntheticPage page(engine_testing::PageSpec{55, 0.4, 1240, 1200});
    return FromQImage(image(page), true);
}

} // namespace

const DibInfo& ColourPage()
{
    static const DibPtr page = MakeImage([](const auto& p) { return p.Colour(); });
    return *page;
}

const DibInfo& LatticePage()
{
    static const DibPtr page = MakeImage([](const auto& p) { return p.Lattice(); });
    return *page;
}

const DibInfo& ColourTruth()
{
    static const DibPtr page = MakeImage([](const auto& p) { return p.Truth(); });
    return *page;
}

} // namespace ostrel_testing
