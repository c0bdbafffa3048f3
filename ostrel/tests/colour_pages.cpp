#include "colour_pages.h"

#include <QGuiApplication>

#include <memory>

#include "engine_testing/synthetic_page.h"
#include "support/qimage.h"

namespace ostrel_testing {
namespace {

struct Pages {
    DibPtr colour;
    DibPtr lattice;
    DibPtr truth;
};

const Pages& MadePages()
{
    static const Pages pages = [] {
        std::unique_ptr<QGuiApplication> application;
        int argc = 1;
        char name[] = "ostrel_tests";
        char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            application = std::make_unique<QGuiApplication>(argc, argv);
        }
        const engine_testing::SyntheticPage page(engine_testing::PageSpec{55, 0.4, 1240, 1754});
        return Pages{FromQImage(page.Colour(), true), FromQImage(page.Lattice(), true),
                     FromQImage(page.Truth(), true)};
    }();
    return pages;
}

} // namespace

const DibInfo& ColourPage()
{
    return *MadePages().colour;
}

const DibInfo& LatticePage()
{
    return *MadePages().lattice;
}

const DibInfo& ColourTruth()
{
    return *MadePages().truth;
}

} // namespace ostrel_testing
