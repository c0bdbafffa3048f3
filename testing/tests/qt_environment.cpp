// The page maker needs a GUI application for its fonts; the tests run without a display.

#include <QGuiApplication>

#include "engine_testing/qt_environment.h"

namespace {

[[maybe_unused]] const auto* const kQt =
    ::testing::AddGlobalTestEnvironment(new engine_testing::QtEnvironment<QGuiApplication>);

} // namespace
