#pragma once
// This test program run again for one of its tests, with settings added to
// the environment it starts with. What every test program does as it
// starts (testing/fonts/, testing/desktop/) is tested so: the test runs
// again under a user's settings and passes there too.
//
//     EXPECT_TRUE(engine_testing::passedAlone(
//         engine_testing::runThisTest("PackageFonts.SomeTest", {"FONTCONFIG_PATH=" + folder})));

#include "engine_testing/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine_testing {

// The command that runs it; `settings` are NAME=value, as env takes them.
inline std::vector<std::string> thisTestCommand(const std::string& test, const std::vector<std::string>& settings)
{
    std::vector<std::string> command = {"env"};
    command.insert(command.end(), settings.begin(), settings.end());
    command.push_back(std::filesystem::read_symlink("/proc/self/exe").string());
    command.push_back("--gtest_filter=" + test);
    return command;
}

inline ToolRun runThisTest(const std::string& test, const std::vector<std::string>& settings)
{
    return runTool(thisTestCommand(test, settings));
}

// Success when the run ran its one test and it passed: a filter that
// matches nothing ends with 0 too.
inline ::testing::AssertionResult passedAlone(const ToolRun& run)
{
    if (run.status == 0 && run.out.find("[  PASSED  ] 1 test.") != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "exit status " << run.status << ", output:\n"
                                         << run.out << "standard error:\n"
                                         << run.err;
}

} // namespace engine_testing
