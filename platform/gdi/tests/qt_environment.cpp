// The Qt targets need a GUI application, and the tests run without a display.

#include "engine_testing/scratch_dir.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        runtimeDir_ = std::make_unique<engine_testing::ScratchDir>();
        qputenv("XDG_RUNTIME_DIR", runtimeDir_->path().string().c_str());
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override
    {
        application_.reset();
        runtimeDir_.reset();
    }

private:
    int argc_ = 1;
    char name_[10] = "gdi_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<engine_testing::ScratchDir> runtimeDir_;
    std::unique_ptr<QGuiApplication> application_;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
