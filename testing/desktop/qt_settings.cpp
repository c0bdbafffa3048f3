// Every test program, and the program and each tool it starts, sees Qt as
// a machine without a desktop has it: on the offscreen platform, with Qt's
// own theme, style and scale. A desktop's settings would change what the
// tests see: its platform theme opens the file dialogs natively on the
// user's screen, where a test waits for Qt's own; its style, scale and
// font resolution change the dialogs' look and every size measured in
// device pixels. Set before main, as the fonts are (testing/fonts/).

#include <cstdlib>

namespace {

constexpr const char* kDesktopQtSettings[] = {
    "QT_QPA_PLATFORMTHEME",      "QT_STYLE_OVERRIDE",
    "QT_SCALE_FACTOR",           "QT_SCREEN_SCALE_FACTORS",
    "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY",
    "QT_USE_PHYSICAL_DPI",       "QT_FONT_DPI",
};

bool keepTheDesktopOut()
{
    for (const char* setting : kDesktopQtSettings)
        ::unsetenv(setting);
    return ::setenv("QT_QPA_PLATFORM", "offscreen", 1) == 0;
}

[[maybe_unused]] const bool kWithoutADesktop = keepTheDesktopOut();

} // namespace
