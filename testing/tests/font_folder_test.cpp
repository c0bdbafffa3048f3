// The private font folder: fontconfig itself (fc-list, on the configuration
// the helper wrote) finds the font put there and no other, whatever the
// folder's name holds and whatever fonts the user has; a name XML cannot
// carry is refused, not miswritten. Every test program, and every tool it
// starts, sees the package list's fonts alone.

#include "engine_testing/font_folder.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ::testing::IsEmpty;

const std::string kLiberation = "/usr/share/fonts/truetype/liberation2/";
const std::string kSerif = kLiberation + "LiberationSerif-Regular.ttf";

// A user's fonts beside the package list, as a desktop has them: a second
// copy of Liberation Serif in ~/.fonts, and a folder that the user's own
// configuration adds, whose Liberation Sans it names Times New Roman as
// fontconfig scans it.
class UserFonts {
public:
    explicit UserFonts(const std::filesystem::path& folder) : home_(folder / "home")
    {
        const std::filesystem::path more = folder / "more";
        std::filesystem::create_directories(home_ / ".fonts");
        std::filesystem::create_directories(home_ / ".config" / "fontconfig");
        std::filesystem::create_directories(more);
        std::filesystem::copy_file(kSerif, home_ / ".fonts" / "serif.ttf");
        std::filesystem::copy_file(kLiberation + "LiberationSans-Regular.ttf", more / "sans.ttf");
        const std::string moreText = engine_testing::fontconfigText(more.string());
        std::ofstream(home_ / ".config" / "fontconfig" / "fonts.conf")
            << "<?xml version=\"1.0\"?><fontconfig><dir>" << moreText << "</dir><match target=\"scan\">"
            << "<test name=\"file\" compare=\"contains\"><string>" << moreText << "</string></test>"
            << "<edit name=\"family\" mode=\"assign\" binding=\"same\"><string>Times New Roman</string></edit>"
            << "</match></fontconfig>\n";
    }

    // The command as that user runs it: its HOME, and no XDG folders that
    // would name others. Assignments may lead the command, as for env.
    std::vector<std::string> run(std::vector<std::string> command) const
    {
        command.insert(command.begin(),
                       {"env", "-u", "XDG_CONFIG_HOME", "-u", "XDG_DATA_HOME", "HOME=" + home_.string()});
        return command;
    }

private:
    std::filesystem::path home_;
};

// With the system's rules or without, beside a user's fonts.
TEST(FontFolder, FontconfigFindsTheFolderWhateverItsNameHolds)
{
    const engine_testing::ScratchDir scratch;
    const std::vector<unsigned char> bytes = engine_testing::readBytes(kSerif);
    ASSERT_FALSE(bytes.empty()) << kSerif << " is missing (fonts-liberation2)";
    const UserFonts user(scratch.path() / "user");

    const char* const names[] = {
        "a & b",   "<b>x</b>", "]]>",   "quotes \" and '", "carriage\rreturn", "line\nend",     "tab\tbetween",
        " blank ", "~home",    "$HOME", "# hash",          "тест ёж",          "&amp; already",
    };
    for (const char* name : names)
        for (const bool systemRules : {false, true}) {
            SCOPED_TRACE(std::string(name) + (systemRules ? ", the system's rules" : ""));
            const engine_testing::FontFolder folder(scratch.path() / name);
            const std::string path = folder.add("serif.ttf", std::string(bytes.begin(), bytes.end()));
            const engine_testing::ToolRun listed = engine_testing::runTool(
                user.run({"FONTCONFIG_FILE=" + folder.configuration(systemRules), "fc-list", "--format=%{file}\n"}));
            EXPECT_TRUE(engine_testing::succeeded(listed));
            EXPECT_EQ(listed.out, path + "\n");
            EXPECT_EQ(listed.err, "");
        }
}

// The faces and figures the tests hold are the package list's; what a
// desktop has beside them would be given for the faces they name.
TEST(PackageFonts, AreAllATestProgramAndItsToolsSeeWhateverTheUserHas)
{
    const engine_testing::ScratchDir scratch;
    const UserFonts user(scratch.path());
    const engine_testing::ToolRun listed = engine_testing::runTool(user.run({"fc-list", "--format=%{file}\n"}));
    EXPECT_TRUE(engine_testing::succeeded(listed));
    std::vector<std::string> users;
    bool packageSerif = false;
    std::istringstream files(listed.out);
    for (std::string file; std::getline(files, file);) {
        packageSerif = packageSerif || file == kSerif;
        if (file.starts_with(scratch.path().string()))
            users.push_back(file);
    }
    EXPECT_TRUE(packageSerif) << listed.out;
    EXPECT_THAT(users, IsEmpty());
    const engine_testing::ToolRun matched =
        engine_testing::runTool(user.run({"fc-match", "--format=%{file}", "Times New Roman:lang=ru"}));
    EXPECT_EQ(matched.out, kSerif);
    EXPECT_EQ(listed.err + matched.err, "");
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
