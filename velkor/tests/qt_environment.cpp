// The program's windows need a QApplication, and the tests run without a
// display.

#include "engine_testing/scratch_dir.h"

#include <QApplication>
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
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override
    {
        application_.reset();
        runtimeDir_.reset();
    }

private:
    int argc_ = 1;
    char name_[13] = "velkor_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<engine_testing::ScratchDir> runtimeDir_;
    std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
