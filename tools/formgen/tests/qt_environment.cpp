// Measuring texts needs Qt's font database, hence a GUI application. It is
// made here, without a display, and destroyed before the program ends so
// that the font libraries under it release what they hold.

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
    char name_[17] = "formlayout_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<engine_testing::ScratchDir> runtimeDir_;
    std::unique_ptr<QGuiApplication> application_;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
