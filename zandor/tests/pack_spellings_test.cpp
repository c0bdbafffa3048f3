// A pack whose files are spelled one way and whose callers name it another:
// in the engine's Windows-1251 where a folder unpacked from Windows spells
// the files in UTF-8, or in another letter case. Every file the pack makes
// beside its main file (its journal, a record file an open makes again, a
// create's lock file and new main file) stands under the main file's name
// as found, so that whichever name a caller gives, it finds the journal of
// a commit killed under another and rolls it back, none is refused once
// another has committed, and a create clears what another's killed create
// left. A journal that an earlier version made under its caller's own name
// is rolled back all the same. Beside another pack whose files one of its
// names finds, a pack takes none of them, and a line names a file as it
// stands, not as the caller spelled it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <common/cp1251_literal.h>
#include <zandor/zandor.h>

#include "fork_server.h"
#include "value_pack.h"
#include "zandor_testing.h"

namespace {

namespace fs = std::filesystem;
using namespace zandor_testing;
using namespace common::literals;

const std::string kUtf8 = "Отчёт";
const std::string kUtf8Capitals = "ОТЧЁТ";
const std::string kUtf8Small = "отчёт";
const std::string kCp1251(("Отчёт"_cp1251).view());
const std::string kCp1251Capitals(("ОТЧЁТ"_cp1251).view());
const std::string kCp1251Small(("отчёт"_cp1251).view());

std::string MainPath(const fs::path& folder, const std::string& stem, const std::string& extension = ".zandor")
{
    return (folder / (stem + extension)).string();
}

// The names of the fourteen files of the pack `stem`.
std::set<std::string> PackFileNames(const std::string& stem, const std::string& extension = ".zandor")
{
    std::set<std::string> names{stem + extension};
    for (int nn = 0; nn <= 12; ++nn) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, ".$%02d", nn);
        names.insert(stem + suffix);
    }
    return names;
}

std::set<std::string> NamesIn(const fs::path& folder)
{
    const std::vector<std::string> names = FolderNames(folder);
    return {names.begin(), names.end()};
}

// Whether a pack holding one value, `value`, was made at `path` and closed.
bool MadeHolding(const std::string& path, const char* value)
{
    ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
    const bool written = pack && WriteOneValue(pack, value);
    return ZandorPackClose(pack) == 1 && written;
}

// Whether `value` took the place of the value of the pack at `path`, closed
// again.
bool Wrote(const std::string& path, const std::string& value)
{
    ZandorPack* pack = ZandorPackOpen(path.c_str(), nullptr);
    const bool written = pack && ZandorSetFieldValue(pack, 1, 1, value.c_str(), nullptr) == 1;
    return ZandorPackClose(pack) == 1 && written;
}

// The steps of a value's commit through `stem`, counted on a copy of the
// folder: the last is the commit point, the journal's cut.
uint64_t StepsOfAValueWrite(const fs::path& folder, const std::string& stem, const std::string& extension)
{
    const ScratchDir copy;
    for (const auto& [name, bytes] : FolderFiles(folder))
        engine_testing::writeBytes(copy.file(name), bytes);
    ZandorPack* pack = ZandorPackOpen(MainPath(copy.path(), stem, extension).c_str(), nullptr);
    StepCounter counter;
    zandor::SetWriteSeam(&counter);
    const bool written = pack && ZandorSetFieldValue(pack, 1, 1, "lost", nullptr) == 1;
    zandor::SetWriteSeam(nullptr);
    ZandorPackClose(pack);
    return written ? counter.steps.count : 0;
}

// Whether a writer through `stem` dies with the value "lost" written whole
// into the pack's files, before the commit point: a pack read without its
// journal holds "lost".
bool KilledBeforeTheCommitPoint(const fs::path& folder, const std::string& stem,
                                const std::string& extension = ".zandor")
{
    const uint64_t steps = StepsOfAValueWrite(folder, stem, extension);
    return steps > 0 && KilledWriting(MainPath(folder, stem, extension), steps, StepKiller::Way::kBefore);
}

// What an earlier version, which made these files under its caller's own
// name, left beside the pack.
enum class Left { kNothing, kJournal, kJournalAndRemadeLinkFile };

struct Case {
    const char* what;
    std::string files; // how the pack's files are spelled
    std::string first; // a caller's name, which an earlier version's files bear
    std::string second;
    Left left;
};

// The pack's files, holding "kept", as an earlier version left them through
// the caller `c.first` where they are spelled `c.files`: a commit killed
// before its commit point, whose journal (and the link file the killed
// writer's open made again) bears the caller's name. What went wrong, ""
// when nothing did.
std::string LeaveAsAnEarlierVersion(const fs::path& folder, const Case& c)
{
    if (!MadeHolding(MainPath(folder, c.first), "kept"))
        return "no pack made";
    const std::string linkFile = c.first + ".$11";
    if (c.left == Left::kJournalAndRemadeLinkFile)
        fs::remove(folder / linkFile);
    if (!KilledBeforeTheCommitPoint(folder, c.first))
        return "the earlier writer was not killed";
    for (const std::string& name : PackFileNames(c.first)) {
        if (c.left != Left::kJournalAndRemadeLinkFile || name != linkFile)
            fs::rename(folder / name, folder / (c.files + name.substr(c.first.size())));
    }
    return "";
}

// The files that stand in the folder once no commit is in flight: the
// pack's, under the main file's name, and any an earlier version made under
// its caller's.
std::set<std::string> StandingFiles(const Case& c)
{
    std::set<std::string> names = PackFileNames(c.files);
    if (c.left == Left::kJournalAndRemadeLinkFile) {
        names.erase(c.files + ".$11");
        names.insert(c.first + ".$11");
    }
    return names;
}

// Kills a commit through each of the two names in turn, and opens and
// commits through the other after it.
void ExpectBothNamesToShareThePack(const Case& c)
{
    const ScratchDir dir;
    const fs::path folder = dir.path();
    const std::set<std::string> standing = StandingFiles(c);
    if (c.left == Left::kNothing) {
        ASSERT_TRUE(MadeHolding(MainPath(folder, c.files), "kept"));
        // For the first writer's open to make again.
        for (const char* suffix : {".$00", ".$11", ".$12"})
            fs::remove(folder / (c.files + suffix));
    } else {
        ASSERT_EQ(LeaveAsAnEarlierVersion(folder, c), "");
        EXPECT_EQ(ValuesAt(MainPath(folder, c.first)), std::vector<std::string>{"kept"})
            << "the earlier version's journal not rolled back";
        EXPECT_EQ(NamesIn(folder), standing);
    }
    std::set<std::string> inCommit = standing;
    inCommit.insert(c.files + ".$jn");
    std::string value = "kept";
    for (int turn = 0; turn < 2; ++turn) {
        const std::string& writer = turn == 0 ? c.first : c.second;
        const std::string& reader = turn == 0 ? c.second : c.first;
        SCOPED_TRACE(turn == 0 ? "killed through the first name" : "killed through the second name");
        ASSERT_TRUE(KilledBeforeTheCommitPoint(folder, writer));
        EXPECT_EQ(NamesIn(folder), inCommit) << "the journal or a file made again under another name";
        EXPECT_EQ(ValuesAt(MainPath(folder, reader)), std::vector<std::string>{value})
            << "the killed commit not rolled back through the other name";
        EXPECT_EQ(NamesIn(folder), standing);
        value = turn == 0 ? "committed through the second name" : "committed through the first name";
        ASSERT_TRUE(Wrote(MainPath(folder, reader), value));
        EXPECT_EQ(ValuesAt(MainPath(folder, writer)), std::vector<std::string>{value})
            << "refused or stale after the other name's commit";
    }
}

TEST(PackSpellings, EachNameOfAPackRollsBackACommitKilledUnderAnotherAndOpensAfterItsCommits)
{
    const Case cases[] = {
        {"UTF-8 files, named in Windows-1251 and in UTF-8", kUtf8, kCp1251, kUtf8, Left::kNothing},
        {"UTF-8 files, named in Windows-1251 capitals and in UTF-8 small letters", kUtf8, kCp1251Capitals, kUtf8Small,
         Left::kNothing},
        {"UTF-8 files, named in UTF-8 capitals and in Windows-1251 small letters", kUtf8, kUtf8Capitals, kCp1251Small,
         Left::kNothing},
        {"ASCII files, named in other letter cases", "pack", "PACK", "Pack", Left::kNothing},
        {"Windows-1251 files, named in other letter cases", kCp1251, kCp1251Capitals, kCp1251Small, Left::kNothing},
        {"UTF-8 files beside an earlier version's journal under the Windows-1251 name", kUtf8, kCp1251, kUtf8,
         Left::kJournal},
        {"UTF-8 files beside an earlier version's journal and link file under the Windows-1251 name", kUtf8, kCp1251,
         kCp1251Capitals, Left::kJournalAndRemadeLinkFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectBothNamesToShareThePack(c);
    }
}

// An earlier version's commit killed under a Windows-1251 name of a pack
// whose files are spelled in UTF-8, opened first through a UTF-8 name: it
// is rolled back there, and a commit there leaves the Windows-1251 name
// its pack to open.
TEST(PackSpellings, AnEarlierVersionsJournalUnderAWindows1251NameIsRolledBackThroughUtf8)
{
    const Case cases[] = {
        {"the journal in Windows-1251, opened in UTF-8", kUtf8, kCp1251, kUtf8, Left::kJournal},
        {"the journal in Windows-1251 capitals, opened in UTF-8 small letters", kUtf8, kCp1251Capitals, kUtf8Small,
         Left::kJournalAndRemadeLinkFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchDir dir;
        const fs::path folder = dir.path();
        ASSERT_EQ(LeaveAsAnEarlierVersion(folder, c), "");
        EXPECT_EQ(ValuesAt(MainPath(folder, c.second)), std::vector<std::string>{"kept"})
            << "the earlier version's journal not rolled back";
        EXPECT_EQ(NamesIn(folder), StandingFiles(c));
        ASSERT_TRUE(Wrote(MainPath(folder, c.second), "committed in UTF-8"));
        EXPECT_EQ(ValuesAt(MainPath(folder, c.first)), std::vector<std::string>{"committed in UTF-8"})
            << "refused or stale through the Windows-1251 name";
    }
}

// Two packs, one spelled in UTF-8 and one in Windows-1251, in one folder,
// with a commit of either killed: each keeps its own journal and files.
TEST(PackSpellings, APackInEachSpellingKeepsItsOwnJournal)
{
    for (const bool utf8Killed : {false, true}) {
        SCOPED_TRACE(utf8Killed ? "the UTF-8 pack's commit killed" : "the Windows-1251 pack's commit killed");
        const std::string& killed = utf8Killed ? kUtf8 : kCp1251;
        const std::string& other = utf8Killed ? kCp1251 : kUtf8;
        const ScratchDir dir;
        const fs::path folder = dir.path();
        ASSERT_TRUE(MadeHolding(MainPath(folder, killed), "killed"));
        {
            // Made apart, as a create through either name finds the other.
            const ScratchDir apart;
            ASSERT_TRUE(MadeHolding(MainPath(apart.path(), other), "other"));
            for (const auto& [name, bytes] : FolderFiles(apart.path()))
                engine_testing::writeBytes(folder / name, bytes);
        }
        ASSERT_TRUE(KilledBeforeTheCommitPoint(folder, killed));
        EXPECT_EQ(ValuesAt(MainPath(folder, other)), std::vector<std::string>{"other"});
        EXPECT_TRUE(fs::exists(folder / (killed + ".$jn"))) << "the killed pack's journal taken by the other";
        EXPECT_EQ(ValuesAt(MainPath(folder, killed)), std::vector<std::string>{"killed"});
        EXPECT_EQ(ValuesAt(MainPath(folder, other)), std::vector<std::string>{"other"});
    }
}

// A pack's main file: its name and extension.
struct MainFile {
    std::string stem;
    std::string extension;

    std::string Path(const fs::path& folder) const { return MainPath(folder, stem, extension); }
};

const std::string kReport = "Звіт Ґонти";
const std::string kReportCapitals = "ЗВІТ ҐОНТИ";
const std::string kReportCp1251(("Звіт Ґонти"_cp1251).view());

struct Beside {
    const char* what;
    MainFile other;   // a pack that stands
    MainFile created; // a pack created beside it
    bool refused;     // its files would bear the other's very names
};

// A pack created beside another that its name may find the files of, in
// each mode, while the other holds a killed commit's journal: the create
// makes files of its own, or, where they would bear the other's very
// names, refuses naming the other; then a commit of the new pack is killed.
// Each pack opens, rolling back its own commit alone, and the other's files
// stay as they were.
TEST(PackSpellings, ACreateBesideAnotherPackOfItsNameTakesNoneOfTheOthersFiles)
{
    const Beside cases[] = {
        {"a Windows-1251 pack, a UTF-8 create", {kReportCp1251, ".pak"}, {kReport, ".zandor"}, false},
        {"a Windows-1251 pack in capitals, a UTF-8 create", {kReportCp1251, ".ZANDOR"}, {kReport, ".zandor"}, false},
        {"a UTF-8 pack, a create in capitals", {kReport, ".pak"}, {kReportCapitals, ".zandor"}, false},
        {"a UTF-8 pack, a Windows-1251 create", {kReport, ".pak"}, {kReportCp1251, ".zandor"}, false},
        {"an ASCII pack, a create in capitals", {"report", ".pak"}, {"REPORT", ".zandor"}, false},
        {"a pack of the very name, another extension", {kReport, ".pak"}, {kReport, ".zandor"}, true},
    };
    for (const Beside& c : cases) {
        for (const int32_t mode : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.what) + ", mode " + std::to_string(mode));
            const ScratchDir dir;
            const fs::path folder = dir.path();
            {
                // Made apart, so that nothing of the create below is in it.
                const ScratchDir apart;
                ASSERT_TRUE(MadeHolding(c.other.Path(apart.path()), "other"));
                for (const auto& [name, bytes] : FolderFiles(apart.path()))
                    engine_testing::writeBytes(folder / name, bytes);
            }
            ASSERT_TRUE(KilledBeforeTheCommitPoint(folder, c.other.stem, c.other.extension));
            const std::map<std::string, Bytes> others = FolderFiles(folder);
            Reports reports;
            ZandorPack* pack = ZandorPackCreate(c.created.Path(folder).c_str(), mode);
            const bool written = pack && WriteOneValue(pack, "new");
            ZandorPackClose(pack);
            if (c.refused) {
                EXPECT_EQ(pack, nullptr);
                EXPECT_TRUE(reports.HasLine({c.created.Path(folder), c.other.Path(folder)}))
                    << (reports.lines.empty() ? "no line" : reports.lines.front());
                EXPECT_TRUE(FolderFiles(folder) == others) << "a file made, changed or deleted";
            } else {
                ASSERT_TRUE(written) << (reports.lines.empty() ? "no line" : reports.lines.front());
                std::set<std::string> names = PackFileNames(c.created.stem, c.created.extension);
                for (const auto& [name, bytes] : others) {
                    names.insert(name);
                    EXPECT_TRUE(readBytes((folder / name).string()) == bytes) << name << " of the other pack changed";
                }
                EXPECT_EQ(NamesIn(folder), names);
                EXPECT_EQ(ValuesAt(c.created.Path(folder)), std::vector<std::string>{"new"})
                    << "the other pack's journal taken";
                ASSERT_TRUE(KilledBeforeTheCommitPoint(folder, c.created.stem, c.created.extension));
            }
            EXPECT_EQ(ValuesAt(c.other.Path(folder)), std::vector<std::string>{"other"});
            if (!c.refused) {
                EXPECT_EQ(ValuesAt(c.created.Path(folder)), std::vector<std::string>{"new"});
            }
        }
    }
}

// What a refusal names, put under the name.
void PutALinkAt(const fs::path& file)
{
    fs::create_symlink("elsewhere", file);
}

void PutAFolderAt(const fs::path& file)
{
    fs::create_directory(file);
}

void CutShort(const fs::path& file)
{
    fs::resize_file(file, 100);
}

// Another user's file under the name in a folder whose sticky bit keeps it
// from the pack.
void PutAnothersFileAt(const fs::path& file)
{
    engine_testing::writeBytes(file, {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'});
    if (::chown(file.c_str(), 65533, 65533) != 0)
        ADD_FAILURE() << "cannot give " << file << " away";
}

struct Refusal {
    const char* what;
    std::string files;  // how the pack's files are spelled
    std::string caller; // the name the open or create is given
    std::string named;  // the file's name as it stands
    // What is put under it; none: an earlier version's journal of a commit
    // killed there, later committed over.
    void (*put)(const fs::path&);
    bool create; // a create over the pack, else an open
    bool asRoot; // giving a file to another user needs root
};

// An open or a create refused for a file of the pack that stands under
// another name than the caller's, in another spelling or letter case: its
// line names that file as it stands, so that the user finds it.
TEST(PackSpellings, ARefusalNamesTheFileAsItStands)
{
    const Refusal refusals[] = {
        {"an earlier version's journal in Windows-1251 under later commits, opened in UTF-8", kUtf8, kUtf8,
         kCp1251 + ".$jn", nullptr, false, false},
        {"an earlier version's journal in Windows-1251 under later commits, opened in UTF-8 capitals", kUtf8,
         kUtf8Capitals, kCp1251 + ".$jn", nullptr, false, false},
        {"an earlier version's journal in capitals under later commits, opened by the files' name", kUtf8, kUtf8,
         kUtf8Capitals + ".$jn", nullptr, false, false},
        {"a link under the Windows-1251 name of the journal", kUtf8, kUtf8Small, kCp1251 + ".$jn", PutALinkAt, false,
         false},
        {"a main file cut short, opened in capitals", kUtf8, kUtf8Capitals, kUtf8 + ".zandor", CutShort, false, false},
        {"a folder under the lock file's name, created in Windows-1251", kUtf8, kCp1251, kUtf8 + ".$lk", PutAFolderAt,
         true, false},
        {"another user's journal under its Windows-1251 name", kUtf8, kUtf8, kCp1251 + ".$jn", PutAnothersFileAt, false,
         true},
        {"another user's link file under its Windows-1251 name", kUtf8, kUtf8, kCp1251 + ".$11", PutAnothersFileAt,
         false, true},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        if (r.asRoot && ::geteuid() != 0) {
            std::printf("%s: not tried, as giving a file away needs root\n", r.what);
            continue;
        }
        const ScratchDir dir;
        const fs::path folder = dir.path() / "packs";
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
        const std::string extension = r.named.substr(r.named.rfind('.'));
        const std::string stem = r.named.substr(0, r.named.rfind('.'));
        if (r.put) {
            ASSERT_TRUE(MadeHolding(MainPath(folder, r.files), "kept"));
            if (stem != r.files)
                fs::remove(folder / (r.files + extension));
            r.put(folder / r.named);
        } else {
            // The earlier version's commit killed under the journal's name,
            // then committed over through the files' own while its journal
            // lay elsewhere, as that version did not find it.
            ASSERT_EQ(LeaveAsAnEarlierVersion(folder, {r.what, r.files, stem, r.files, Left::kJournal}), "");
            const ScratchDir aside;
            fs::rename(folder / r.named, aside.path() / "journal");
            ASSERT_TRUE(Wrote(MainPath(folder, r.files), "later"));
            fs::rename(aside.path() / "journal", folder / r.named);
        }
        Reports reports;
        const std::string path = MainPath(folder, r.caller);
        ZandorPack* pack = r.create ? ZandorPackCreate(path.c_str(), 0) : ZandorPackOpen(path.c_str(), nullptr);
        ZandorPackClose(pack);
        EXPECT_EQ(pack, nullptr);
        EXPECT_TRUE(reports.HasLine({(folder / r.named).string() + ": "}))
            << (reports.lines.empty() ? "no line" : reports.lines.front());
    }
}

struct Naming {
    const char* what;
    std::string files;
    std::string creator;
    // The lock file that a create shares with the creates of every other
    // name of the pack where its own finds no main file.
    std::string sharedLock;
};

// A create of the pack at the request's path, with mode 0, killed before
// its n-th step (the request's first eight bytes).
[[noreturn]] void KilledCreate(const std::string& request, int)
{
    basloSetConsoleHandler([](const char*, void*) {}, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
    uint64_t n = 0;
    std::memcpy(&n, request.data(), sizeof n);
    StepKiller killer(StepKiller::Way::kBefore, n);
    zandor::SetWriteSeam(&killer);
    ZandorPackClose(ZandorPackCreate(request.substr(sizeof n).c_str(), 0));
    ::_exit(0);
}

// The create through `naming.creator`, over the pack, killed before each of
// its steps in turn.
void ExpectWhatKilledCreatesLeaveToBeCleared(ForkServer& server, const Naming& naming)
{
    std::map<std::string, Bytes> pack;
    {
        const ScratchDir dir;
        ASSERT_TRUE(MadeHolding(MainPath(dir.path(), naming.files), "kept"));
        pack = FolderFiles(dir.path());
    }
    int kills = 0;
    for (uint64_t n = 1;; ++n) {
        SCOPED_TRACE("killed before step " + std::to_string(n));
        const ScratchDir dir;
        for (const auto& [name, bytes] : pack)
            engine_testing::writeBytes(dir.file(name), bytes);
        const std::string own = MainPath(dir.path(), naming.files);
        const std::string request =
            std::string(reinterpret_cast<const char*>(&n), sizeof n) + MainPath(dir.path(), naming.creator);
        const int status = server.Run(request).status;
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            break; // past the create's last step
        ++kills;
        for (const std::string& name : NamesIn(dir.path()))
            EXPECT_TRUE(name.rfind(naming.files + ".", 0) == 0 || name == naming.sharedLock)
                << name << " stands under another name";
        Reports reports;
        ASSERT_EQ(ZandorPackClose(ZandorPackCreate(own.c_str(), 0)), 1)
            << (reports.lines.empty() ? "" : reports.lines.front());
        EXPECT_EQ(NamesIn(dir.path()), PackFileNames(naming.files));
        if (::testing::Test::HasFailure())
            return;
    }
    // Its deletions, its new files' headers, its new main file's taking its
    // name and its lock file's deletion.
    EXPECT_GT(kills, 20);
}

// A create through another name than the files', over the pack, killed at
// each of its steps: what it leaves stands under the main file's name, but
// for the lock file shared by every name of the pack, and a create through
// the main file's name clears it.
TEST(PackSpellings, ACreateKilledUnderAnotherNameLeavesWhatACreateUnderTheFilesNameClears)
{
    ForkServer server(KilledCreate);
    const Naming namings[] = {
        {"UTF-8 files, a create through Windows-1251", kUtf8, kCp1251, kUtf8Small + ".$lk"},
        {"ASCII files, a create through capitals", "pack", "PACK", "pack.$lk"},
    };
    for (const Naming& naming : namings) {
        SCOPED_TRACE(naming.what);
        ExpectWhatKilledCreatesLeaveToBeCleared(server, naming);
    }
}

} // namespace
