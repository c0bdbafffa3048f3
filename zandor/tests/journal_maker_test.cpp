// Whose journal an open rolls back. In a folder whose sticky bit lets only
// a file's owner delete it, anyone who may write the folder may put a file
// under the name of a pack's journal, and an open that rolled it back
// would write that user's bytes into the pack. There a journal is none of
// the pack's where its maker could not have written the pack's main file
// by that file's permission bits, whoever opens; nor, where the opener
// could not take it away, where it is neither the opener's nor the pack
// owner's. Elsewhere every journal is rolled back.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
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
    kRefused,
    // Rolled back, but the journal stays, as the opener may not delete it:
    // the open fails, and the next opener who may rolls it back again.
    kNotDeleted,
    kNoAccess
};

const char* VerdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::kRolledBack: return "rolled back";
    case Verdict::kRefused: return "refused as another's";
    case Verdict::kNotDeleted: return "rolled back, the journal not deleted";
    case Verdict::kNoAccess: return "refused as the opener may not write the pack";
    }
    return "";
}

// Who made the journal: with a commit of its own killed halfway, or by
// putting a copy of such a journal of the owner's under the name.
struct Maker {
    Person person;
    bool planted;
    mode_t mainMode; // the pack's other files are 0664
    // Opened by the owner, root, the folder's owner and a group member.
    std::array<Verdict, 4> inStickyFolder;
};

struct Cell {
    const Maker& maker;
    const Person& opener;
    mode_t folderMode;
    gid_t group; // of the pack's files and the folder
};

using Files = std::map<std::string, Bytes>;

// Of the ten steps of a commit of a value: some of its writes have reached
// the pack's files.
constexpr uint64_t kHalfway = 5;

// The owner's pack of one value in `packs`, as it is before the killed
// commit into `uncommitted`, and the journal its maker leaves beside it:
// what went wrong, "" when nothing did.
std::string LeaveJournal(const Cell& cell, const fs::path& packs, Files& uncommitted)
{
    const Credentials owner = Owner(cell.group);
    const std::string path = PackPath(packs);
    const std::string shared = MakeSharedPack(packs, cell.maker.mainMode, cell.group);
    if (!shared.empty())
        return shared;
    uncommitted = FolderFiles(packs);
    const Credentials& killed = cell.maker.planted ? owner : cell.maker.person.credentials;
    const std::string kill =
        AsUser(killed, [&] { return KilledWriting(path, kHalfway) ? "" : "the writer was not killed"; });
    if (!kill.empty() || !cell.maker.planted)
        return kill;
    const std::string journal = PackFile(packs, "$jn");
    const Bytes copy = readBytes(journal);
    const Credentials& maker = cell.maker.person.credentials;
    fs::remove(journal);
    engine_testing::writeBytes(journal, copy);
    if (copy.empty() || ::chown(journal.c_str(), maker.uid, maker.gid) != 0 || ::chmod(journal.c_str(), 0644) != 0)
        return "the copy was not planted";
    return "";
}

// What the opener's open did: a verdict's name where the folder holds what
// that verdict leaves, else what it does hold.
std::string Outcome(const Cell& cell, const fs::path& packs, const Files& uncommitted)
{
    const std::string path = PackPath(packs);
    const std::string journal = PackFile(packs, "$jn");
    const Files left = FolderFiles(packs);
    const std::string said = OpenedAs(cell.opener.credentials, path);
    const Files now = FolderFiles(packs);
    auto names = [&](const std::string& file, std::string_view why) {
        return said.find(file) != std::string::npos && said.find(why) != std::string::npos;
    };
    Files rolledBackBeside = uncommitted;
    rolledBackBeside["pack.$jn"] = left.at("pack.$jn");
    if (said.starts_with("opened"))
        return now == uncommitted ? VerdictName(Verdict::kRolledBack) : "opened, the pack not as the commit found it";
    if (names(journal, messages::kNotDeleted.view()) && now == rolledBackBeside)
        return VerdictName(Verdict::kNotDeleted);
    if (now != left)
        return "refused, changing the folder: " + said;
    if (names(journal, messages::kJournalOfAnother.view()))
        return VerdictName(Verdict::kRefused);
    if (names(PackFile(packs, "zandor"), messages::kNoAccess.view()))
        return VerdictName(Verdict::kNoAccess);
    return "refused: " + said;
}

std::string Tried(const Cell& cell)
{
    ScratchDir dir;
    const fs::path packs = dir.path() / "packs";
    const std::string folder = MakeSharedFolder(packs, cell.folderMode, cell.group);
    if (!folder.empty())
        return folder;
    Files uncommitted;
    const std::string left = LeaveJournal(cell, packs, uncommitted);
    if (!left.empty())
        return "no journal: " + left;
    return Outcome(cell, packs, uncommitted);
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
    const Person openers[] = {owner, root, folderOwner, member};
    using enum Verdict;
    const Person writer{"a group member who may write", *users.member};
    const Person barred{"a group member where the group may not write", *users.member};
    const Person reader{"a user who may only read", *users.outsider};
    const Person nameless{"a user unknown to the database, in the group", {kNameless, kNameless, {group}}};
    const Maker makers[] = {
        {owner, false, 0664, {kRolledBack, kRolledBack, kRolledBack, kNotDeleted}},
        {root, false, 0664, {kRefused, kRolledBack, kRolledBack, kRefused}},
        {writer, false, 0664, {kRefused, kRolledBack, kRolledBack, kRolledBack}},
        {barred, true, 0644, {kRefused, kRefused, kNoAccess, kNoAccess}},
        {reader, true, 0664, {kRefused, kRefused, kRefused, kRefused}},
        {nameless, false, 0664, {kRefused, kRefused, kRefused, kRefused}},
    };
    for (const mode_t folderMode : {01777, 01733, 0777, 02775}) {
        const bool sticky = (folderMode & S_ISVTX) != 0;
        for (const Maker& maker : makers) {
            for (size_t k = 0; k < std::size(openers); ++k) {
                Verdict expected = maker.inStickyFolder[k];
                // Where anyone who may write the folder may delete the file,
                // what stands there is taken as the pack's.
                if (!sticky && expected != kNoAccess)
                    expected = kRolledBack;
                char mode[8];
                std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(folderMode));
                SCOPED_TRACE(std::string("journal of ") + maker.person.name + (maker.planted ? " (planted)" : "") +
                             ", opened by " + openers[k].name + " in a folder of mode " + mode);
                EXPECT_EQ(Tried({maker, openers[k], folderMode, group}), VerdictName(expected));
            }
        }
    }
}

} // namespace
