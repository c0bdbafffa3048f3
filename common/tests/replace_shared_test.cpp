// A replacement of a file others use beside the writer keeps who may use
// it, and one that cannot reach the disk whole keeps the earlier file.

#include "common/replace_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "replace_testing.h"

#include "engine_testing/other_user.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/shared_files.h"
#include "engine_testing/small_disk.h"

namespace {

namespace fs = std::filesystem;
using engine_testing::kOtherUser;
using engine_testing::kTeam;
using engine_testing::SharedWay;
using replace_testing::entriesIn;
using replace_testing::readAll;

// The file's owner, group, bits and access list stay as they were, whoever
// writes it: where a new file cannot be given them all, the file is written
// in place; where it may not be written either, it is not written. The
// check before the write says as much.
TEST(ReplaceFileAccess, AWriteChangesWhatASharedFileHoldsNotWhoMayUseIt)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    engine_testing::forEachSharedFile("data.bin", "old", [](const auto& c, const auto& file) {
        const std::string target = file.target.string();
        const int error = engine_testing::writes(c) ? 0 : EACCES;
        const auto write = [&](const char* bytes) {
            return engine_testing::runAs(
                c.writer, [&] { return common::replaceFile(target, bytes, common::kUsersFileOptions); }, {kTeam});
        };
        const auto check = [&] { return common::canReplaceFile(target, common::kUsersFileOptions) ? 1 : 0; };

        EXPECT_EQ(engine_testing::runAs(c.writer, check, {kTeam}), engine_testing::writes(c));
        EXPECT_EQ(write("new"), error);
        EXPECT_EQ(file.inode() == file.inodeBefore, c.way != SharedWay::kReplaced);
        EXPECT_EQ(write("again"), error);
        EXPECT_EQ(readAll(file.file), engine_testing::writes(c) ? "again" : "old");
        EXPECT_EQ(file.access(), file.accessBefore);
        EXPECT_EQ(entriesIn(file.file.parent_path()), 1u);
    });
}

// A file that gives everyone what it gives its owner loses nobody's rights
// to a new owner: another user's write replaces it by a file of the
// writer's, with the same group and bits, as safe from a kill as any.
TEST(ReplaceFileAccess, AFileEveryoneMayUseAlikeIsReplacedKeepingItsGroup)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    engine_testing::ScratchDir dir;
    const fs::path file = dir.path() / "data.bin";
    std::ofstream(file) << "old";
    ASSERT_EQ(::chown(file.c_str(), engine_testing::kThirdUser, kTeam), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);

    EXPECT_EQ(engine_testing::runAs(kOtherUser, [&] { return common::replaceFile(file.string(), "new"); }, {kTeam}), 0);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(readAll(file), "new");
    EXPECT_EQ(after.st_uid, kOtherUser);
    EXPECT_EQ(after.st_gid, kTeam);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
}

// On a disk with room for the earlier file and not for the new one, or
// with no room left at all, the write fails and the earlier file keeps
// every byte, whether it would have been replaced or written in place (in
// a folder the writer may not write); no temporary file stays. With room,
// both are written.
TEST(ReplaceFileFullDisk, AWriteThatCannotReachTheDiskWholeKeepsTheEarlierFile)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user and to mount a small disk";
    const std::string earlier(8 * 1024, 'o');
    const std::string later(64 * 1024, 'n');
    const std::string why = engine_testing::forEveryDisk([&](const auto& w, const auto& d, const auto& scene) {
        const fs::path file = scene.disk.path() / "data.bin";
        std::ofstream(file, std::ios::binary) << earlier;
        ASSERT_TRUE(scene.fillBeside(file, d));

        const bool room = engine_testing::hasRoom(d);
        EXPECT_EQ(engine_testing::runAs(w.user, [&] { return common::replaceFile(file.string(), later); }),
                  room ? 0 : ENOSPC);
        EXPECT_TRUE(readAll(file) == (room ? later : earlier));
        EXPECT_EQ(scene.files(), 1u);
    });
    if (!why.empty())
        GTEST_SKIP() << why;
}

// Two writers of one file that must be written in place do not mix their
// bytes: while another holds the file, a writer waits, and writes once it
// is let go.
TEST(ReplaceFileInPlace, AWriterWaitsWhileAnotherWritesTheFileInPlace)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    engine_testing::ScratchDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const fs::path file = dir.path() / "data.bin";
    std::ofstream(file) << "earlier";
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    const int held = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &whole), 0);

    std::fflush(nullptr);
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(held); // the lock is the test's, held while its descriptor is open
        ::_exit(engine_testing::inChildAs(kOtherUser, [&] { return common::replaceFile(file.string(), "later"); }));
    }
    ::usleep(300'000);
    EXPECT_EQ(readAll(file), "earlier") << "the writer waits";
    ::close(held);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readAll(file), "later");
}

} // namespace
