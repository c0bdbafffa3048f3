#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "baslo/baslo.h"
#include "home_directory.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using baslo_testing::ScopedCwd;
using engine_testing::ScopedEnv;

TEST(HomeDirectory, ComesFromTheEnvironmentWithOneTrailingSeparator)
{
    engine_testing::ScratchDir scratch;
    const std::string expected = scratch.path().string() + "/";
    for (const std::string& setting : {scratch.path().string(), expected}) {
        ScopedEnv home("BASLO_HOME", setting.c_str());
        const char* found = basloGetHomeDirectory();
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(std::string(found), expected);
    }
}

TEST(HomeDirectory, IsNullWhenTheSettingNamesNoFolder)
{
    engine_testing::ScratchDir scratch;
    std::string missing = scratch.file("missing");
    ScopedEnv home("BASLO_HOME", missing.c_str());
    EXPECT_EQ(basloGetHomeDirectory(), nullptr);
    EXPECT_EQ(basloGoToHomeDirectory(), 0);
}

TEST(HomeDirectory, GoToHomeMakesItTheCurrentFolder)
{
    engine_testing::ScratchDir scratch;
    ScopedEnv home("BASLO_HOME", scratch.path().c_str());
    ScopedCwd keep(fs::current_path());
    EXPECT_EQ(basloGoToHomeDirectory(), 1);
    EXPECT_EQ(fs::current_path(), scratch.path());
}

TEST(HomeDirectory, DataFolderBesideTheProgramComesBeforeTheOneAbove)
{
    engine_testing::ScratchDir scratch;
    const fs::path bin = scratch.path() / "bin";
    fs::create_directories(bin);
    EXPECT_FALSE(baslo::homeBesideProgram(bin).has_value());

    fs::create_directories(scratch.path() / "data");
    EXPECT_EQ(baslo::homeBesideProgram(bin), scratch.path().string() + "/data/");

    fs::create_directories(bin / "data");
    EXPECT_EQ(baslo::homeBesideProgram(bin), bin.string() + "/data/");
}

} // namespace
