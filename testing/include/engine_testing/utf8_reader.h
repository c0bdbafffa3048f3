#pragma once
// Text that must be valid UTF-8, judged by an outside decoder: iconv refuses
// a sequence cut short, an overlong form and a surrogate.

#include <gtest/gtest.h>

#include <string>

#include "engine_testing/tool_run.h"

namespace engine_testing {

// `bytes` as iconv reads them as UTF-8; the calling test fails where it
// refuses them.
inline std::string decodedAsUtf8(const std::string& bytes)
{
    const ToolRun run = runTool({"iconv", "-f", "UTF-8", "-t", "UTF-8"}, bytes);
    EXPECT_EQ(run.status, 0) << "not UTF-8: " << run.err;
    return run.out;
}

} // namespace engine_testing
