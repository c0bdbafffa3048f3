// The program's windows need a QApplication, and the tests run without a
// display.

#include <QApplication>

#include "engine_testing/qt_environment.h"

namespace {

[[maybe_unused]] const auto* const kQt =
    ::testing::AddGlobalTestEnvironment(new engine_testing::QtEnvironment<QApplication>);

} // namespace
