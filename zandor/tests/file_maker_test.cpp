// Whose record files an open reads. In a folder whose sticky bit lets only
// a file's owner delete it, anyone who may write the folder may put a file
// of its own under a name the pack lacks: one of the record files an open
// makes again when they are missing. An open that read it would take that
// user's records into the pack, and keep a file of the pack that user may
// change at will. There a file is none of the pack's where its maker could
// not have written the pack's main file by that file's permission bits,
// whoever opens; what the pack's own users make there stays the pack's.
// Elsewhere every file is read as before.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <zandor/zandor.h>

#include "messages.h"
#include "shared_packs.h"
#include "write_seam.h"
#include "zandor_testing.h"

namespace {

namespace fs = std::filesystem;
using namespace zandor_testing;
namespace messages = zandor::messages;

// The record files a pack may lack.
const char* const kMayBeMissing[] = {"$00", "$11", "$12"};

enum class Verdict { kOpened, kRefused, kNoAccess };

const char* VerdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::kOpened: return "opened, holding kept";
    case Verdict::kRefused: return "refused as another's";
    case Verdict::kNoAccess: return "refused as the opener may not write the pack";
    }
    return "";
}

// Who put a file under a name the pack lacked: the maker's own open, which
// made it again, the maker then giving it to the pack's group; or the maker
// by hand, a copy of the pack's own file that everyone may write.
struct Maker {
    Person person;
    bool planted;
    mode_t mainMode; // once the file is made; the pack's other files are 0664
    // Opened by the owner, root, the folder's owner and a group member.
    std::array<Verdict, 4> inStickyFolder;
};

struct Cell {
    const char* suffix;
    const Maker& maker;
    const Person& opener;
    mode_t folderMode;
    gid_t group;
};

// Gives `file` to `who`, open to everyone's writing.
bool GiveAway(const std::string& file, const Credentials& who)
{
    return ::chown(file.c_str(), who.uid, who.gid) == 0 && ::chmod(file.c_str(), 0666) == 0;
}

// The maker's file in place of the pack's `file`: what went wrong, "" when
// nothing did.
std::string MakeFile(const Cell& cell, const std::string& path, const std::string& file)
{
    const Bytes copy = readBytes(file);
    fs::remove(file);
    if (cell.maker.planted) {
        engine_testing::writeBytes(file, copy);
        return !copy.empty() && GiveAway(file, cell.maker.person.credentials) ? "" : "the copy was not planted";
    }
    return AsUser(cell.maker.person.credentials, [&]() -> std::string {
        ZandorPack* pack = ZandorPackOpen(path.c_str(), nullptr);
        ZandorPackClose(pack);
        struct stat made;
        if (!pack || ::lstat(file.c_str(), &made) != 0 || made.st_uid != ::geteuid())
            return "the maker's open did not make the file";
        const bool shared =
            ::chown(file.c_str(), static_cast<uid_t>(-1), cell.group) == 0 && ::chmod(file.c_str(), 0664) == 0;
        return shared ? "" : "the maker cannot give the file to the group";
    });
}

// What the opener's open did: a verdict's name where the folder holds what
// that verdict leaves, else what it does hold.
std::string Tried(const Cell& cell)
{
    ScratchDir dir;
    const fs::path packs = dir.path() / "packs";
    const std::string path = PackPath(packs);
    const std::string file = PackFile(packs, cell.suffix);
    std::string failed = MakeSharedFolder(packs, cell.folderMode, cell.group);
    if (failed.empty())
        failed = MakeSharedPack(packs, 0664, cell.group);
    if (failed.empty())
        failed = MakeFile(cell, path, file);
    if (failed.empty() && ::chmod(path.c_str(), cell.maker.mainMode) != 0)
        failed = "the main file keeps its mode";
    if (!failed.empty())
        return "no pack beside the file: " + failed;
    const std::map<std::string, Bytes> before = FolderFiles(packs);
    const std::string said = OpenedAs(cell.opener.credentials, path);
    auto names = [&](const std::string& named, std::string_view why) {
        return said.find(named) != std::string::npos && said.find(why) != std::string::npos;
    };
    if (said.starts_with("opened"))
        return said;
    if (FolderFiles(packs) != before)
        return "refused, changing the folder: " + said;
    if (names(file, messages::kFileOfAnother.view()))
        return VerdictName(Verdict::kRefused);
    if (names(path, messages::kNoAccess.view()))
        return VerdictName(Verdict::kNoAccess);
    return "refused: " + said;
}

// Files of several users: root, which may become each of them, and the
// users of the database the tests need.
class FileMaker : public testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "files of several users need root to become them";
        if (!users.Found() || Known(kFolderOwner))
            GTEST_SKIP() << "the user database holds no user of a group of its own and one outside it, or knows "
                         << kFolderOwner;
    }

    const DatabaseUsers users;
};

TEST_F(FileMaker, AFileThePackLackedIsReadOnlyWhereItsMakerCouldHaveWrittenThePack)
{
    const gid_t group = users.member->gid;
    const Person owner{"the owner", Owner(group)};
    const Person root{"root", {0, 0, {}}};
    const Person member{"a group member who may write", *users.member};
    const Person folderOwner{"the folder's owner, a group member", {kFolderOwner, kFolderOwner, {group}}};
    const Person openers[] = {owner, root, folderOwner, member};
    const Person reader{"a user who may only read", *users.outsider};
    using enum Verdict;
    const Maker makers[] = {
        {owner, false, 0664, {kOpened, kOpened, kOpened, kOpened}},
        {member, false, 0664, {kOpened, kOpened, kOpened, kOpened}},
        {root, false, 0664, {kOpened, kOpened, kOpened, kOpened}},
        // The owner may make its pack read-only: root still writes it.
        {owner, false, 0444, {kNoAccess, kOpened, kNoAccess, kNoAccess}},
        {reader, true, 0664, {kRefused, kRefused, kRefused, kRefused}},
    };
    for (const char* suffix : kMayBeMissing) {
        for (const mode_t folderMode : {01777, 01733, 0777}) {
            for (const Maker& maker : makers) {
                for (size_t k = 0; k < std::size(openers); ++k) {
                    Verdict expected = maker.inStickyFolder[k];
                    // Where anyone who may write the folder may delete the
                    // file, what stands there is taken as the pack's.
                    if ((folderMode & S_ISVTX) == 0 && expected == kRefused)
                        expected = kOpened;
                    char modes[32];
                    std::snprintf(modes, sizeof modes, "%04o, the main file %04o", static_cast<unsigned>(folderMode),
                                  static_cast<unsigned>(maker.mainMode));
                    SCOPED_TRACE(std::string(suffix) + " of " + maker.person.name +
                                 (maker.planted ? " (planted)" : "") + ", opened by " + openers[k].name +
                                 " in a folder of mode " + modes);
                    EXPECT_EQ(Tried({suffix, maker, openers[k], folderMode, group}), VerdictName(expected));
                }
            }
        }
    }
}

// Runs `plant` before the process's first step of writing.
class PlantAtFirstStep final : public zandor::WriteSeam {
public:
    explicit PlantAtFirstStep(std::function<void()> plant) : plant(std::move(plant)) {}
    int Allow(uint64_t, int length) override
    {
        if (!planted) {
            planted = true;
            plant();
        }
        return length;
    }
    void Torn(uint64_t) override {}
    void After(uint64_t) override {}

    bool planted = false;

private:
    std::function<void()> plant;
};

// The file judged is the one the open reads: a file another user puts
// under the name after the open looked for it, and before the open reads
// it, is refused as it is opened. Root's open takes its first step of
// writing between the two, as it deletes what a killed open left of a file
// it made again.
TEST_F(FileMaker, AFileOfAnotherPutUnderItsNameOnceTheOpenLookedIsRefusedAsItIsOpened)
{
    const gid_t group = users.member->gid;
    for (const char* suffix : kMayBeMissing) {
        SCOPED_TRACE(suffix);
        ScratchDir dir;
        const fs::path packs = dir.path() / "packs";
        ASSERT_EQ(MakeSharedFolder(packs, 01777, group), "");
        ASSERT_EQ(MakeSharedPack(packs, 0664, group), "");
        const std::string path = PackPath(packs);
        const std::string file = PackFile(packs, suffix);
        const Bytes copy = readBytes(file);
        ASSERT_FALSE(copy.empty());
        fs::remove(file);
        const std::string left = file + ".tmp1-0";
        engine_testing::writeBytes(left, {});
        ASSERT_TRUE(GiveAway(left, Owner(group)));
        PlantAtFirstStep seam([&] {
            engine_testing::writeBytes(file, copy);
            ASSERT_TRUE(GiveAway(file, *users.outsider));
        });
        Reports reports;
        zandor::SetWriteSeam(&seam);
        ZandorPack* pack = ZandorPackOpen(path.c_str(), nullptr);
        zandor::SetWriteSeam(nullptr);
        ZandorPackClose(pack);
        EXPECT_TRUE(seam.planted && !fs::exists(left)) << "the open took no step of writing";
        EXPECT_EQ(pack, nullptr);
        EXPECT_TRUE(reports.HasLine({file, messages::kFileOfAnother.view()}))
            << (reports.lines.empty() ? "" : reports.lines.front());
        EXPECT_EQ(readBytes(file), copy);
    }
}

} // namespace
