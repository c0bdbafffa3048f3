// Whose journal an open rolls back. In a folder whose sticky bit lets only
// a file's owner delete it, anyone who may write the folder may put a file
// under the name of a pack's journal, and an open that rolled it back
// would write that user's bytes into the pack. There a journal is none of
// the pack's where its maker could not have written the pack's main file
// by that file's permission bits, whoever opens; nor, where the opener
// could not take it away, where it is neither the opener's nor the pack
// owner's. Elsewhere every journal is rolled back. An empty journal that
// no running session keeps holds nothing to undo: whoever made it, an
// opener who may take it away does, unread, and opens the pack.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <zandor/zandor.h>

#include "messages.h"
#include "shared_packs.h"
#include "value_pack.h"
#include "write_rights.h"
#include "zandor_testing.h"

namespace {

namespace fs = std::filesystem;
using namespace zandor_testing;
namespace messages = zandor::messages;

// A user's class of permission bits decides, as the kernel's does: an owner
// or a member is not let through by the bits of a class after its own. A
// user the database does not know could be in the file's group or not.
TEST(WriteRights, AUsersOwnClassOfBitsSaysWhetherItCouldHaveWrittenAFile)
{
    const DatabaseUsers users;
    if (!users.Found() || Known(kNameless))
        GTEST_SKIP() << "the user database holds no user of a group of its own and one outside it, or knows "
                     << kNameless;
    const uid_t member = users.member->uid;
    const gid_t group = users.member->gid;
    const uid_t outsider = users.outsider->uid;
    struct Case {
        const char* who;
        uid_t user;
        gid_t fileGroup;
        mode_t mode;
        bool could;
    };
    std::vector<Case> cases = {
        {"root, whatever the bits", 0, group, 0444, true},
        {"the owner, by its own bits", kOwner, group, 0644, true},
        {"the owner, not by the group's or the others'", kOwner, group, 0466, false},
        {"a member of the file's group (its primary group)", member, group, 0664, true},
        {"a member, not by the owner's or the others' bits", member, group, 0646, false},
        {"a user outside the group, by the others' bits", outsider, group, 0646, true},
        {"a user outside the group, not by the group's", outsider, group, 0664, false},
        {"an unknown user, where the group and the others may write", kNameless, group, 0666, true},
        {"an unknown user, where only the others may", kNameless, group, 0646, false},
        {"an unknown user, where only the group may", kNameless, group, 0664, false},
    };
    // A group the database lists a user in, beside its primary group.
    const auto listed = DatabaseUser([](const Credentials& user) {
        return user.uid != 0 && user.uid != kOwner &&
               std::any_of(user.groups.begin(), user.groups.end(), [&](gid_t g) { return g != 0 && g != user.gid; });
    });
    if (listed) {
        const gid_t supplementary = *std::find_if(listed->groups.begin(), listed->groups.end(),
                                                  [&](gid_t g) { return g != 0 && g != listed->gid; });
        cases.push_back({"a member by a group that lists it", listed->uid, supplementary, 0664, true});
        cases.push_back(
            {"a member by a group that lists it, without the group's write", listed->uid, supplementary, 0646, false});
    } else {
        std::printf("no group of the user database lists a user beside its primary group: not tried\n");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        struct stat file {};
        file.st_uid = kOwner;
        file.st_gid = c.fileGroup;
        file.st_mode = S_IFREG | c.mode;
        EXPECT_EQ(zandor::CouldHaveWritten(c.user, file), c.could);
    }
}

enum class Verdict {
    kRolledBack,
    // An empty journal holds nothing to undo: it is gone, and the open goes on.
    kTakenAway,
    kRefused,
    // Rolled back where it held records, but the journal stays, as the
    // opener may not delete it: the open fails, and the next opener who may
    // takes it.
    kNotDeleted,
    kNoAccess,
    // The session that keeps the journal runs: its pack is open.
    kInUse
};

const char* VerdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::kRolledBack: return "rolled back";
    case Verdict::kTakenAway: return "opened, the empty journal taken away";
    case Verdict::kRefused: return "refused as another's";
    case Verdict::kNotDeleted: return "the journal not deleted";
    case Verdict::kNoAccess: return "refused as the opener may not write the pack";
    case Verdict::kInUse: return "refused as open";
    }
    return "";
}

// How the maker's session on the pack ended, and the journal it left.
enum class Session {
    kKilledInACommit,            // halfway through a commit: the records to undo it
    kKilledIdle,                 // after a commit it made whole: an empty journal
    kKilledBeforeItsFirstChange, // as its first commit made the journal: empty
    kRunning,                    // still open, idle after a commit: its empty journal
};

const char* SessionName(Session session)
{
    switch (session) {
    case Session::kKilledInACommit: return "killed in a commit";
    case Session::kKilledIdle: return "killed idle";
    case Session::kKilledBeforeItsFirstChange: return "killed before its first change";
    case Session::kRunning: return "still running";
    }
    return "";
}

// Who made the journal: with a session of its own, or by putting a copy of
// the journal such a session of the owner's left under the name.
struct Maker {
    Person person;
    bool planted;
    mode_t mainMode; // once the journal is left; the pack's other files are 0664
    // Opened by the owner, root, the folder's owner and a group member: a
    // journal with records, and an empty one.
    std::array<Verdict, 4> inStickyFolder;
    std::array<Verdict, 4> emptyInStickyFolder;
};

using Files = std::map<std::string, Bytes>;

// Of the ten steps of a commit of a value: some of its writes have reached
// the pack's files.
constexpr uint64_t kHalfway = 5;

// Whether the session of this process on the pack at `path` is killed as
// `session` says.
bool Killed(Session session, const std::string& path)
{
    switch (session) {
    case Session::kKilledInACommit: return KilledWriting(path, kHalfway);
    case Session::kKilledIdle:
        return DiesKilled([&] {
            ZandorPack* pack = ZandorPackOpen(path.c_str(), nullptr);
            if (pack && ZandorSetFieldValue(pack, 1, 1, "written", nullptr) == 1)
                ::raise(SIGKILL);
        });
    case Session::kKilledBeforeItsFirstChange: return KilledWriting(path, 1, StepKiller::Way::kBefore);
    case Session::kRunning: break;
    }
    return false;
}

// A session of `who` on the pack at `path` that has made a commit and
// stays open, idle, until the object goes.
class RunningSession {
public:
    RunningSession(const Credentials& who, const std::string& path)
    {
        pid = StartChild(toSession, fromSession, [&](int out, int in) {
            ZandorPack* pack = Become(who) ? ZandorPackOpen(path.c_str(), nullptr) : nullptr;
            if (pack && ZandorSetFieldValue(pack, 1, 1, "written", nullptr) == 1) {
                SendByte(out, 'R');
                for (char byte; ::read(in, &byte, 1) > 0;) {
                }
            }
            ::_exit(0);
        });
    }
    ~RunningSession()
    {
        if (pid < 0)
            return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        for (int fd : {toSession[0], toSession[1], fromSession[0], fromSession[1]})
            ::close(fd);
    }
    RunningSession(const RunningSession&) = delete;
    RunningSession& operator=(const RunningSession&) = delete;

    bool Idle() const { return pid > 0 && ReceiveByte(fromSession[0]) == 'R'; }

private:
    int toSession[2] = {-1, -1};
    int fromSession[2] = {-1, -1};
    pid_t pid = -1;
};

// A folder's files with their owners and modes, to be put in a folder as
// they were.
class KeptFolder {
public:
    explicit KeptFolder(const fs::path& folder)
    {
        for (const auto& entry : fs::directory_iterator(folder)) {
            File& file = files[entry.path().filename().string()];
            file.bytes = readBytes(entry.path().string());
            kept = kept && ::lstat(entry.path().c_str(), &file.info) == 0 && S_ISREG(file.info.st_mode);
        }
    }

    // Puts them in `folder`, in place of what it holds: what went wrong, ""
    // when nothing did.
    std::string PutInto(const fs::path& folder) const
    {
        if (!kept)
            return "the folder was not kept";
        for (const auto& entry : fs::directory_iterator(folder))
            fs::remove(entry.path());
        for (const auto& [name, file] : files) {
            const std::string path = (folder / name).string();
            engine_testing::writeBytes(path, file.bytes);
            if (::chown(path.c_str(), file.info.st_uid, file.info.st_gid) != 0 ||
                ::chmod(path.c_str(), file.info.st_mode & 07777) != 0)
                return "cannot put back " + name;
        }
        return "";
    }

private:
    struct File {
        Bytes bytes;
        struct stat info;
    };
    std::map<std::string, File> files;
    bool kept = true;
};

// The owner's pack in `packs`, and the journal the maker's session leaves
// beside it, the main file then of the maker's mode: what went wrong, ""
// when nothing did. `sound` gets the files as an open that takes the
// journal leaves them.
std::string LeaveJournal(const Maker& maker, Session session, const fs::path& packs, gid_t group, Files& sound,
                         std::unique_ptr<RunningSession>& running)
{
    const std::string path = PackPath(packs);
    const Files before = FolderFiles(packs);
    const Credentials& ended = maker.planted ? Owner(group) : maker.person.credentials;
    if (session == Session::kRunning) {
        running = std::make_unique<RunningSession>(ended, path);
        if (!running->Idle())
            return "the session did not run";
    } else {
        const std::string killed =
            AsUser(ended, [&] { return Killed(session, path) ? "" : "the session was not killed"; });
        if (!killed.empty())
            return killed;
    }
    const std::string journal = PackFile(packs, "$jn");
    const Bytes copy = readBytes(journal);
    if (!fs::is_regular_file(fs::symlink_status(journal)) || copy.empty() != (session != Session::kKilledInACommit))
        return "the session left no journal of its kind";
    sound = session == Session::kKilledInACommit ? before : FolderFiles(packs);
    sound.erase("pack.$jn");
    if (::chmod(path.c_str(), maker.mainMode) != 0)
        return "the main file keeps its mode";
    if (!maker.planted)
        return "";
    fs::remove(journal);
    engine_testing::writeBytes(journal, copy);
    if (::chown(journal.c_str(), maker.person.credentials.uid, maker.person.credentials.gid) != 0 ||
        ::chmod(journal.c_str(), 0644) != 0)
        return "the copy was not planted";
    return "";
}

// What the opener's open did: a verdict's name where the folder holds what
// that verdict leaves, else what it does hold.
std::string Outcome(const Person& opener, const fs::path& packs, const Files& sound)
{
    const std::string path = PackPath(packs);
    const std::string journal = PackFile(packs, "$jn");
    const Files left = FolderFiles(packs);
    if (!left.contains("pack.$jn"))
        return "no journal beside the pack";
    const std::string said = OpenedAs(opener.credentials, path);
    const Files now = FolderFiles(packs);
    auto names = [&](const std::string& file, std::string_view why) {
        return said.find(file) != std::string::npos && said.find(why) != std::string::npos;
    };
    Files undoneBeside = sound;
    undoneBeside["pack.$jn"] = left.at("pack.$jn");
    if (said.starts_with("opened")) {
        if (now != sound)
            return "opened, the pack not as the journal's maker left it";
        return VerdictName(left.at("pack.$jn").empty() ? Verdict::kTakenAway : Verdict::kRolledBack);
    }
    if (names(journal, messages::kNotDeleted.view()) && now == undoneBeside)
        return VerdictName(Verdict::kNotDeleted);
    if (now != left)
        return "refused, changing the folder: " + said;
    if (names(journal, messages::kJournalOfAnother.view()))
        return VerdictName(Verdict::kRefused);
    if (names(PackFile(packs, "zandor"), messages::kNoAccess.view()))
        return VerdictName(Verdict::kNoAccess);
    std::vector<char> inUse(messages::kInUse.view().size() + path.size());
    std::snprintf(inUse.data(), inUse.size(), messages::kInUse.c_str(), path.c_str());
    if (said.ends_with(inUse.data()))
        return VerdictName(Verdict::kInUse);
    return "refused: " + said;
}

// What each opener's open did beside the journal that the maker's session
// left by the owner's pack of one value, the folder put back as it was
// before each.
std::vector<std::string> Tried(const Maker& maker, Session session, mode_t folderMode, gid_t group,
                               const KeptFolder& ownersPack, const std::vector<Person>& openers)
{
    ScratchDir dir;
    const fs::path packs = dir.path() / "packs";
    std::string failed = MakeSharedFolder(packs, folderMode, group);
    Files sound;
    std::unique_ptr<RunningSession> running;
    if (failed.empty())
        failed = ownersPack.PutInto(packs);
    if (failed.empty())
        failed = LeaveJournal(maker, session, packs, group, sound, running);
    if (!failed.empty())
        return std::vector<std::string>(openers.size(), "no journal: " + failed);
    const KeptFolder kept(packs);
    std::vector<std::string> outcomes;
    for (const Person& opener : openers) {
        // A running session is left as it is: each open is refused beside it.
        const std::string putBack = running ? "" : kept.PutInto(packs);
        outcomes.push_back(putBack.empty() ? Outcome(opener, packs, sound) : putBack);
    }
    return outcomes;
}

// The verdict for an opener, the k-th, on the journal a session of `maker`
// left.
Verdict Expected(const Maker& maker, Session session, size_t k, mode_t folderMode)
{
    const bool empty = session != Session::kKilledInACommit;
    const Verdict sticky = empty ? maker.emptyInStickyFolder[k] : maker.inStickyFolder[k];
    // An opener who may not write the pack is refused before it looks for
    // the journal; another session's lock stops every other.
    if (sticky == Verdict::kNoAccess)
        return sticky;
    if (session == Session::kRunning)
        return Verdict::kInUse;
    // Where anyone who may write the folder may delete the file, what
    // stands there is taken as the pack's.
    if ((folderMode & S_ISVTX) == 0)
        return empty ? Verdict::kTakenAway : Verdict::kRolledBack;
    return sticky;
}

TEST(JournalMaker, AJournalIsRolledBackOnlyWhereItsMakerCouldHaveWrittenThePack)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "journals of several users need root to become them";
    const DatabaseUsers users;
    if (!users.Found() || Known(kFolderOwner) || Known(kNameless))
        GTEST_SKIP() << "the user database holds no user of a group of its own and one outside it, or knows "
                     << kFolderOwner << " or " << kNameless;
    const gid_t group = users.member->gid;
    const Person owner{"the owner", Owner(group)};
    const Person root{"root", {0, 0, {}}};
    const Person member{"a group member", *users.member};
    const Person folderOwner{"the folder's owner, a group member", {kFolderOwner, kFolderOwner, {group}}};
    const std::vector<Person> openers = {owner, root, folderOwner, member};
    using enum Verdict;
    const Person writer{"a group member who may write", *users.member};
    const Person barred{"a group member where the group may not write", *users.member};
    const Person reader{"a user who may only read", *users.outsider};
    const Person nameless{"a user unknown to the database, in the group", {kNameless, kNameless, {group}}};
    const Maker makers[] = {
        {owner,
         false,
         0664,
         {kRolledBack, kRolledBack, kRolledBack, kNotDeleted},
         {kTakenAway, kTakenAway, kTakenAway, kNotDeleted}},
        {root,
         false,
         0664,
         {kRefused, kRolledBack, kRolledBack, kRefused},
         {kRefused, kTakenAway, kTakenAway, kRefused}},
        {writer,
         false,
         0664,
         {kRefused, kRolledBack, kRolledBack, kRolledBack},
         {kRefused, kTakenAway, kTakenAway, kTakenAway}},
        // The owner makes the pack read-only once the member's session is
        // gone: root, who still writes it, takes an empty journal away and
        // keeps refusing one with records, which the member could not have
        // written now.
        {writer,
         false,
         0444,
         {kNoAccess, kRefused, kNoAccess, kNoAccess},
         {kNoAccess, kTakenAway, kNoAccess, kNoAccess}},
        {barred, true, 0644, {kRefused, kRefused, kNoAccess, kNoAccess}, {kRefused, kTakenAway, kNoAccess, kNoAccess}},
        {reader, true, 0664, {kRefused, kRefused, kRefused, kRefused}, {kRefused, kTakenAway, kTakenAway, kRefused}},
        {nameless, false, 0664, {kRefused, kRefused, kRefused, kRefused}, {kRefused, kTakenAway, kTakenAway, kRefused}},
    };
    // The owner's pack, made once.
    ScratchDir made;
    const fs::path madeIn = made.path() / "packs";
    ASSERT_EQ(MakeSharedFolder(madeIn, 0777, group), "");
    ASSERT_EQ(MakeSharedPack(madeIn, 0664, group), "");
    const KeptFolder ownersPack(madeIn);
    for (const mode_t folderMode : {01777, 01733, 0777, 02775}) {
        for (const Maker& maker : makers) {
            for (const Session session : {Session::kKilledInACommit, Session::kKilledIdle,
                                          Session::kKilledBeforeItsFirstChange, Session::kRunning}) {
                // A copy of an empty journal is the same file however the
                // owner's session left it; a running session's is no copy.
                if (maker.planted && (session == Session::kKilledBeforeItsFirstChange || session == Session::kRunning))
                    continue;
                const std::vector<std::string> outcomes = Tried(maker, session, folderMode, group, ownersPack, openers);
                for (size_t k = 0; k < openers.size(); ++k) {
                    char modes[40];
                    std::snprintf(modes, sizeof modes, "%04o, the main file %04o", static_cast<unsigned>(folderMode),
                                  static_cast<unsigned>(maker.mainMode));
                    SCOPED_TRACE(std::string("journal of ") + maker.person.name + (maker.planted ? " (planted)" : "") +
                                 ", the session " + SessionName(session) + ", opened by " + openers[k].name +
                                 " in a folder of mode " + modes);
                    EXPECT_EQ(outcomes[k], VerdictName(Expected(maker, session, k, folderMode)));
                }
            }
        }
    }
}

} // namespace
