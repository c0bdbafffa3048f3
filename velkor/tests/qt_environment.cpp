// The program's windows need a QApplication, and the tests run without a
// display. They run on a day of their own (test_day.h).

#include <QApplication>

#include "engine_testing/qt_environment.h"
#include "test_day.h"
#include "today.h"

namespace {

class TestDayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        velkor::SetTodayClock([] { return velkor_test::TestDay(); });
    }
    void TearDown() override { velkor::SetTodayClock({}); }
};

[[maybe_unused]] const auto* const kQt =
    ::testing::AddGlobalTestEnvironment(new engine_testing::QtEnvironment<QApplication>);
[[maybe_unused]] const auto* const kDay = ::testing::AddGlobalTestEnvironment(new TestDayEnvironment);

} // namespace
