#include "common/replace_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine_testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t entriesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOneKeepingItsMode)
{
    engine_testing::ScratchDir dir;
    const fs::path target = dir.path() / "data.bin";

    ASSERT_EQ(common::replaceFile(target.string(), std::string_view("first\0x", 7)), 0);
    EXPECT_EQ(readAll(target), std::string("first\0x", 7));

    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(common::replaceFile(target.string(), "second"), 0);
    EXPECT_EQ(readAll(target), "second");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesIn(dir.path()), 1u) << "no temporary file stays behind";
}

TEST(ReplaceFile, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    engine_testing::ScratchDir dir;
    const fs::path target = dir.path() / "data.bin";
    ASSERT_EQ(common::replaceFile(target.string(), "old bytes"), 0);

    const int error = common::replaceFile(target.string(), [](int fd) {
        common::writeAll(fd, "half", 4);
        errno = ENOSPC;
        return false;
    });
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(readAll(target), "old bytes");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(ReplaceFile, RefusesWhatCannotBeReplaced)
{
    engine_testing::ScratchDir dir;
    fs::create_directory(dir.path() / "folder");
    EXPECT_EQ(common::replaceFile((dir.path() / "folder").string(), "x"), EISDIR);
    EXPECT_EQ(common::replaceFile((dir.path() / "missing" / "f").string(), "x"), ENOENT);
    EXPECT_EQ(common::replaceFile("", "x"), EINVAL);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

} // namespace
