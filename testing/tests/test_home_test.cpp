// The tools a test program starts write in a home of the program's own,
// made in the temporary folder, whatever home and folders of settings,
// caches and data the user's environment names: those are left as they
// were.

#include "engine_testing/chromium.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/this_program.h"
#include "engine_testing/tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(TestHome, ToolsWriteInAHomeOfTheProgramsOwn)
{
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(fs::is_directory(home)) << home;
    EXPECT_TRUE(fs::equivalent(fs::path(home).parent_path(), fs::temp_directory_path())) << home;
    EXPECT_EQ(
        engine_testing::toolOutput(engine_testing::pythonCommand({"-c", "import os; print(os.path.expanduser('~'))"})),
        std::string(home) + "\n");
    EXPECT_EQ(engine_testing::toolOutput({"node", "-e", "console.log(require('os').homedir())"}),
              std::string(home) + "\n");

    const engine_testing::ScratchDir scratch;
    const engine_testing::Chromium chromium(scratch.path() / "profile");
    ASSERT_TRUE(chromium.found()) << "chromium is not installed";
    EXPECT_TRUE(engine_testing::succeeded(engine_testing::runTool(chromium.command({"--dump-dom", "about:blank"}))));
    EXPECT_TRUE(fs::is_directory(fs::path(home) / ".config" / "chromium")) << "the browser's settings are in the home";
}

TEST(TestHome, TheUsersFoldersAreLeftAsTheyWere)
{
    const engine_testing::ScratchDir scratch;
    const char* const folders[] = {"HOME",          "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                   "XDG_DATA_HOME", "XDG_STATE_HOME",  "XDG_RUNTIME_DIR"};
    std::vector<std::string> settings;
    for (const char* folder : folders) {
        fs::create_directory(scratch.path() / folder);
        settings.push_back(std::string(folder) + "=" + scratch.file(folder));
    }
    EXPECT_TRUE(engine_testing::passedAlone(
        engine_testing::runThisTest("TestHome.ToolsWriteInAHomeOfTheProgramsOwn", settings)));
    for (const char* folder : folders)
        EXPECT_TRUE(fs::is_empty(scratch.path() / folder)) << folder;
}

} // namespace
