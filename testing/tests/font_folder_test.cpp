// The private font folder: fontconfig itself (fc-list, on the configuration
// the helper wrote) finds the font put there and no other, whatever the
// folder's name holds; a name XML cannot carry is refused, not miswritten.

#include "engine_testing/font_folder.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string kSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

TEST(FontFolder, FontconfigFindsTheFolderWhateverItsNameHolds)
{
    const engine_testing::ScratchDir scratch;
    const std::vector<unsigned char> bytes = engine_testing::readBytes(kSerif);
    ASSERT_FALSE(bytes.empty()) << kSerif << " is missing (fonts-liberation2)";

    const char* const names[] = {
        "a & b",   "<b>x</b>", "]]>",   "quotes \" and '", "carriage\rreturn", "line\nend",     "tab\tbetween",
        " blank ", "~home",    "$HOME", "# hash",          "тест ёж",          "&amp; already",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const engine_testing::FontFolder folder(scratch.path() / name);
        const std::string path = folder.add("serif.ttf", std::string(bytes.begin(), bytes.end()));
        const engine_testing::ToolRun listed = engine_testing::runTool(
            {"env", "FONTCONFIG_FILE=" + folder.configuration(), "fc-list", "--format=%{file}\n"});
        EXPECT_TRUE(engine_testing::succeeded(listed));
        EXPECT_EQ(listed.out, path + "\n");
        EXPECT_EQ(listed.err, "");
    }
}

TEST(FontFolder, NameXmlCannotHoldIsRefused)
{
    const engine_testing::ScratchDir scratch;
    for (const char* name : {"bytes \xE0\xE1", "control \x01", "overlong \xC0\xAF", "surrogate \xED\xA0\x80"}) {
        SCOPED_TRACE(name);
        const engine_testing::FontFolder folder(scratch.path() / name);
        EXPECT_THROW(folder.configuration(), std::invalid_argument);
    }
}

} // namespace
