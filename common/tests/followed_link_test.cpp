// A replacement that follows a link at its target, in a folder others may
// write, and one that keeps a file its user made read-only.

#include "common/replace_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "replace_testing.h"

#include "engine_testing/other_user.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/shared_folder_targets.h"

namespace {

namespace fs = std::filesystem;
using engine_testing::kOtherUser;
using replace_testing::readAll;

// Another user who may write in the folder puts a link to another of the
// writer's files under its target's name: the writer follows it only where
// it made the link itself or the folder's owner did, and otherwise writes
// nothing, anywhere.
TEST(ReplaceFileLinks, ALinkIsFollowedOnlyWhereTheWriterOrTheFoldersOwnerMadeIt)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    for (const auto& c : engine_testing::kLinksAtTargets) {
        SCOPED_TRACE(c.what);
        const engine_testing::LinkScene scene(c, "data.bin", "notes.bin", "the writer's notes");
        ASSERT_TRUE(scene.made);

        EXPECT_EQ(common::replaceFile(scene.link.string(), "new", {.followLinks = true}), c.followed ? 0 : EACCES);
        EXPECT_EQ(readAll(scene.file), c.followed ? "new" : "the writer's notes");
        EXPECT_TRUE(fs::is_symlink(scene.link));
        EXPECT_EQ(std::distance(fs::directory_iterator(scene.shared), fs::directory_iterator()), 1)
            << "no temporary file is left beside the link";
    }
}

// Each link of a chain is judged in its folder; a chain that leads to
// nothing is replaced, as it always was, and creates nothing where it leads.
TEST(ReplaceFileLinks, EachLinkOfAChainIsJudgedAndOneLeadingNowhereIsReplaced)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    constexpr uid_t kWriter = 0;
    enum Lands { kNowhere, kInTheFile, kAtTheTarget };
    const struct {
        const char* what;
        uid_t firstMaker;
        const char* first; // the target's link
        uid_t secondMaker;
        const char* second; // "next.bin" beside it, when any
        int error;
        Lands lands;
    } cases[] = {
        {"own link to own link", kWriter, "next.bin", kWriter, "../own/notes.bin", 0, kInTheFile},
        {"own link to another's", kWriter, "next.bin", kOtherUser, "../own/notes.bin", EACCES, kNowhere},
        {"another's link to own", kOtherUser, "next.bin", kWriter, "../own/notes.bin", EACCES, kNowhere},
        {"own link leading nowhere", kWriter, "../own/missing.bin", kWriter, nullptr, 0, kAtTheTarget},
        {"another's link leading nowhere", kOtherUser, "../own/missing.bin", kWriter, nullptr, EACCES, kNowhere},
        {"own links in a loop", kWriter, "next.bin", kWriter, "data.bin", 0, kAtTheTarget},
        {"own link to a folder", kWriter, "../own", kWriter, nullptr, EISDIR, kNowhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const engine_testing::SharedFolder scene(kWriter, 02775, "notes.bin", "the writer's notes");
        ASSERT_TRUE(scene.made);
        const fs::path target = scene.shared / "data.bin";
        ASSERT_TRUE(scene.putLink(c.firstMaker, c.first, "data.bin"));
        ASSERT_TRUE(!c.second || scene.putLink(c.secondMaker, c.second, "next.bin"));

        EXPECT_EQ(common::replaceFile(target.string(), "new", {.followLinks = true}), c.error);
        EXPECT_EQ(readAll(scene.file), c.lands == kInTheFile ? "new" : "the writer's notes");
        EXPECT_EQ(fs::is_symlink(target), c.lands != kAtTheTarget);
        if (c.lands == kAtTheTarget) {
            EXPECT_EQ(readAll(target), "new");
        }
        EXPECT_FALSE(fs::exists(scene.file.parent_path() / "missing.bin"));
    }
}

// A file whose bits give its owner no write stays for a writer those bits
// hold, whoever owns it, and is written over by root; a file its owner may
// write is replaced by whoever the folder lets, as before. The bits stay.
TEST(ReplaceFileLinks, AFileItsUserMadeReadOnlyStaysForAUser)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    const struct {
        const char* what;
        uid_t owner;
        mode_t mode;
        uid_t writer;
        int error;
    } cases[] = {
        {"a user's own read-only file", kOtherUser, 0444, kOtherUser, EACCES},
        {"root's own read-only file", 0, 0444, 0, 0},
        {"another's read-only file in a group folder", 0, 0444, kOtherUser, EACCES},
        {"a user's own file", kOtherUser, 0644, kOtherUser, 0},
        {"another's file in a group folder, which the folder lets go", 0, 0644, kOtherUser, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine_testing::ScratchDir dir;
        const fs::path target = dir.path() / "data.bin";
        std::ofstream(target) << "old";
        ASSERT_EQ(::chmod(dir.path().c_str(), 02775), 0);
        ASSERT_EQ(::chown(dir.path().c_str(), 0, kOtherUser), 0);
        ASSERT_EQ(::chown(target.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);

        const int error = engine_testing::runAs(
            c.writer, [&] { return common::replaceFile(target.string(), "new", {.keepReadOnlyTarget = true}); });
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(readAll(target), c.error ? "old" : "new");
        EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(c.mode));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

} // namespace
