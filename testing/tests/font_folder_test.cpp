// The private font folder: fontconfig itself (fc-list, on the configuration
// the helper wrote) finds the font put there and no other, whatever the
// folder's name holds and whatever fonts the user has; a name XML cannot
// carry is refused, not miswritten. Every test program, and every tool it
// starts, sees the package list's fonts alone.

#include "engine_testing/font_folder.h"
#include "engine_testing/package_fonts.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/this_program.h"
#include "engine_testing/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ::testing::IsEmpty;

using engine_testing::kLiberationFonts;
using engine_testing::packageFontBytes;
using engine_testing::packageFontFile;

// A user with a home of the test's own, and a folder of settings of its
// own where XDG_CONFIG_HOME names one.
class ScratchUser {
public:
    ScratchUser(const std::filesystem::path& folder, bool xdgConfigHome = false)
        : home_(folder / "home"), config_(xdgConfigHome ? folder / "xdg" : home_ / ".config"),
          xdgConfigHome_(xdgConfigHome)
    {
        std::filesystem::create_directories(home_);
    }

    const std::filesystem::path& home() const { return home_; }
    // Where the user's settings go: XDG_CONFIG_HOME, else ~/.config.
    const std::filesystem::path& config() const { return config_; }

    // The command as that user runs it: its HOME and XDG_CONFIG_HOME, no
    // other XDG folders. Assignments may lead the command, as for env.
    std::vector<std::string> run(std::vector<std::string> command) const
    {
        std::vector<std::string> env = {
            "env", "-u", "XDG_CONFIG_HOME", "-u", "XDG_DATA_HOME", "HOME=" + home_.string()};
        if (xdgConfigHome_)
            env.push_back("XDG_CONFIG_HOME=" + config_.string());
        command.insert(command.begin(), env.begin(), env.end());
        return command;
    }

private:
    std::filesystem::path home_;
    std::filesystem::path config_;
    bool xdgConfigHome_;
};

// A user's fonts beside the package list, as a desktop has them: a second
// copy of Liberation Serif in ~/.fonts, and a folder that the user's own
// configuration adds, whose Liberation Sans it names Times New Roman as
// fontconfig scans it.
class UserFonts : public ScratchUser {
public:
    explicit UserFonts(const std::filesystem::path& folder) : ScratchUser(folder)
    {
        const std::filesystem::path more = folder / "more";
        std::filesystem::create_directories(home() / ".fonts");
        std::filesystem::create_directories(config() / "fontconfig");
        std::filesystem::create_directories(more);
        std::filesystem::copy_file(packageFontFile(kLiberationFonts, "LiberationSerif-Regular.ttf"),
                                   home() / ".fonts" / "serif.ttf");
        std::filesystem::copy_file(packageFontFile(kLiberationFonts, "LiberationSans-Regular.ttf"), more / "sans.ttf");
        const std::string moreText = engine_testing::fontconfigText(more.string());
        std::ofstream(config() / "fontconfig" / "fonts.conf")
            << "<?xml version=\"1.0\"?><fontconfig><dir>" << moreText << "</dir><match target=\"scan\">"
            << "<test name=\"file\" compare=\"contains\"><string>" << moreText << "</string></test>"
            << "<edit name=\"family\" mode=\"assign\" binding=\"same\"><string>Times New Roman</string></edit>"
            << "</match></fontconfig>\n";
    }
};

// With the system's rules or without, beside a user's fonts.
TEST(FontFolder, FontconfigFindsTheFolderWhateverItsNameHolds)
{
    const engine_testing::ScratchDir scratch;
    const std::string bytes = packageFontBytes(kLiberationFonts, "LiberationSerif-Regular.ttf");
    const UserFonts user(scratch.path() / "user");

    const char* const names[] = {
        "a & b",   "<b>x</b>", "]]>",   "quotes \" and '", "carriage\rreturn", "line\nend",     "tab\tbetween",
        " blank ", "~home",    "$HOME", "# hash",          "тест ёж",          "&amp; already",
    };
    for (const char* name : names)
        for (const bool systemRules : {false, true}) {
            SCOPED_TRACE(std::string(name) + (systemRules ? ", the system's rules" : ""));
            const engine_testing::FontFolder folder(scratch.path() / name);
            const std::string path = folder.add("serif.ttf", bytes);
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
    const std::string serif = packageFontFile(kLiberationFonts, "LiberationSerif-Regular.ttf");
    const engine_testing::ScratchDir scratch;
    const UserFonts user(scratch.path());
    const engine_testing::ToolRun listed = engine_testing::runTool(user.run({"fc-list", "--format=%{file}\n"}));
    EXPECT_TRUE(engine_testing::succeeded(listed));
    std::vector<std::string> users;
    bool packageSerif = false;
    std::istringstream files(listed.out);
    for (std::string file; std::getline(files, file);) {
        packageSerif = packageSerif || file == serif;
        if (file.starts_with(scratch.path().string()))
            users.push_back(file);
    }
    EXPECT_TRUE(packageSerif) << listed.out;
    EXPECT_THAT(users, IsEmpty());
    const engine_testing::ToolRun matched =
        engine_testing::runTool(user.run({"fc-match", "--format=%{file}", "Times New Roman:lang=ru"}));
    EXPECT_EQ(matched.out, serif);
    EXPECT_EQ(listed.err + matched.err, "");
}

// A Windows face, the metric twin fonts-liberation2 gives it, and the face
// of fonts-urw-base35 a user's alias may prefer.
struct Twin {
    const char* face;
    const char* liberation;
    const char* users;
    const char* usersFile;
};
constexpr Twin kTwins[] = {
    {"Times New Roman", "LiberationSerif-Regular.ttf", "Nimbus Roman", "NimbusRoman-Regular.otf"},
    {"Arial", "LiberationSans-Regular.ttf", "Nimbus Sans", "NimbusSans-Regular.otf"},
    {"Courier New", "LiberationMono-Regular.ttf", "Nimbus Mono PS", "NimbusMonoPS-Regular.otf"},
};

// Aliases of a user's that prefer another face for each Windows face.
std::string usersAliases()
{
    std::string aliases;
    for (const Twin& twin : kTwins)
        aliases += std::string("<alias binding=\"same\"><family>") + twin.face + "</family><prefer><family>" +
                   twin.users + "</family></prefer></alias>";
    return aliases;
}

// A file of fontconfig's rules holding `elements`.
std::string rules(const std::string& elements)
{
    return "<?xml version=\"1.0\"?><fontconfig>" + elements + "</fontconfig>\n";
}

// The system's rules come, the user's own aliases do not, by whichever road
// fontconfig reads them: in the configuration every test program and its
// tools run under, and in that of a font folder with the system's rules,
// which holds the faces the aliases prefer too.
TEST(PackageFonts, TheUsersAliasesGiveNoWindowsFaceAnotherTwin)
{
    const engine_testing::ScratchDir scratch;
    const engine_testing::FontFolder folder(scratch.path() / "folder");
    for (const Twin& twin : kTwins) {
        folder.add(twin.liberation, packageFontBytes(kLiberationFonts, twin.liberation));
        folder.add(twin.usersFile, packageFontBytes(engine_testing::kUrwOpenTypeFonts, twin.usersFile));
    }
    const char* programs = std::getenv("FONTCONFIG_FILE");
    ASSERT_NE(programs, nullptr);
    const std::string configurations[] = {programs, folder.configuration(true)};

    const std::string aliases = rules(usersAliases());
    const struct {
        bool xdgConfigHome;
        bool inConfig; // else in the home
        const char* rules;
    } roads[] = {
        {false, true, "fontconfig/fonts.conf"}, {false, true, "fontconfig/conf.d/50-aliases.conf"},
        {true, true, "fontconfig/fonts.conf"},  {true, true, "fontconfig/conf.d/50-aliases.conf"},
        {false, false, ".fonts.conf"},          {false, false, ".fonts.conf.d/50-aliases.conf"},
    };
    int road = 0;
    for (const auto& [xdgConfigHome, inConfig, rules] : roads) {
        const ScratchUser user(scratch.path() / std::to_string(road++), xdgConfigHome);
        const std::filesystem::path file = (inConfig ? user.config() : user.home()) / rules;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << aliases;
        for (const std::string& configuration : configurations)
            for (const Twin& twin : kTwins) {
                SCOPED_TRACE(file.string() + ": " + twin.face + " under " + configuration);
                const engine_testing::ToolRun matched = engine_testing::runTool(
                    user.run({"FONTCONFIG_FILE=" + configuration, "fc-match", "--format=%{file}", twin.face}));
                EXPECT_TRUE(engine_testing::succeeded(matched));
                EXPECT_EQ(std::filesystem::path(matched.out).filename(), twin.liberation);
            }
    }
}

// A test program, and every tool it starts, gives each Windows face its
// twin, from the package list's folders alone, whatever settings the
// program started with.
TEST(PackageFonts, EachWindowsFaceIsGivenItsTwin)
{
    for (const Twin& twin : kTwins) {
        const engine_testing::ToolRun matched = engine_testing::runTool({"fc-match", "--format=%{file}", twin.face});
        EXPECT_TRUE(engine_testing::succeeded(matched));
        EXPECT_EQ(matched.out + matched.err, packageFontFile(kLiberationFonts, twin.liberation)) << twin.face;
    }
    const engine_testing::ToolRun listed = engine_testing::runTool({"fc-list", "--format=%{file}\n"});
    EXPECT_TRUE(engine_testing::succeeded(listed));
    EXPECT_EQ(listed.err, "");
    std::istringstream files(listed.out);
    int count = 0;
    for (std::string file; std::getline(files, file); ++count) {
        const auto inPackageFolder = [&](const engine_testing::PackageFontFolder& folder) {
            return file.starts_with(std::string(folder.path) + "/");
        };
        EXPECT_TRUE(std::any_of(std::begin(engine_testing::kPackageFontFolders),
                                std::end(engine_testing::kPackageFontFolders), inPackageFolder))
            << file;
    }
    EXPECT_GT(count, 0);
}

// The user's settings of fontconfig reach no test program, nor the tools
// it starts, by any road: the environment (a folder where files of rules
// named without a folder are looked for first, a configuration of the
// user's, a root before every path, debugging output), the folders of the
// user's settings, and a home with rules and fonts of its own.
TEST(PackageFonts, NoSettingOfTheUsersReachesATestProgram)
{
    const engine_testing::ScratchDir scratch;
    const auto write = [&](const std::string& file, const std::string& text) {
        const std::filesystem::path path = scratch.path() / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    };
    const std::string aliases = rules(usersAliases());
    write("path/local.conf", aliases);
    write("own.conf", rules("<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>" + usersAliases()));
    write("root/etc/fonts/local.conf", aliases);
    write("xdg/fontconfig/fonts.conf", aliases);
    write("home/.fonts.conf", aliases);
    const UserFonts fonts(scratch.path() / "fonts");

    const std::string settings[] = {
        "FONTCONFIG_PATH=" + scratch.file("path"),
        "FONTCONFIG_FILE=" + scratch.file("own.conf"),
        "FONTCONFIG_SYSROOT=" + scratch.file("root"),
        "FC_DEBUG=1",
        "XDG_CONFIG_HOME=" + scratch.file("xdg"),
        "HOME=" + scratch.file("home"),
        "HOME=" + fonts.home().string(),
    };
    for (const std::string& setting : settings)
        EXPECT_TRUE(engine_testing::passedAlone(
            engine_testing::runThisTest("PackageFonts.EachWindowsFaceIsGivenItsTwin", {setting})))
            << setting;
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
