#include "truth_page.h"

#include <QGuiApplication>

#include <memory>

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
        std::unique_ptr<QGuiApplication> application;
        int argc = 1;
        char name[] = "ostrel_tests";
        char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            application = std::make_unique<QGuiApplication>(argc, argv);
        }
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
