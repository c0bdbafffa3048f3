#pragma once
// tidy as the oracle of a written HTML page:
//
//     EXPECT_TRUE(engine_testing::tidyAccepts(page)) << style;
//
// tidy must read the page through and find no error; warnings it may give.
// A tidy that does not run through fails the check, saying how, so that a
// page never passes for want of its oracle.

#include "engine_testing/tool_run.h"

#include <gtest/gtest.h>

#include <string>

namespace engine_testing {

inline ::testing::AssertionResult tidyAccepts(const std::string& page)
{
    const ToolRun run = runTool({"tidy", "-q", "-e", "-raw", page});
    // tidy ends with 1 for warnings alone, with 2 for errors.
    if (const ::testing::AssertionResult ran = judged(run, {0, 1, 2}); !ran)
        return ::testing::AssertionFailure() << "tidy did not run on " << page << ": " << ran.message();
    if (run.err.find("Error:") != std::string::npos)
        return ::testing::AssertionFailure() << "tidy finds errors in " << page << ":\n" << run.err;
    return ::testing::AssertionSuccess();
}

} // namespace engine_testing
