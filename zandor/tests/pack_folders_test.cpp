// A pack is made, written, closed and opened again wherever its maker may
// make files: in a folder they may write and search but not list, in a
// shared drop folder of another user, with the locks a network share gives,
// whatever other programs lock the folder, and under a drive path whose
// folder is new.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <engine_testing/scoped_env.h>
#include <zandor/zandor.h>

#include "as_user.h"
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
    return AsUser({kMaker, kMaker, {}}, body);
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

// Another user than the maker, who leaves files in a shared folder.
constexpr uid_t kAnother = 65533;

enum class Content { kEmpty, kGarbage, kKilledCommit };

struct Leftover {
    const char* suffix;
    Content content;
    const char* what;
};

// What a killed commit, create or open leaves beside a pack, and what
// anyone who may write a shared folder may put there under those names:
// the journal, the lock file and the new main file of a create, and a
// temporary file of a record file made again.
const Leftover kLeftovers[] = {
    {"$jn", Content::kEmpty, "an empty journal"},
    {"$jn", Content::kGarbage, "a journal of garbage"},
    {"$jn", Content::kKilledCommit, "the journal of a killed commit"},
    {"$lk", Content::kEmpty, "an empty lock file"},
    {"$nw", Content::kGarbage, "a new main file of garbage"},
    {"$11.tmp1-0", Content::kGarbage, "a temporary file of garbage"},
};

struct LeftSetting {
    bool create; // of a new pack where only the leftover stands, else an open of the pack
    Leftover left;
    bool ofAnother; // the leftover is kAnother's, else the maker's own
    mode_t folderMode;
    bool byRoot = false; // the call is root's, not the maker's
};

bool Sticky(mode_t mode)
{
    return (mode & S_ISVTX) != 0;
}

// In a folder where only a file's owner may delete it, another user's
// journal is none of the pack's: that user may only read the pack, and the
// open would write its bytes into the pack. The open is refused, naming
// it, root's too; every other leftover holds nothing of the pack, and the
// open goes on. A create deletes every name but the lock file, and stops,
// naming the file, at one it may not delete. Root may delete any.
bool Refused(const LeftSetting& s)
{
    const std::string suffix = s.left.suffix;
    const bool othersInSharedFolder = s.ofAnother && Sticky(s.folderMode);
    if (s.create)
        return othersInSharedFolder && !s.byRoot && (suffix == "$jn" || suffix == "$nw");
    return othersInSharedFolder && suffix == "$jn";
}

// Whether the leftover is still there after the call went on. An open
// leaves a create's new main file alone; a temporary file is found only in
// a listing of the folder.
bool Stays(const LeftSetting& s)
{
    const std::string suffix = s.left.suffix;
    const bool undeletable = s.ofAnother && Sticky(s.folderMode) && !s.byRoot;
    if (suffix == "$nw")
        return !s.create;
    const bool listed = !RunAsRoot() || (s.folderMode & S_IROTH) != 0;
    if (suffix != "$jn" && suffix != "$lk")
        return undeletable || !listed;
    return undeletable;
}

// The leftover put beside the pack in `packs`, and the call made, as the
// setting says: what went otherwise than expected, "" when nothing did.
std::string LeaveAndCall(const LeftSetting& s, const fs::path& packs)
{
    const std::string path = PackPath(packs);
    const std::string file = PackFile(packs, s.left.suffix);
    if (!s.create) {
        const std::string made = AsMaker([&]() -> std::string {
            ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
            const bool written = pack && WriteOneValue(pack, "kept");
            ZandorPackClose(pack);
            if (!written)
                return "no pack";
            return s.left.content != Content::kKilledCommit || KilledWriting(path) ? "" : "the writer was not killed";
        });
        if (!made.empty())
            return made;
    }
    if (s.left.content != Content::kKilledCommit) {
        const std::string bytes = s.left.content == Content::kEmpty ? "" : std::string(100, 'Z');
        engine_testing::writeBytes(file, Bytes(bytes.begin(), bytes.end()));
    }
    if (RunAsRoot() && ::chown(file.c_str(), s.ofAnother ? kAnother : kMaker, s.ofAnother ? kAnother : kMaker) != 0)
        return "the leftover cannot be given its owner";
    const std::map<std::string, Bytes> before = FolderFiles(packs);
    const auto call = [&]() -> std::string {
        Reports reports;
        ZandorPack* pack = s.create ? ZandorPackCreate(path.c_str(), 1) : ZandorPackOpen(path.c_str(), nullptr);
        ZandorPackClose(pack);
        if (Refused(s)) {
            const auto why = s.create ? messages::kNotDeleted.view() : messages::kJournalOfAnother.view();
            if (pack)
                return "not refused";
            if (reports.HasLine({file, why}))
                return "";
            return "refused without naming it: " + (reports.lines.empty() ? std::string() : reports.lines.front());
        }
        if (!pack)
            return "refused: " + (reports.lines.empty() ? std::string() : reports.lines.front());
        const std::vector<std::string> values =
            s.create ? std::vector<std::string>{} : std::vector<std::string>{"kept"};
        const std::vector<std::string> read = ValuesAt(path);
        return read == values ? "" : "read back as " + ValuesText(read);
    };
    const std::string said = s.byRoot ? call() : AsMaker(call);
    if (!said.empty())
        return said;
    if (fs::exists(fs::symlink_status(file)) != (Refused(s) || Stays(s)))
        return fs::exists(fs::symlink_status(file)) ? "the leftover stays" : "the leftover is gone";
    if (Refused(s) && FolderFiles(packs) != before)
        return "the refused call changed the folder";
    return "";
}

TEST(PackFolders, LeftoversInASharedFolderAreTakenOnlyWhereNothingOfThePackIsAtStake)
{
    std::vector<LeftSetting> settings;
    for (const bool create : {false, true}) {
        for (const Leftover& left : kLeftovers) {
            if (create && left.content == Content::kKilledCommit)
                continue;
            for (const mode_t mode : {01777, 01733, 0777}) {
                settings.push_back({create, left, false, mode});
                // Files of another owner: chown needs root.
                if (RunAsRoot())
                    settings.push_back({create, left, true, mode});
            }
        }
    }
    // Root opens the maker's pack: the sticky bit does not hold root back,
    // so the maker's journal is rolled back and deleted as in any other
    // folder; another user's is refused, as that user could not have
    // written the pack.
    if (RunAsRoot()) {
        for (const bool ofAnother : {false, true})
            settings.push_back({false, kLeftovers[2], ofAnother, 01777, true});
    }
    for (const LeftSetting& s : settings) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(s.folderMode));
        SCOPED_TRACE(std::string(s.create ? "a create" : "an open") + (s.byRoot ? " by root" : "") + " beside " +
                     s.left.what + " of " + (s.ofAnother ? "another user" : "the maker") + " in a folder of mode " +
                     mode);
        ScratchDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
        const fs::path packs = dir.path() / "packs";
        ASSERT_EQ(::mkdir(packs.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(packs.c_str(), s.folderMode), 0);
        EXPECT_EQ(LeaveAndCall(s, packs), "");
        ASSERT_EQ(::chmod(packs.c_str(), 0755), 0);
    }
    if (!RunAsRoot())
        std::printf("leftovers of another user not tried: giving a file to another owner needs root\n");
}

// An open pack makes its journal at its first commit: a file that someone
// else put under the journal's name since the open is never written,
// however open to writing it is. The write is refused, naming it.
TEST(PackFolders, AJournalMadeByAnotherWhileThePackIsOpenIsNeverWritten)
{
    ScratchDir dir;
    const fs::path packs = dir.path() / "packs";
    ASSERT_EQ(::mkdir(packs.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(packs.c_str(), 01777), 0);
    const std::string path = PackPath(packs);
    ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
    ASSERT_NE(pack, nullptr);
    ASSERT_TRUE(WriteOneValue(pack, "kept"));
    ZandorPackClose(pack);
    pack = ZandorPackOpen(path.c_str(), nullptr);
    ASSERT_NE(pack, nullptr);
    const std::string journal = PackFile(packs, "$jn");
    ASSERT_FALSE(fs::exists(fs::symlink_status(journal)));
    const Bytes planted{'n', 'o', 't', ' ', 'o', 'u', 'r', 's'};
    engine_testing::writeBytes(journal, planted);
    ASSERT_EQ(::chmod(journal.c_str(), 0666), 0);
    // Another user's where the test may give it one (chown needs root),
    // else the test's own.
    ASSERT_TRUE(!RunAsRoot() || ::chown(journal.c_str(), kAnother, kAnother) == 0);
    {
        Reports reports;
        EXPECT_EQ(ZandorSetFieldValue(pack, 1, 1, "lost", nullptr), 0);
        // Root's pack, which another user may only read: that user's file
        // is no journal of it, as an open would find.
        const auto why = RunAsRoot() ? messages::kJournalOfAnother.view() : messages::kCannotOpen.view();
        EXPECT_TRUE(reports.HasLine({journal, why})) << (reports.lines.empty() ? "" : reports.lines.front());
    }
    ZandorPackClose(pack);
    EXPECT_EQ(readBytes(journal), planted);
    fs::remove(journal);
    EXPECT_EQ(ValuesAt(path), std::vector<std::string>{"kept"});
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
