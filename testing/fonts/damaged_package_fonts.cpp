// A program that can ask fontconfig for a face (it links fontconfig, through
// Qt or the font services) checks the package list's faces as it starts
// (faces_check_tool.cpp) and fails, naming the package and the file, where
// one is missing, cut short or another face: fontconfig gives another
// style of the family in its place, and a test that compares one drawing
// with another of the same face passes on it. Every test that fails then,
// on whatever figure, says so too. A program that links no fontconfig asks
// for no face, and goes on without the check.

#include "engine_testing/tool_run.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

bool linksFontconfig()
{
    void* const fontconfig = ::dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (fontconfig)
        ::dlclose(fontconfig);
    return fontconfig != nullptr;
}

// The faults the check found, one line each.
std::vector<std::string>& faults()
{
    static std::vector<std::string> found;
    return found;
}

class PackageFacesCheck : public ::testing::Environment {
    void SetUp() override
    {
        faults().clear(); // set up again for each repeat of the tests
        if (!linksFontconfig())
            return;
        const engine_testing::ToolRun run = engine_testing::runTool({ENGINE_TEST_FACES_CHECK});
        if (const ::testing::AssertionResult ran = engine_testing::judged(run, {0, 1}); !ran) {
            ADD_FAILURE() << "the package list's faces could not be checked (" << ENGINE_TEST_FACES_CHECK
                          << "): " << ran.message();
            return;
        }
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);)
            faults().push_back(line);
        if (run.status == 1 && faults().empty())
            faults().push_back(std::string(ENGINE_TEST_FACES_CHECK) + " found a fault and named none: " + run.err);
        for (const std::string& fault : faults())
            ADD_FAILURE() << "the package list's faces, as the program starts: " << fault;
    }
};

class DamagedPackageFonts : public ::testing::EmptyTestEventListener {
    // The test is still the current one, and this runs before the result
    // printer's end: the failure is reported among the test's own.
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        if (!test.result()->Failed())
            return;
        for (const std::string& fault : faults())
            ADD_FAILURE() << fault << ": the faces the test asked for by name were others";
    }
};

bool listen()
{
    ::testing::AddGlobalTestEnvironment(new PackageFacesCheck);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DamagedPackageFonts);
    return true;
}

[[maybe_unused]] const bool kListening = listen();

} // namespace
