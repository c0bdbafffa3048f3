// tidy as the oracle of written pages: it must read a page through and find
// no error in it; a tidy that does not run through accepts nothing.

#include "engine_testing/scoped_fake_tool.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/tidy_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testing::HasSubstr;

TEST(TidyCheck, APageIsAcceptedOnlyWhenTidyReadsItThroughAndFindsNoError)
{
    const engine_testing::ScratchDir scratch;
    const std::string sound = "<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>x</p></body></html>\n";
    const std::string unknownTag =
        "<!DOCTYPE html>\n<html><head><title>t</title></head><body><blurb>x</blurb></body></html>\n";
    const struct {
        const std::string& page;
        std::optional<std::string> standIn; // what tidy does instead, when it does not run
        const char* says;                   // nullptr: accepted
    } cases[] = {
        {sound, std::nullopt, nullptr},
        {unknownTag, std::nullopt, "Error: <blurb> is not recognized"},
        {sound, "exit 127", "tidy did not run"}, // a wrapper whose program is gone
        {sound, "kill -9 $$", "ended by signal 9"},
        {sound, "exit 3", "exit status 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standIn.value_or("tidy"));
        const std::string path = scratch.file("page.htm");
        engine_testing::writeBytes(path, {c.page.begin(), c.page.end()});
        std::optional<engine_testing::ScopedFakeTool> tidy;
        if (c.standIn)
            tidy.emplace("tidy", *c.standIn);
        const testing::AssertionResult accepted = engine_testing::tidyAccepts(path);
        EXPECT_EQ(static_cast<bool>(accepted), c.says == nullptr) << accepted.message();
        if (c.says) {
            EXPECT_THAT(accepted.message(), HasSubstr(c.says));
        }
    }
}

} // namespace
