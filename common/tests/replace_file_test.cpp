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

TEST(ReplaceFile, AStreamedReplacementTakesWritesByHandleAndByNameAndLandsOnlyOnCommit)
{
    engine_testing::ScratchDir dir;
    const fs::path target = dir.path() / "data.bin";
    ASSERT_EQ(common::replaceFile(target.string(), "old"), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);

    common::FileReplacement replacement(target.string());
    ASSERT_EQ(replacement.error(), 0);
    struct stat st {};
    ASSERT_EQ(::fstat(replacement.fd(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the old mode holds before the first byte";
    ASSERT_TRUE(common::writeAll(replacement.fd(), "first ", 6));
    // A writer with its own file layer appends through the name.
    std::ofstream(replacement.temporaryPath(), std::ios::binary | std::ios::app) << "second";
    EXPECT_EQ(readAll(target), "old") << "nothing lands before the commit";

    EXPECT_EQ(replacement.commit(), 0);
    EXPECT_EQ(readAll(target), "first second");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    EXPECT_EQ(replacement.commit(), EBADF) << "a replacement commits once";
}

TEST(ReplaceFile, AReplacementNeverCommittedLeavesTheOldFileAlone)
{
    engine_testing::ScratchDir dir;
    const fs::path target = dir.path() / "data.bin";
    ASSERT_EQ(common::replaceFile(target.string(), "old"), 0);
    {
        common::FileReplacement replacement(target.string());
        ASSERT_TRUE(common::writeAll(replacement.fd(), "new", 3));
        EXPECT_EQ(entriesIn(dir.path()), 2u);
    }
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(ReplaceFile, AWriterThatSetsTheModeItselfKeepsIt)
{
    engine_testing::ScratchDir dir;
    const fs::path target = dir.path() / "copy.bin";
    ASSERT_EQ(common::replaceFile(target.string(), "old"), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    const int error = common::replaceFile(
        target.string(), [](int fd) { return common::writeAll(fd, "new", 3) && ::fchmod(fd, 0600) == 0; },
        {.newFileMode = 0600, .keepTargetMode = false});
    ASSERT_EQ(error, 0);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(ReplaceFile, TellsBeforehandWhatCannotBeReplaced)
{
    engine_testing::ScratchDir dir;
    const fs::path folder = dir.path() / "folder";
    const fs::path locked = dir.path() / "locked";
    const fs::path readOnly = dir.path() / "read-only.bin";
    fs::create_directory(folder);
    fs::create_directory(locked);
    ASSERT_EQ(common::replaceFile(readOnly.string(), "x"), 0);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    const bool root = ::geteuid() == 0; // root writes anywhere

    const struct {
        fs::path path;
        bool replaceable;
    } cases[] = {
        {dir.path() / "new.bin", true},
        {folder, false},
        {dir.path() / "missing" / "new.bin", false},
        {folder.string() + "/", false},
        {locked / "new.bin", root},
        {readOnly, root},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::canReplaceFile(c.path.string()), c.replaceable) << c.path;
    ::chmod(locked.c_str(), 0755);
}

// A target that is a symbolic link: the link itself is replaced, unless the
// writer asks to write through it to the file it names.
TEST(ReplaceFile, ALinkIsReplacedOrWrittenThroughAsAsked)
{
    engine_testing::ScratchDir dir;
    const fs::path file = dir.path() / "file.bin";
    const fs::path link = dir.path() / "link.bin";
    ASSERT_EQ(common::replaceFile(file.string(), "old"), 0);
    fs::create_symlink(file, link);

    ASSERT_EQ(common::replaceFile(link.string(), "through", {.followLinks = true}), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(file), "through");

    ASSERT_EQ(common::replaceFile(link.string(), "instead"), 0);
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(readAll(link), "instead");
    EXPECT_EQ(readAll(file), "through");
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

} // namespace
