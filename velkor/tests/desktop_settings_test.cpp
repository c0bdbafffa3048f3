// Qt as every test program sees it, whatever desktop it runs on: a desktop's
// platform theme would open the file dialogs natively, on the user's
// screen, where a test waits for Qt's own; its style and scale would change
// every dialog the tests look at.

#include "engine_testing/this_program.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <link.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The platform themes Qt loaded, each a plugin of its own folder.
std::vector<std::string> loadedPlatformThemes()
{
    std::vector<std::string> themes;
    ::dl_iterate_phdr(
        [](dl_phdr_info* object, std::size_t, void* found) {
            const std::string name = object->dlpi_name ? object->dlpi_name : "";
            if (name.find("/platformthemes/") != std::string::npos)
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            return 0;
        },
        &themes);
    return themes;
}

TEST(QtDesktop, TheTestsSeeQtAsAMachineWithoutADesktopHasIt)
{
    EXPECT_EQ(QGuiApplication::platformName().toStdString(), "offscreen");
    EXPECT_THAT(loadedPlatformThemes(), ::testing::IsEmpty());
    EXPECT_EQ(QApplication::style()->name().toStdString(), "fusion");
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->devicePixelRatio(), 1.0);
    EXPECT_EQ(screen->logicalDotsPerInch(), 96.0);
}

// The Qt settings a desktop or its user gives reach no test program: its
// platform, a platform theme of any name (a desktop's own, the portal's, a
// configuration tool's), a style, and the scale of the screen or its fonts.
TEST(QtDesktop, NoSettingOfTheDesktopsReachesATestProgram)
{
    const char* const settings[] = {
        "QT_QPA_PLATFORM=xcb",        "QT_QPA_PLATFORMTHEME=gtk3", "QT_QPA_PLATFORMTHEME=xdgdesktopportal",
        "QT_QPA_PLATFORMTHEME=qt6ct", "QT_STYLE_OVERRIDE=windows", "QT_SCALE_FACTOR=2",
        "QT_SCREEN_SCALE_FACTORS=2",  "QT_FONT_DPI=144",           "QT_USE_PHYSICAL_DPI=1",
    };
    for (const char* setting : settings)
        EXPECT_TRUE(engine_testing::passedAlone(
            engine_testing::runThisTest("QtDesktop.TheTestsSeeQtAsAMachineWithoutADesktopHasIt", {setting})))
            << setting;
}

} // namespace
