// The independent fixture script as the tests run it: a run that ends badly
// fails the check that needed it, saying how the script ended.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <engine_testing/scoped_fake_tool.h>

#include "zandor_testing.h"

namespace {

using namespace zandor_testing;
using ::testing::HasSubstr;

// What `call` throws, or "nothing thrown".
std::string Thrown(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "nothing thrown";
}

// A python3 that ends with status 3 and says nothing, as an interpreter
// that cannot start does, is the one on PATH: the reading road, the checking
// road and the writing road each say how the script ended, and none leaves
// an empty reading for the test to index.
TEST(FixtureScript, ARunThatEndsBadlyWithoutAWordSaysHowItEnded)
{
    const engine_testing::ScopedFakeTool python("python3", "exit 3");
    const ScratchDir dir;
    const std::string ended = "exit status 3";

    const ReadBack read = ReadWithScript(PackPath(dir.path()));
    EXPECT_FALSE(read.ok);
    EXPECT_THAT(read.failure, HasSubstr(ended));
    EXPECT_THAT(Thrown([&] { VerdictsOfScript({PackPath(dir.path())}); }), HasSubstr(ended));
    EXPECT_THAT(Thrown([&] { WriteFixtures(dir, {"empty"}); }), HasSubstr(ended));
}

} // namespace
