// A pack is made, written, closed and opened again wherever its maker may
// make files: in a folder they may write and search but not list, in a
// shared drop folder of another user, with the locks a network share gives,
// whatever other programs lock the folder, and under a drive path whose
// folder is new.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <engine_testing/scoped_env.h>
#include <zandor/zandor.h>

#include "messages.h"
#include "nfs_locks.h"
#include "value_pack.h"
#include "zandor_testing.h"

namespace {

namespace fs = std::filesystem;
using namespace zandor_testing;
namespace messages = zandor::messages;

// Every permission lets root through: run as root, the test makes its packs
// as this user instead.
constexpr uid_t kMaker = 65534;

bool RunAsRoot()
{
    return ::geteuid() == 0;
}

// Runs `body` in a child process as the packs' maker: what it says, "" when
// all went well.
std::string AsMaker(const std::function<std::string()>& body)
{
    int out[2];
    if (::pipe(out) != 0)
        return "no pipe";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const bool switched =
            !RunAsRoot() || (::setgroups(0, nullptr) == 0 && ::setgid(kMaker) == 0 && ::setuid(kMaker) == 0);
        const std::string said = switched ? body() : "cannot become the maker";
        const bool sent = ::write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(out[1]);
    std::string said;
    char chunk[512];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        said += " (the maker ended with status " + std::to_string(status) + ")";
    return said;
}

// Makes the pack with a value, closes it and reads the value back; then a
// writer is killed in the middle of a commit, and the next open undoes it;
// a second create is refused, as the pack is there.
std::string MakeWriteAndReopen(const std::string& path)
{
    Reports reports;
    auto failed = [&](const std::string& what) {
        return what + (reports.lines.empty() ? std::string() : ": " + reports.lines.front());
    };
    ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
    if (!pack)
        return failed("not created");
    const bool written = WriteOneValue(pack, "kept");
    ZandorPackClose(pack);
    if (!written)
        return failed("not written");
    const std::vector<std::string> kept{"kept"};
    if (ValuesAt(path) != kept)
        return failed("read back as " + ValuesText(ValuesAt(path)));
    if (!KilledWriting(path))
        return "the writer was not killed in its commit";
    if (ValuesAt(path) != kept)
        return failed("after the killed writer, read back as " + ValuesText(ValuesAt(path)));
    reports.Clear();
    if (ZandorPackCreate(path.c_str(), 1) != nullptr || !reports.HasLine({path, messages::kExists.view()}))
        return failed("a second create was not refused as the pack is there");
    return "";
}

struct Folder {
    const char* name;
    mode_t mode;
    bool ofAnother; // owned by another user than the maker (when the test may switch users)
};

// Another program's exclusive lock on a folder, held while it lives.
class ForeignFolderLock {
public:
    explicit ForeignFolderLock(const fs::path& folder) : fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY))
    {
        EXPECT_TRUE(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0);
    }
    ~ForeignFolderLock() { ::close(fd); }
    ForeignFolderLock(const ForeignFolderLock&) = delete;
    ForeignFolderLock& operator=(const ForeignFolderLock&) = delete;

private:
    int fd;
};

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PackFolders, APackIsMadeAndUsedWhereverItsMakerMayMakeFiles)
{
    const Folder folders[] = {
        {"an ordinary folder", 0755, false},
        {"a folder the maker may not list", 0311, false},
        {"a drop folder of another user", 01733, true},
    };
    std::vector<std::string> packFiles;
    for (const auto& [name, bytes] : EmptyPackFiles())
        packFiles.push_back(name);
    for (const bool nfs : kLockSettings) {
        for (const Folder& folder : folders) {
            SCOPED_TRACE(std::string(folder.name) + ", " + LockSettingName(nfs));
            ScratchDir dir;
            ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
            const fs::path packs = dir.path() / "packs";
            ASSERT_EQ(::mkdir(packs.c_str(), 0700), 0);
            if (RunAsRoot() && !folder.ofAnother) {
                ASSERT_EQ(::chown(packs.c_str(), kMaker, kMaker), 0);
            }
            // No other program's lock on the folder holds the maker up.
            const ForeignFolderLock foreign(packs);
            ASSERT_EQ(::chmod(packs.c_str(), folder.mode), 0);

            const NfsLocks locks(nfs);
            EXPECT_EQ(AsMaker([&] { return MakeWriteAndReopen(PackPath(packs)); }), "");
            ASSERT_EQ(::chmod(packs.c_str(), 0755), 0);
            EXPECT_EQ(Sorted(FolderNames(packs)), packFiles) << "a pack's files and nothing else";
        }
    }
}

TEST(PackFolders, ADrivePathGetsItsNewFolders)
{
    ScratchDir dir;
    const engine_testing::ScopedEnv drives("BASLO_DRIVE_ROOT", dir.path().string());
    const std::pair<const char*, const char*> paths[] = {{"C:\\newfolder\\x.zandor", "c/newfolder/x.zandor"},
                                                         {"d:/new/deeper/y.zandor", "d/new/deeper/y.zandor"}};
    for (const auto& [path, native] : paths) {
        SCOPED_TRACE(path);
        Reports reports;
        ZandorPack* pack = ZandorPackCreate(path, 1);
        ASSERT_NE(pack, nullptr) << (reports.lines.empty() ? "" : reports.lines.front());
        EXPECT_TRUE(WriteOneValue(pack, "kept"));
        ZandorPackClose(pack);
        EXPECT_EQ(ValuesAt(path), std::vector<std::string>{"kept"});
        EXPECT_TRUE(fs::is_regular_file(dir.path() / native));
        EXPECT_EQ(FolderNames(fs::path(dir.path() / native).parent_path()).size(), 14u);
    }
}

} // namespace
