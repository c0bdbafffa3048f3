#include "common/replace_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/replace_file_seam.h"
#include "common/utf8.h"
#include "replace_testing.h"

#include "engine_testing/link_in_the_way.h"
#include "engine_testing/long_names.h"
#include "engine_testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using replace_testing::entriesIn;
using replace_testing::readAll;

// What `call` returned in a child process that first became the user `uid`
// (root only), or -1 when it could not.
int inChildAs(uid_t uid, const std::function<int()>& call)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::setgid(uid) == 0 && ::setuid(uid) == 0 ? call() & 0x7F : 0xFF);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 0xFF)
        return -1;
    return WEXITSTATUS(status);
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

// The part of a temporary file's name `left` by process `pid` that comes
// from its target's name: what stands before `.tmp<pid>-<k>`, or nothing
// when the name does not end so.
std::optional<std::string> targetPartOf(const std::string& left, pid_t pid)
{
    const std::string tail = ".tmp" + std::to_string(pid) + "-";
    const auto at = left.rfind(tail);
    const auto counter = at == std::string::npos ? left.size() : at + tail.size();
    if (counter == left.size() || left.find_first_not_of("0123456789", counter) != std::string::npos)
        return std::nullopt;
    return left.substr(0, at);
}

// A target whose name leaves no room for `.tmp<pid>-<k>` beside it within
// the 255 bytes a name may have is written through a temporary file that
// takes as much of its name as fits, cut after a whole letter where the name
// reads as UTF-8; a name that fits is taken whole, as it always was, and a
// target of a name no file may have is refused before anything is made.
TEST(ReplaceFile, ATargetOfALongNameIsWrittenThroughATemporaryNameThatFits)
{
    struct Case {
        std::string name;
        bool refused = false;
    };
    std::vector<Case> cases = {
        {std::string(240, 'a')},                       // fits whole
        {engine_testing::nameOfBytes(238, "ж")},       // fits whole
        {std::string(250, '\xC6')},                    // Windows-1251 letters, a byte each
        {std::string(256, 'a'), true},                 // no file may have it
        {engine_testing::nameOfBytes(256, "ж"), true}, // no file may have it
    };
    for (const std::string& name : engine_testing::longNames())
        cases.push_back({name});
    engine_testing::ScratchDir dir;
    std::size_t written = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name.size() << " bytes: " << c.name.substr(0, 8));
        const fs::path target = dir.path() / c.name;
        common::FileReplacement replacement(target.string());
        if (c.refused) {
            EXPECT_EQ(replacement.error(), ENAMETOOLONG);
            continue;
        }
        ASSERT_EQ(replacement.error(), 0);
        const std::string temporary = fs::path(replacement.temporaryPath()).filename().string();
        const std::optional<std::string> part = targetPartOf(temporary, ::getpid());
        ASSERT_TRUE(part) << temporary;
        EXPECT_LE(temporary.size(), 255u);
        const std::size_t tail = temporary.size() - part->size();
        if (c.name.size() + tail <= 255) {
            EXPECT_EQ(*part, c.name);
        } else {
            EXPECT_GE(temporary.size(), 254u) << "as much of the name as fits";
            EXPECT_EQ(c.name.substr(0, part->size()), *part);
            EXPECT_EQ(common::isUtf8(part->data(), part->size()), common::isUtf8(c.name.data(), c.name.size()));
        }
        ASSERT_TRUE(common::writeAll(replacement.fd(), c.name.data(), c.name.size()));
        EXPECT_EQ(replacement.commit(), 0);
        EXPECT_EQ(readAll(target), c.name);
        ++written;
    }
    EXPECT_EQ(entriesIn(dir.path()), written) << "the targets, and no temporary file";
}

// A writer killed before its commit leaves its temporary file beside the
// target, under the name it was made with, which nothing clears.
TEST(ReplaceFile, AWriterKilledMidWriteLeavesItsTemporaryFileBesideTheTarget)
{
    for (const std::string& name : {std::string("data.bin"), engine_testing::nameOfBytes(255, "Ж")}) {
        SCOPED_TRACE(name.size());
        engine_testing::ScratchDir dir;
        const fs::path target = dir.path() / name;
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            common::FileReplacement replacement(target.string());
            common::writeAll(replacement.fd(), "half", 4);
            ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_EQ(entriesIn(dir.path()), 1u);
        const std::string left = fs::directory_iterator(dir.path())->path().filename().string();
        const std::optional<std::string> part = targetPartOf(left, child);
        ASSERT_TRUE(part) << left;
        EXPECT_LE(left.size(), 255u);
        EXPECT_EQ(name.substr(0, part->size()), *part);
        EXPECT_EQ(*part == name, name.size() < 200);
        EXPECT_EQ(readAll(dir.path() / left), "half");
    }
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

// A folder with a file of another user's notes in it, the file a link put
// in the way would lead to, and the name of a target beside it.
struct VictimBeside {
    engine_testing::ScratchDir dir;
    fs::path victim = dir.path() / "notes.txt";
    fs::path target = dir.path() / "data.bin";

    VictimBeside() { EXPECT_EQ(common::replaceFile(victim.string(), "the victim's notes"), 0); }
};

// Another user who may write in the folder swaps the temporary file for a
// link to a file of their choosing, or a hard link to it, just after it is
// created or once it is written: the rename never moves that over the
// target, and the file it names is never written.
TEST(ReplaceFileSwapped, NothingButTheCreatedFileIsRenamedOverTheTarget)
{
    using engine_testing::LinkInTheWay;
    const struct {
        LinkInTheWay::Moment moment;
        LinkInTheWay::Kind kind;
    } cases[] = {
        {LinkInTheWay::kCreated, LinkInTheWay::kSymbolicLink},
        {LinkInTheWay::kCreated, LinkInTheWay::kHardLink},
        {LinkInTheWay::kRenaming, LinkInTheWay::kSymbolicLink},
        {LinkInTheWay::kRenaming, LinkInTheWay::kHardLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "moment " << c.moment << ", kind " << c.kind);
        const VictimBeside scene;
        const fs::path& victim = scene.victim;
        const fs::path& target = scene.target;
        ASSERT_EQ(common::replaceFile(target.string(), "old"), 0);

        LinkInTheWay link(c.moment, victim, c.kind);
        EXPECT_EQ(common::replaceFile(target.string(), "new"), ESTALE);

        EXPECT_EQ(link.swaps(), 1);
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(readAll(target), "old");
        EXPECT_EQ(readAll(victim), "the victim's notes");
        EXPECT_TRUE(fs::exists(fs::symlink_status(link.swapped()))) << "what another put there is theirs";
    }
}

// No call renames a file by its descriptor: what is put under the
// temporary name between the last look and the rename is renamed over the
// target, and the replacement fails. A link, symbolic or hard, is taken away
// again, so that the target is never left as a link into another's files;
// that takes a name and nothing of the victim's file, which keeps its own.
// A file of theirs of no other name stays: it may as well be a later
// writer's own.
TEST(ReplaceFileSwapped, WhatIsRenamedOverTheTargetInsteadOfTheCreatedFileFailsIt)
{
    using engine_testing::LinkInTheWay;
    const struct {
        LinkInTheWay::Kind kind;
        bool stays;
    } cases[] = {
        {LinkInTheWay::kSymbolicLink, false},
        {LinkInTheWay::kHardLink, false},
        {LinkInTheWay::kCopy, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        const VictimBeside scene;
        const fs::path& victim = scene.victim;
        const fs::path& target = scene.target;
        ASSERT_EQ(common::replaceFile(target.string(), "old"), 0);

        LinkInTheWay link(LinkInTheWay::kLooked, victim, c.kind);
        EXPECT_EQ(common::replaceFile(target.string(), "new"), ESTALE);
        EXPECT_EQ(link.swaps(), 1);
        EXPECT_EQ(fs::exists(fs::symlink_status(target)), c.stays);
        if (c.stays) {
            EXPECT_EQ(readAll(target), "the victim's notes");
        }
        EXPECT_EQ(readAll(victim), "the victim's notes");
        EXPECT_EQ(fs::hard_link_count(victim), 1u);
        EXPECT_EQ(entriesIn(scene.dir.path()), c.stays ? 2u : 1u) << "nothing of the replacement is left";
    }
}

// A file layer of a writer's own opens the temporary file again: what it
// gets is the created file or nothing, and whether it may write there is
// decided by the permission bits the target passed on, as when it opened
// the name itself.
TEST(ReplaceFileSwapped, AReopenedTemporaryFileIsTheCreatedOneOrNone)
{
    using engine_testing::LinkInTheWay;
    const VictimBeside scene;
    const fs::path& victim = scene.victim;
    const fs::path& target = scene.target;

    const struct {
        LinkInTheWay::Kind kind;
        int error;
    } swaps[] = {{LinkInTheWay::kSymbolicLink, ELOOP}, {LinkInTheWay::kHardLink, ESTALE}};
    for (const auto& swap : swaps) {
        LinkInTheWay link(LinkInTheWay::kCreated, victim, swap.kind);
        common::FileReplacement replacement(target.string());
        ASSERT_EQ(link.swaps(), 1);
        errno = 0;
        EXPECT_EQ(replacement.reopen(), -1);
        EXPECT_EQ(errno, swap.error);
    }
    EXPECT_EQ(readAll(victim), "the victim's notes");
    EXPECT_FALSE(fs::exists(target));

    common::FileReplacement replacement(target.string());
    const int fd = replacement.reopen();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(common::writeAll(fd, "through the layer", 17));
    EXPECT_EQ(::close(fd), 0);
    EXPECT_EQ(replacement.commit(), 0);
    EXPECT_EQ(readAll(target), "through the layer");

    // A target that gives its owner no write: its temporary file, which has
    // its bits, opens for root alone, as it did by name.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(scene.dir.path().c_str(), 0777), 0);
    const auto reopens = [&] {
        common::FileReplacement again(target.string());
        const int opened = again.reopen();
        const int error = errno;
        if (opened >= 0)
            ::close(opened);
        return opened >= 0 ? 0 : error;
    };
    EXPECT_EQ(reopens(), ::geteuid() == 0 ? 0 : EACCES);
    if (::geteuid() == 0) {
        EXPECT_EQ(inChildAs(65534, reopens), EACCES);
    }
}

// The other user swaps the name in a process of its own: in a folder open
// to all it can, and the replacement refuses; in one with the sticky bit it
// cannot touch the writer's file, and the replacement goes through. A hard
// link to a file of their own, put there after the last look, is renamed
// over the target and taken away again.
TEST(ReplaceFileSwapped, AnotherUsersLinkIsRefusedWhereTheFolderLetsThemPutIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as another user";
    class OtherUsersLink : public common::ReplacementSeam {
    public:
        OtherUsersLink(bool looked, fs::path victim) : looked_(looked), victim_(std::move(victim))
        {
            common::setReplacementSeam(this);
        }
        ~OtherUsersLink() override { common::setReplacementSeam(nullptr); }
        void Created(const std::string& temporaryPath) override
        {
            if (!looked_)
                swap(temporaryPath, ::symlink);
        }
        void Renaming(const std::string&) override {}
        void Looked(const std::string& temporaryPath) override
        {
            if (looked_)
                swap(temporaryPath, ::link);
        }
        bool swapped = false;

    private:
        void swap(const std::string& temporaryPath, int (*makeLink)(const char*, const char*))
        {
            swapped = inChildAs(65534, [&] {
                          return ::unlink(temporaryPath.c_str()) == 0 &&
                                 makeLink(victim_.c_str(), temporaryPath.c_str()) == 0;
                      }) == 1;
        }

        bool looked_;
        fs::path victim_;
    };
    const struct {
        mode_t folderMode;
        bool looked; // else just created
        bool swapped;
        const char* result; // nullptr: no target
    } cases[] = {{0777, false, true, "old"}, {01777, false, false, "new"}, {0777, true, true, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.folderMode << (c.looked ? " looked" : " created"));
        engine_testing::ScratchDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        const fs::path own = dir.path() / "own";
        const fs::path shared = dir.path() / "shared";
        fs::create_directory(own);
        fs::create_directory(shared);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        // A hard link is made only to a file its maker owns.
        const fs::path victim = c.looked ? shared / "theirs.txt" : own / "notes.txt";
        const std::string notes = c.looked ? "their notes" : "root's notes";
        ASSERT_EQ(common::replaceFile(victim.string(), notes), 0);
        if (c.looked) {
            ASSERT_EQ(::chown(victim.c_str(), 65534, 65534), 0);
        }
        const fs::path target = shared / "data.bin";
        ASSERT_EQ(common::replaceFile(target.string(), "old"), 0);

        OtherUsersLink link(c.looked, victim);
        EXPECT_EQ(common::replaceFile(target.string(), "new"), c.swapped ? ESTALE : 0);

        EXPECT_EQ(link.swapped, c.swapped);
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(fs::exists(fs::symlink_status(target)), c.result != nullptr);
        if (c.result) {
            EXPECT_EQ(readAll(target), c.result);
        }
        EXPECT_EQ(readAll(victim), notes);
    }
}

} // namespace
