// The runner of outside tools: every argument reaches the tool as it was
// given, whatever the temporary folder's name holds; input and both outputs
// pass in full; and a tool that is missing, cannot start or dies is a
// failure that says why, never an empty success.

#include "engine_testing/scoped_env.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine_testing::runTool;
using engine_testing::ToolRun;

TEST(ToolRun, ArgumentsReachTheToolAsGiven)
{
    const std::vector<std::string> awkward = {"it's", "a b", "тест", "$HOME", "`id`", "a;b", "*", "\"", "", "-n"};
    std::vector<std::string> argv = {"printf", "[%s]\\n"};
    std::string expected;
    for (const std::string& arg : awkward) {
        argv.push_back(arg);
        expected += "[" + arg + "]\n";
    }
    const ToolRun printed = runTool(argv);
    EXPECT_TRUE(engine_testing::succeeded(printed));
    EXPECT_EQ(printed.out, expected);

    const engine_testing::ScratchDir scratch;
    const std::filesystem::path folder = scratch.path() / "it's a тест dir";
    std::filesystem::create_directory(folder);
    const std::string file = (folder / "o'clock $x.txt").string();
    std::ofstream(file) << "read";
    const ToolRun read = runTool({"cat", file});
    EXPECT_TRUE(engine_testing::succeeded(read));
    EXPECT_EQ(read.out, "read");
}

// A megabyte each way, more than a pipe holds: the runner must write the
// input while it drains the output, or both sides wait for ever.
TEST(ToolRun, InputGoesInAndBothOutputsComeBackWhole)
{
    std::string input;
    for (int i = 0; input.size() < (1u << 20); ++i)
        input += std::to_string(i) + "\n";
    const ToolRun echoed = runTool({"cat"}, input);
    EXPECT_TRUE(engine_testing::succeeded(echoed));
    EXPECT_EQ(echoed.out.size(), input.size());
    EXPECT_TRUE(echoed.out == input);
    EXPECT_EQ(runTool({"cat"}).out, "") << "without input the tool reads an empty one";

    const ToolRun refused = runTool({"cat", "no such file"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("no such file"), std::string::npos) << refused.err;
}

// The tool's end of the pipe closes while input is still to come; the write
// that fails must not raise a signal that ends the test program.
TEST(ToolRun, AToolThatStopsReadingEndsItsRunNotTheTests)
{
    const ToolRun head = runTool({"head", "-c", "3"}, std::string(4u << 20, 'x'));
    EXPECT_TRUE(engine_testing::succeeded(head));
    EXPECT_EQ(head.out, "xxx");
}

TEST(ToolRun, AToolThatCannotRunIsAFailureThatSaysWhy)
{
    const engine_testing::ScratchDir scratch;
    const std::string notProgram = scratch.file("not a program");
    std::ofstream(notProgram) << "text";
    const struct {
        std::vector<std::string> argv;
        std::string says;
    } cases[] = {
        {{"no-such-tool-anywhere"}, "no-such-tool-anywhere is not on PATH"},
        {{notProgram}, notProgram + " could not be started"},
        {{"python3", "-c", "import os, signal; os.kill(os.getpid(), signal.SIGKILL)"}, "was ended by signal 9"},
        {{}, "no program named"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(c.argv);
        EXPECT_EQ(run.status, -1) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        const testing::AssertionResult verdict = engine_testing::succeeded(run);
        EXPECT_FALSE(verdict);
        EXPECT_NE(std::string(verdict.message()).find(c.says), std::string::npos) << verdict.message();
    }
}

// A script that imports its neighbour, as the fixture scripts do: the
// interpreter writes nothing beside them, where the tests' scripts lie in
// the checkout, whatever the environment says of compiled modules.
TEST(ToolRun, PythonLeavesNothingBesideTheScriptsItRuns)
{
    const engine_testing::ScopedEnv writes("PYTHONDONTWRITEBYTECODE", std::nullopt);
    const engine_testing::ScopedEnv elsewhere("PYTHONPYCACHEPREFIX", std::nullopt);
    const engine_testing::ScratchDir scratch;
    std::ofstream(scratch.file("neighbour.py")) << "WORD = 'read'\n";
    const std::string script = scratch.file("fixture.py");
    std::ofstream(script) << "from neighbour import WORD\nprint(WORD)\n";

    const ToolRun run = engine_testing::runPython({script});
    EXPECT_TRUE(engine_testing::succeeded(run));
    EXPECT_EQ(run.out, "read\n");
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "__pycache__"));
}

} // namespace
