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

// A python3 that says nothing and ends with status 3, as an interpreter
// that cannot start does, or with 0, as a stand-in does, is the one on
// PATH: the reading road and the checking road each say how the script
// ended, and neither leaves an empty reading for the test to index.
TEST(FixtureScript, ARunWithoutAWordFailsSayingHowItEnded)
{
    const struct {
        const char* body;
        const char* ended;
    } cases[] = {
        {"exit 3", "exit status 3"},
        {"exit 0", "exit status 0 without a word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const engine_testing::ScopedFakeTool python("python3", c.body);
        const ScratchDir dir;

        const ReadBack read = ReadWithScript(PackPath(dir.path()));
        EXPECT_FALSE(read.ok);
        EXPECT_THAT(read.failure, HasSubstr(c.ended));
        EXPECT_THAT(Thrown([&] { VerdictsOfScript({PackPath(dir.path())}); }), HasSubstr(c.ended));
    }
}

// The writing road says how a run that wrote nothing ended.
TEST(FixtureScript, AWriterThatWritesNothingSaysHowItEnded)
{
    const ScratchDir dir;
    const struct {
        const char* body;
        std::string said;
    } cases[] = {
        {"exit 3", "exit status 3"},
        {"exit 0", "nothing written at " + (dir.path() / "empty").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const engine_testing::ScopedFakeTool python("python3", c.body);
        EXPECT_THAT(Thrown([&] { WriteFixtures(dir, {"empty"}); }), HasSubstr(c.said));
    }
}

} // namespace
