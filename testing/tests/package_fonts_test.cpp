// A package's font file that a test reads: where it is missing or empty,
// the test fails naming the package and the file, rather than go on with
// no bytes and index them. A face of the package list missing, cut short
// or another face's file, or one fontconfig does not give for its name,
// fails every program that can ask for a face, naming its file and package.

#include "engine_testing/package_fonts.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/this_program.h"
#include "engine_testing/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::HasSubstr;

TEST(PackageFontFiles, AMissingOrEmptyFileFailsNamingItsPackage)
{
    const engine_testing::ScratchDir scratch;
    const std::string folder = (scratch.path() / "fonts").string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/face.ttf") << "bytes";
    std::ofstream(folder + "/empty.ttf");
    const engine_testing::PackageFontFolder package{"fonts-of-the-test", folder.c_str()};
    const std::string gone = (scratch.path() / "gone").string();
    const engine_testing::PackageFontFolder uninstalled{"fonts-of-the-test", gone.c_str()};

    EXPECT_EQ(engine_testing::packageFontBytes(package, "face.ttf"), "bytes");
    EXPECT_EQ(engine_testing::packageFontFile(package, "face.ttf"), folder + "/face.ttf");
    const struct {
        const engine_testing::PackageFontFolder& package;
        const char* file;
    } cases[] = {{package, "missing.ttf"}, {package, "empty.ttf"}, {uninstalled, "face.ttf"}};
    for (const auto& c : cases) {
        const std::string path = std::string(c.package.path) + "/" + c.file;
        SCOPED_TRACE(path);
        try {
            engine_testing::packageFontBytes(c.package, c.file);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), HasSubstr(path + " is missing"));
            EXPECT_THAT(error.what(), HasSubstr("fonts-of-the-test"));
        }
    }
}

// `command` in a mount namespace of its own, where each of `binds` (a file
// or folder of the test's, and the system's path it is put over) stands in
// place of the system's for that command alone.
std::vector<std::string> withBinds(const std::vector<std::pair<std::string, std::string>>& binds,
                                   const std::vector<std::string>& command)
{
    std::vector<std::string> argv = {
        "unshare",
        "--mount",
        "--propagation",
        "private",
        "--",
        "sh",
        "-c",
        R"(while [ "$1" != -- ]; do mount --bind -- "$1" "$2" || exit 125; shift 2; done; shift; exec "$@")",
        "sh"};
    for (const auto& [mine, system] : binds)
        argv.insert(argv.end(), {mine, system});
    argv.push_back("--");
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

// The program runs a test that needs no face: the failure is the check's,
// as the program starts.
TEST(PackageFaces, AProgramThatCanAskForAFaceFailsNamingOneDamaged)
{
    if (engine_testing::runTool({"unshare", "--mount", "true"}).status != 0)
        GTEST_SKIP() << "needs a mount namespace of its own (root)";
    using engine_testing::kLiberationFonts;
    using engine_testing::kUrwOpenTypeFonts;
    using engine_testing::packageFontPath;
    const engine_testing::ScratchDir scratch;
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(scratch.file(name), std::ios::binary) << bytes;
        return scratch.file(name);
    };
    const std::string serif = engine_testing::packageFontBytes(kLiberationFonts, "LiberationSerif-Regular.ttf");
    const std::string nimbus = engine_testing::packageFontBytes(kUrwOpenTypeFonts, "NimbusSans-Regular.otf");
    const std::filesystem::path fewer = scratch.path() / "liberation2";
    std::filesystem::copy(kLiberationFonts.path, fewer);
    std::filesystem::remove(fewer / "LiberationMono-Regular.ttf");
    // The system's folder of rules, with a local.conf of the administrator's
    // that takes a face out.
    const std::filesystem::path rules = scratch.path() / "fonts";
    std::filesystem::copy("/etc/fonts", rules,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    std::ofstream(rules / "local.conf") << "<?xml version=\"1.0\"?><fontconfig><selectfont><rejectfont><glob>"
                                        << packageFontPath(kLiberationFonts, "LiberationMono-Bold.ttf")
                                        << "</glob></rejectfont></selectfont></fontconfig>\n";

    const struct {
        const char* damage;
        std::vector<std::pair<std::string, std::string>> binds;
        std::string named; // none where the faces are whole
        const char* package;
    } cases[] = {
        {"cut short in the middle of a table",
         {{write("half", serif.substr(0, serif.size() / 2)),
           packageFontPath(kLiberationFonts, "LiberationSerif-Regular.ttf")}},
         packageFontPath(kLiberationFonts, "LiberationSerif-Regular.ttf"),
         "fonts-liberation2"},
        {"emptied",
         {{write("empty", ""), packageFontPath(kLiberationFonts, "LiberationSans-Regular.ttf")}},
         packageFontPath(kLiberationFonts, "LiberationSans-Regular.ttf"),
         "fonts-liberation2"},
        {"another face's file",
         {{packageFontPath(kLiberationFonts, "LiberationSans-Italic.ttf"),
           packageFontPath(kLiberationFonts, "LiberationSerif-Italic.ttf")}},
         packageFontPath(kLiberationFonts, "LiberationSerif-Italic.ttf"),
         "fonts-liberation2"},
        {"removed",
         {{fewer.string(), kLiberationFonts.path}},
         packageFontPath(kLiberationFonts, "LiberationMono-Regular.ttf"),
         "fonts-liberation2"},
        {"cut short",
         {{write("nimbus", nimbus.substr(0, nimbus.size() * 3 / 4)),
           packageFontPath(kUrwOpenTypeFonts, "NimbusSans-Regular.otf")}},
         packageFontPath(kUrwOpenTypeFonts, "NimbusSans-Regular.otf"),
         "fonts-urw-base35"},
        {"taken out by the administrator's rules",
         {{rules.string(), "/etc/fonts"}},
         packageFontPath(kLiberationFonts, "LiberationMono-Bold.ttf"),
         "fonts-liberation2"},
        {"whole", {}, "", ""},
    };
    // Fontconfig's cache of a folder that changed goes where no other
    // program reads it.
    std::filesystem::create_directories(ENGINE_TEST_FONT_CACHE);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.damage) + ": " + c.named);
        const engine_testing::ScratchDir cache;
        std::vector<std::pair<std::string, std::string>> binds = c.binds;
        binds.emplace_back(cache.path().string(), ENGINE_TEST_FONT_CACHE);
        const engine_testing::ToolRun run = engine_testing::runTool(withBinds(
            binds, engine_testing::thisTestCommand("PackageFontFiles.AMissingOrEmptyFileFailsNamingItsPackage", {})));
        if (c.named.empty()) {
            EXPECT_TRUE(engine_testing::passedAlone(run));
            continue;
        }
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_THAT(run.out, HasSubstr(c.named + " is"));
        EXPECT_THAT(run.out, HasSubstr(std::string("(Debian: ") + c.package));
    }
}

} // namespace
