// A package's font file that a test reads: where it is missing or empty,
// the test fails naming the package and the file, rather than go on with
// no bytes and index them.

#include "engine_testing/package_fonts.h"
#include "engine_testing/scratch_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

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

} // namespace
