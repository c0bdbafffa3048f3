#pragma once
// The Qt application a test program needs, destroyed before the program
// ends, so the font libraries under Qt release what they hold and the leak
// checker sees a clean exit. It runs without a display, as every test
// program sees Qt (testing/desktop/). A test program registers it once:
//   const auto* const kQt = ::testing::AddGlobalTestEnvironment(
//       new engine_testing::QtEnvironment<QGuiApplication>);

#include <gtest/gtest.h>

#include <QtGlobal>

#include <memory>

#include "engine_testing/scratch_dir.h"

namespace engine_testing {

template <typename Application>
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        runtimeDir_ = std::make_unique<ScratchDir>();
        qputenv("XDG_RUNTIME_DIR", runtimeDir_->path().string().c_str());
        application_ = std::make_unique<Application>(argc_, argv_);
    }
    void TearDown() override
    {
        application_.reset();
        runtimeDir_.reset();
    }

private:
    int argc_ = 1;
    char name_[12] = "engine_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<ScratchDir> runtimeDir_;
    std::unique_ptr<Application> application_;
};

} // namespace engine_testing
