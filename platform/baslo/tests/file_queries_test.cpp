#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine_testing/long_names.h>

#include "baslo/baslo.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using baslo_testing::readText;
using baslo_testing::ScopedCwd;
using baslo_testing::writeText;

class FileQueries : public testing::Test {
protected:
    std::string path(const std::string& relative) const { return (scratch.path() / relative).string(); }

    engine_testing::ScratchDir scratch;
};

void setModificationTime(const std::string& path, time_t seconds, long nanoseconds = 0)
{
    struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(FileQueries, AccessModes)
{
    writeText(path("file.txt"), "x");
    std::string file = path("file.txt"), missing = path("missing.txt");
    for (int mode : {0, 2, 4, 6}) {
        EXPECT_EQ(basloAccess(file.c_str(), mode), 0) << "mode " << mode;
        EXPECT_EQ(basloAccess(missing.c_str(), mode), -1) << "mode " << mode;
    }
    for (int mode : {1, 3, 5, 7, 8, -1})
        EXPECT_EQ(basloAccess(file.c_str(), mode), -1) << "mode " << mode << " is no run-time mode";
    EXPECT_EQ(basloAccess(nullptr, 0), -1);
}

TEST_F(FileQueries, CheckFileTellsFilesFromFolders)
{
    writeText(path("Vocs/Sync_Lst.txt"), "x");
    EXPECT_EQ(basloCheckFile(path("Vocs/Sync_Lst.txt").c_str()), 1);
    EXPECT_EQ(basloCheckFile((scratch.path().string() + "\\VOCS\\sync_lst.TXT").c_str()), 1);
    EXPECT_EQ(basloCheckFile(path("Vocs").c_str()), 0);
    EXPECT_EQ(basloCheckFile(path("Vocs/none.txt").c_str()), 0);
    EXPECT_EQ(basloCheckFile(nullptr), 0);
}

TEST_F(FileQueries, CompareFileTimes)
{
    std::string a = path("a.txt"), b = path("b.txt");
    writeText(a, "a");
    writeText(b, "b");
    setModificationTime(a, 1'000'000);
    setModificationTime(b, 1'000'003);
    EXPECT_EQ(basloCmpFileTime(a.c_str(), b.c_str(), 0), -1);
    EXPECT_EQ(basloCmpFileTime(b.c_str(), a.c_str(), 0), 1);
    EXPECT_EQ(basloCmpFileTime(a.c_str(), a.c_str(), 0), 0);
    EXPECT_EQ(basloCmpFileTime(a.c_str(), b.c_str(), 3), 0) << "within the tolerance";
    EXPECT_EQ(basloCmpFileTime(a.c_str(), b.c_str(), 2), -1);

    setModificationTime(b, 1'000'000, 1);
    EXPECT_EQ(basloCmpFileTime(a.c_str(), b.c_str(), 0), -1) << "a nanosecond counts";

    EXPECT_EQ(basloCmpFileTime(a.c_str(), path("none").c_str(), 0), -2);
    EXPECT_EQ(basloCmpFileTime(path("none").c_str(), a.c_str(), 0), -2);
}

TEST_F(FileQueries, CheckDirectoryCreatesOnlyWhenAsked)
{
    std::string nested = path("out\\pdf\\2024\\");
    EXPECT_EQ(basloCheckDirectory(nested.c_str(), 0), 0);
    EXPECT_FALSE(fs::exists(scratch.path() / "out"));

    EXPECT_NE(basloCheckDirectory(nested.c_str(), 1), 0);
    EXPECT_TRUE(fs::is_directory(scratch.path() / "out" / "pdf" / "2024"));
    EXPECT_NE(basloCheckDirectory(path("OUT/Pdf").c_str(), 0), 0) << "found without regard to case";

    writeText(path("plain"), "x");
    EXPECT_EQ(basloCheckDirectory(path("plain").c_str(), 0), 0);
    EXPECT_EQ(basloCheckDirectory(path("plain").c_str(), 1), 0) << "a file stays a file";
    EXPECT_EQ(basloCheckDirectory("", 1), 0);
}

TEST_F(FileQueries, FindFileCountsMatchesAndGivesTheFirstFullPath)
{
    writeText(path("home/vocs/usr/Streets.DI2"), "x");
    writeText(path("home/vocs/usr/cities.di2"), "x");
    writeText(path("home/vocs/usr/readme"), "x");
    fs::create_directories(scratch.path() / "home" / "data");
    // The callers' folder: the home folder, a separator, then a relative part.
    std::string folder = path("home/data/") + "\\..\\vocs\\usr\\";
    std::string expectedFolder = path("home/vocs/usr/");

    char found[BASLO_FIND_BUFFER];
    EXPECT_EQ(basloFindFile(found, "streets.di2", folder.c_str()), 1);
    EXPECT_EQ(std::string(found), expectedFolder + "Streets.DI2");

    EXPECT_EQ(basloFindFile(found, "*.di2", folder.c_str()), 2);
    EXPECT_EQ(std::string(found), expectedFolder + "Streets.DI2") << "the first in byte order";
    EXPECT_EQ(basloFindFile(found, "*.*", folder.c_str()), 3) << "a name without a dot matches too";
    EXPECT_EQ(basloFindFile(found, "usr\\CITIES.di2", path("home/vocs").c_str()), 1);
    EXPECT_EQ(std::string(found), expectedFolder + "cities.di2");

    EXPECT_EQ(basloFindFile(found, "roads.di2", folder.c_str()), 0);
    EXPECT_STREQ(found, "");
    EXPECT_EQ(basloFindFile(found, "x.di2", path("no/such/folder").c_str()), 0);
    EXPECT_EQ(basloFindFile(nullptr, "x", nullptr), -1);
    EXPECT_EQ(basloFindFile(found, nullptr, nullptr), -1);

    ScopedCwd cwd(scratch.path() / "home" / "vocs" / "usr");
    EXPECT_EQ(basloFindFile(found, "README", nullptr), 1) << "no folder: the current one";
    EXPECT_EQ(std::string(found), expectedFolder + "readme");
}

TEST_F(FileQueries, FindFileMatchesUtf8NamesInEitherCase)
{
    writeText(path("Словари/Улицы.DI2"), "x");
    writeText(path("Словари/Сорт.di2"), "x");
    char found[BASLO_FIND_BUFFER];
    EXPECT_EQ(basloFindFile(found, "улицы.di2", (scratch.path().string() + "\\СЛОВАРИ\\").c_str()), 1);
    EXPECT_EQ(std::string(found), path("Словари/Улицы.DI2"));
    EXPECT_EQ(basloFindFile(found, "?????.*", path("Словари").c_str()), 1) << "'?' stands for one letter";
    EXPECT_EQ(basloFindFile(found, "Т*", path("Словари").c_str()), 0) << "С is not Т";
}

TEST_F(FileQueries, FindFileRefusesAPathLongerThanItsBuffer)
{
    fs::path deep = scratch.path();
    while (deep.string().size() < BASLO_FIND_BUFFER)
        deep /= std::string(200, 'd');
    writeText(deep / "x.txt", "x");
    char found[BASLO_FIND_BUFFER];
    EXPECT_EQ(basloFindFile(found, "x.txt", deep.c_str()), -1);
    EXPECT_STREQ(found, "");
}

TEST_F(FileQueries, CopyFileReplacesTheDestinationWhole)
{
    std::string src = path("src.txt"), dest = path("Dest.txt");
    writeText(src, "new contents");
    writeText(dest, "old");
    ::chmod(src.c_str(), 0640);
    setModificationTime(src, 1'234'567, 890);

    EXPECT_EQ(basloCopyFile(path("dest.TXT").c_str(), src.c_str()), 1) << "the existing name, other case";
    EXPECT_EQ(readText(dest), "new contents");
    EXPECT_EQ(basloCmpFileTime(dest.c_str(), src.c_str(), 0), 0) << "the copy keeps the source's time";
    struct stat info;
    ASSERT_EQ(::stat(dest.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.path()))
        ++entries;
    EXPECT_EQ(entries, 2) << "no temporary file is left behind";
}

TEST_F(FileQueries, CopyFileWritesADestinationOfTheLongestName)
{
    const std::string src = path("src.txt");
    writeText(src, "contents");
    const std::vector<std::string> names = engine_testing::longNames(".txt");
    for (const std::string& name : names) {
        EXPECT_EQ(basloCopyFile(path(name).c_str(), src.c_str()), 1) << name.size();
        EXPECT_EQ(readText(path(name)), "contents") << name.size();
    }
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.path()))
        ++entries;
    EXPECT_EQ(entries, static_cast<int>(names.size() + 1)) << "no temporary file is left behind";
}

TEST_F(FileQueries, FailedCopyLeavesTheDestinationAlone)
{
    std::string dest = path("dest.txt");
    writeText(dest, "keep");
    EXPECT_EQ(basloCopyFile(dest.c_str(), path("missing.txt").c_str()), 0);
    EXPECT_EQ(basloCopyFile(dest.c_str(), scratch.path().c_str()), 0) << "a folder is no file to copy";
    EXPECT_EQ(readText(dest), "keep");
    EXPECT_EQ(basloCopyFile(path("no/folder/x.txt").c_str(), dest.c_str()), 0);
    EXPECT_EQ(basloCopyFile(nullptr, dest.c_str()), 0);

    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

} // namespace
