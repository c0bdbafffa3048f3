#pragma once
// The Qt application a test program needs, destroyed before the program
// ends, so the font libraries under Qt release what they hold and the leak
// checker sees a clean exit. It runs without a display, as every test
// program sees Qt (testing/desktop/). A test program registers it once:
//   const auto* const kQt = ::testing::AddGlobalTestEnvironment(
//       new engine_testing::QtEnvironment<QGuiApplication>);

#include <gtest/gtest.h>

#include <memory>

namespace engine_testing {

template <typename Application>
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { application_ = std::make_unique<Application>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[12] = "engine_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<Application> application_;
};

} // namespace engine_testing
