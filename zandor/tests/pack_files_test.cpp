// The pack's files: what a new pack is made of, which packs open, which are
// refused and left as they were, and the lock that keeps a pack to one
// holder.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include <engine_testing/child_run.h>
#include <zandor/zandor.h>

#include "messages.h"
#include "name_texts.h"
#include "nfs_locks.h"
#include "zandor_pack2.h"
#include "zandor_testing.h"

namespace {

using namespace zandor_testing;
using namespace common::literals;
namespace messages = zandor::messages;
using Files = std::map<std::string, Bytes>;

// The file check is needed as well as the close: a refused create gives null, and closing null
// returns 1 too. It tells nothing when a file already lies at the path, so callers use it in a
// fresh folder.
bool Creates(const std::string& path, int mode)
{
    return ZandorPackClose(ZandorPackCreate(path.c_str(), mode)) == 1 && ::access(path.c_str(), F_OK) == 0;
}

TEST(PackFiles, NewPackIsTheMainHeaderAndEmptyRecordFiles)
{
    ScratchDir dir;
    ZandorPack* pack = ZandorPackCreate(PackPath(dir.path()).c_str(), 1);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(ZandorPackClose(pack), 1);

    const Files files = FolderFiles(dir.path());
    EXPECT_EQ(files, EmptyPackFiles()) << "as the independent writer makes it";
    // The main file and the thirteen from $00 to $12. The count would also catch a journal or a
    // lock file left behind by the close.
    ASSERT_EQ(files.size(), 14u);
    const Bytes& main = files.at("pack.zandor");
    ASSERT_EQ(main.size(), 2048u);
    EXPECT_EQ(Le32(main, 16), 1u);
    // With the 1 read at offset 16 above, 2047 zeros in 2048 bytes mean that the low byte of that
    // number is the only byte set in the whole header.
    EXPECT_EQ(std::count(main.begin(), main.end(), 0), 2047);
    // The size of one record, which each of these files carries at offset 8 of its 16-byte header.
    // The files not listed here are held only by the comparison with the independent writer's.
    const std::pair<const char*, uint32_t> sizes[] = {{"$00", 2048}, {"$03", 1024}, {"$04", 512}, {"$07", 48},
                                                       {"$09", 8},    {"$11", 32},   {"$12", 64}};
    for (const auto& [suffix, size] : sizes) {
        const Bytes& file = files.at(std::string("pack.") + suffix);
        ASSERT_EQ(file.size(), 16u) << suffix;
        EXPECT_EQ(Le32(file, 8), size) << suffix;
    }
    // Unlike its neighbours, $10 has no header, so in a new pack it has no bytes at all.
    EXPECT_TRUE(files.at("pack.$10").empty());
}

TEST(PackFiles, CreateModes)
{
    struct Case {
        const char* name;
        std::function<void(const ScratchDir&)> before; // what lies at the path
        int mode;
        bool created;
        // Text of the assertion the call must raise; null means that it must raise none.
        const char* assertion;
    };
    // Leaves a pack that differs from a new one, so that a replaced pack and an untouched one
    // cannot be mistaken for each other when the folders are compared. A failed ASSERT in here
    // ends only this lambda, not the test.
    auto oldPack = [](const ScratchDir& dir) {
        ASSERT_TRUE(Creates(PackPath(dir.path()), 1));
        Bytes docs = readBytes(PackFile(dir.path(), "$05"));
        // Keeps the 16 bytes of the header and adds 128 bytes of 0x5A after it, since resize fills
        // only what it adds.
        docs.resize(16 + 128, 0x5A);
        engine_testing::writeBytes(PackFile(dir.path(), "$05"), docs);
    };
    auto stray = [](const char* suffix) {
        return [suffix](const ScratchDir& dir) { engine_testing::writeBytes(PackFile(dir.path(), suffix), Bytes(5, 1)); };
    };
    // What a create killed before the main header leaves: the first
    // `mainBytes` of a new main file and the record files made by then.
    auto unfinished = [](size_t mainBytes, std::vector<std::string> suffixes) {
        // Captured by value: the function returned here runs after `mainBytes` and `suffixes` have
        // gone out of scope.
        return [=](const ScratchDir& dir) {
            const Files& fresh = EmptyPackFiles();
            Bytes main = fresh.at("pack.zandor");
            // Cuts the 2048 bytes short: 0 leaves an empty file, while 20 keeps the number at
            // offset 16 and still falls short of a full header.
            main.resize(mainBytes);
            engine_testing::writeBytes(PackFile(dir.path(), "zandor"), main);
            for (const std::string& suffix : suffixes)
                engine_testing::writeBytes(PackFile(dir.path(), suffix), fresh.at("pack." + suffix));
        };
    };
    // The same empty main file as in an unfinished create, but $05 now holds 128 bytes past its
    // header. That alone must turn the outcome from "make a new pack" to "refuse", or a create
    // would wipe out records whose main file was cut short.
    auto shortMainBesideRecords = [&](const ScratchDir& dir) {
        unfinished(0, {"$00", "$01"})(dir);
        Bytes docs = EmptyPackFiles().at("pack.$05");
        docs.resize(16 + 128, 0x5A);
        engine_testing::writeBytes(PackFile(dir.path(), "$05"), docs);
    };
    // Over an existing pack, modes 1 and 2 both refuse with the same report line, and mode 2
    // raises an assertion besides; mode 0 replaces it. Where no pack stands, modes 1 and 2 both
    // create.
    const Case cases[] = {
        {"mode 1 over a pack", oldPack, 1, false, nullptr},
        {"mode 2 over a pack", oldPack, 2, false, "no pack at the path of a new pack"},
        {"mode 0 replaces a pack", oldPack, 0, true, nullptr},
        {"stray $03 without a main file", stray("$03"), 1, true, nullptr},
        {"stray journal without a main file", stray("$jn"), 2, true, nullptr},
        {"mode 1 over an unfinished create", unfinished(0, {"$00", "$01", "$02"}), 1, true, nullptr},
        {"mode 2 over an unfinished create", unfinished(20, {"$00", "$01", "$02", "$03", "$04", "$05", "$06", "$07",
                                                             "$08", "$09", "$10", "$11", "$12"}),
         2, true, nullptr},
        {"a short main file beside records is a pack", shortMainBesideRecords, 1, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        c.before(dir);
        // Taken after the setup, so it is the state a refused create has to leave.
        const Files before = FolderFiles(dir.path());
        Reports reports;
        ZandorPack* pack = ZandorPackCreate(PackPath(dir.path()).c_str(), c.mode);
        EXPECT_EQ(pack != nullptr, c.created);
        // Needs no check for a refused create, as closing null does nothing.
        ZandorPackClose(pack);
        if (c.created) {
            // Names are compared as well as bytes: a stray journal that stayed would fail here, as
            // would an old $05 still holding its 0x5A bytes.
            EXPECT_EQ(FolderFiles(dir.path()), EmptyPackFiles());
        } else {
            EXPECT_EQ(FolderFiles(dir.path()), before);
            EXPECT_TRUE(reports.HasLine({PackPath(dir.path()), messages::kExists.view()}));
        }
        if (c.assertion) {
            EXPECT_TRUE(reports.HasAssertion(c.assertion));
        } else {
            EXPECT_TRUE(reports.assertions.empty());
        }
    }
}

TEST(PackFiles, ExistsAndOpenLookAtTheirOwnFiles)
{
    struct Case {
        std::vector<const char*> present;
        bool exists;
    };
    // $00 is not among the files that make a pack exist.
    const Case cases[] = {{{"$00"}, false}, {{"$03"}, true}, {{"zandor"}, true}, {{"$12"}, true}, {{"$jn"}, false}};
    for (const Case& c : cases) {
        ScratchDir dir;
        for (const char* suffix : c.present)
            engine_testing::writeBytes(PackFile(dir.path(), suffix), Bytes(3, 0));
        const Files before = FolderFiles(dir.path());
        ZandorPack2 pack;
        Reports reports;
        // The open fails in each of these cases, but it has to come first: it is what gives the
        // object the path that Exists() then looks at.
        EXPECT_EQ(pack.Open(PackPath(dir.path()).c_str(), 0), 0);
        EXPECT_EQ(pack.Exists(), c.exists ? 1 : 0) << c.present.front();
        EXPECT_EQ(FolderFiles(dir.path()), before) << "a refused open makes no file";
    }
}

// $00 is the exception among missing files: without $05, for example, a pack is refused, as the
// damaged packs below show. The comparison comes after the close, so it also shows that the repair
// leaves no other file behind.
TEST(PackFiles, OpenMakesAMissingTypeFileAgain)
{
    ScratchDir dir;
    ASSERT_TRUE(Creates(PackPath(dir.path()), 1));
    ASSERT_EQ(::unlink(PackFile(dir.path(), "$00").c_str()), 0);
    ZandorPack* pack = ZandorPackOpen(PackPath(dir.path()).c_str(), 0);
    ASSERT_NE(pack, nullptr);
    ZandorPackClose(pack);
    EXPECT_EQ(FolderFiles(dir.path()), EmptyPackFiles());
}

// Packs that the independent writer damaged: each is refused with a line
// naming the file and what is wrong with it, and every file stays as it
// was: nothing is made, given a header, rolled back or deleted first.
TEST(PackFiles, DamagedPacksAreRefusedAndLeftAlone)
{
    // `defect` is a piece of the expected report line, either a message's text or just a number
    // with spaces around it.
    struct Case {
        std::string variant;
        std::string file;
        std::string_view defect;
    };
    // The variants with two things wrong test the order of the work. In "missing-00-short-03" the
    // open could make $00 again, but must find the damage in $03 first; in "journal-and-bad-04"
    // the bad header must be found before the journal is rolled back. Otherwise the folder would
    // change before the refusal.
    std::vector<Case> cases = {
        {"missing-05", "pack.$05", messages::kMissing.view()},
        {"main-short", "pack.zandor", messages::kShort.view()},
        {"bad-magic-04", "pack.$04", messages::kBadHeader.view()},
        {"bad-check-03", "pack.$03", messages::kBadHeader.view()},
        {"record-size-06", "pack.$06", messages::kRecordSize.view()},
        {"partial-07", "pack.$07", messages::kPartialRecord.view()},
        {"short-08", "pack.$08", messages::kShort.view()},
        {"header-past-end-02", "pack.$02", messages::kBadHeader.view()},
        {"version-2", "pack.zandor", messages::kVersion.view()},
        {"text-past-data", "pack.$10", " 2 "},
        {"journal-damaged", "pack.$jn", messages::kJournalDamaged.view()},
        {"journal-past-length", "pack.$jn", messages::kJournalDamaged.view()},
        {"journal-and-bad-04", "pack.$04", messages::kBadHeader.view()},
        // On a pack that holds something in every file.
        {"emptied-10", "pack.$10", " 1 "},
        {"missing-00-short-03", "pack.$03", messages::kPartialRecord.view()},
        {"missing-11-short-06", "pack.$06", messages::kPartialRecord.view()},
        {"zeroed-main-missing-00", "pack.zandor", messages::kVersion.view()},
        {"old-journal-partial-01", "pack.$jn", messages::kJournalDamaged.view()},
        {"old-journal-short-main", "pack.$jn", messages::kJournalDamaged.view()},
        {"old-journal-empty-05", "pack.$jn", messages::kJournalDamaged.view()},
    };
    // $10 is left out because it is the one file without a header; its emptied variant stands in
    // the table above, with another defect.
    for (const char* nn : {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "11", "12"})
        cases.push_back({std::string("emptied-") + nn, std::string("pack.$") + nn, messages::kEmptyInUsedPack.view()});
    ScratchDir dir;
    std::vector<std::string> variants{"full"};
    for (const Case& c : cases)
        variants.push_back(c.variant);
    // The variants are written in one call, each into a folder of its own under `dir`, so no case
    // sees the files of another.
    WriteFixtures(dir, variants);
    // Undamaged, the pack with something in every file is sound to the
    // script's own reader, and opens.
    const ReadBack read = ReadWithScript(PackPath(dir.path() / "full"));
    ASSERT_TRUE(read.ok) << read.failure;
    ZandorPack* full = ZandorPackOpen(PackPath(dir.path() / "full").c_str(), 0);
    ASSERT_NE(full, nullptr);
    ZandorPackClose(full);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const std::filesystem::path folder = dir.path() / c.variant;
        const Files before = FolderFiles(folder);
        Reports reports;
        EXPECT_EQ(ZandorPackOpen(PackPath(folder).c_str(), 0), nullptr);
        EXPECT_TRUE(reports.HasLine({c.file, c.defect})) << (reports.lines.empty() ? "" : reports.lines.front());
        EXPECT_EQ(FolderFiles(folder), before);
    }
}

TEST(PackFiles, NameSlotHoldsATokenInMemoryAndZeroOnDisk)
{
    ScratchDir dir;
    WriteFixtures(dir, {"name-slot-garbage"});
    const std::string path = PackPath(dir.path() / "name-slot-garbage");
    ZandorPack2 pack;
    ASSERT_EQ(pack.Open(path.c_str(), 0), 1);
    // The open must put a token of its own into the slot, whatever bytes the file holds there; the
    // token leads back to the path through NameText.
    const uint32_t token = pack.Header().descr.name;
    EXPECT_NE(token, 0xDEADBEEFu);
    EXPECT_STREQ(zandor::NameText(token), path.c_str());
    EXPECT_STREQ(pack.Name(), path.c_str());
    {
        // The block ends the commit before the file is read back below.
        ZandorPack::Commit commit(pack);
        ASSERT_EQ(pack.WriteHeader(), 1);
    }
    // The slot lies at offset 28 of the main file. Writing the header puts zero there, while the
    // copy in memory must keep its token, or the open pack would lose its name.
    EXPECT_EQ(Le32(readBytes(path), 28), 0u);
    EXPECT_EQ(pack.Header().descr.name, token);
    // Created while the first pack is still open, so the two tokens are in use together and must
    // differ.
    ZandorPack2 other;
    ASSERT_EQ(other.Create(dir.file("other.zandor").c_str(), 1), 1);
    EXPECT_NE(other.Header().descr.name, token);
}

TEST(PackFiles, MainPathMustFitTheNameText)
{
    ScratchDir dir;
    const std::string folder = dir.path().string() + "/";
    // The 7 is the length of ".zandor". With a folder of 20 bytes, slash included, this gives 228
    // letters: 20 + 228 + 7 = 255, the longest path allowed.
    const std::string longest = folder + std::string(255 - folder.size() - 7, 'p') + ".zandor";
    ASSERT_EQ(longest.size(), 255u);
    EXPECT_TRUE(Creates(longest, 1));
    // A record file takes the main path without its 7-byte extension, so the longest path must
    // still give usable names for these too.
    EXPECT_EQ(::access((longest.substr(0, longest.size() - 7) + ".$12").c_str(), F_OK), 0);

    ScratchDir other;
    // One byte over the limit; the 1 taken off is for the slash. The folder is a fresh one, so
    // that finding it empty proves that the refusal made nothing.
    const std::string tooLong = other.path().string() + "/" + std::string(256 - other.path().string().size() - 1, 'q');
    ASSERT_EQ(tooLong.size(), 256u);
    Reports reports;
    EXPECT_EQ(ZandorPackCreate(tooLong.c_str(), 1), nullptr);
    EXPECT_TRUE(reports.HasLine({messages::kPathTooLong.view()}));
    EXPECT_TRUE(FolderFiles(other.path()).empty());
    // The line shows the path's first 255 bytes, but never half a UTF-8
    // letter, which would turn the name into other letters on a terminal.
    for (const std::string& start : {std::string("x"), std::string()}) {
        // The extra "x" shifts the letters by one byte. Each letter takes two bytes, so in one of
        // the two rounds the cut at 255 falls in the middle of a letter.
        const std::string before = other.path().string() + "/" + start;
        std::string cyrillic = before;
        while (cyrillic.size() < 300)
            cyrillic += "я";
        // Rounds the room left down to whole letters. After 30 bytes there is room for 225, of
        // which 224 are used and 254 shown; after 31 there is room for 224, and the full 255 are
        // shown.
        const std::string whole = cyrillic.substr(0, before.size() + (255 - before.size()) / 2 * 2);
        reports.Clear();
        EXPECT_EQ(ZandorPackCreate(cyrillic.c_str(), 1), nullptr);
        EXPECT_TRUE(reports.HasLine({whole + "...: ", messages::kPathTooLong.view()})) << start;
    }
    // A main file named like one of the pack's own files would be both.
    for (const char* name : {"pack.$05", "pack.$jn", "pack.$LK", "pack.$nw"}) {
        reports.Clear();
        EXPECT_EQ(ZandorPackCreate(other.file(name).c_str(), 1), nullptr) << name;
        EXPECT_TRUE(reports.HasLine({messages::kPackFileName.view()})) << name;
        EXPECT_TRUE(FolderFiles(other.path()).empty()) << name;
    }
}

TEST(PackFiles, HandlesAndTheirEnds)
{
    Reports reports;
    // Other tests rely on this when they close the result of an open or create without checking
    // it.
    EXPECT_EQ(ZandorPackClose(nullptr), 1);
    EXPECT_EQ(ZandorUnlink(nullptr, 0), 0);
    EXPECT_TRUE(reports.Empty());
    EXPECT_EQ(ZandorPackClone(1, 2, 3), nullptr);

    ScratchDir dir;
    ZandorPack* pack = ZandorPackCreate(PackPath(dir.path()).c_str(), 1);
    ASSERT_NE(pack, nullptr);
    // A null pack gives 0 too, so it is the comparison of the files that shows what the unlink
    // did.
    EXPECT_EQ(ZandorUnlink(pack, 0), 0);
    EXPECT_EQ(FolderFiles(dir.path()), EmptyPackFiles()) << "unlinked, not deleted";
    EXPECT_EQ(ZandorPackOpen(dir.file("none.zandor").c_str(), 0), nullptr);
    EXPECT_EQ(FolderFiles(dir.path()).size(), 14u) << "a failed open makes no file";
}

// Runs `body` in a child process: its exit code.
int InChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Drops the child's console output, which would otherwise mix with the test's own. The
        // child then leaves by _exit, so it neither runs the exit handlers nor destroys the
        // objects it got from the parent, such as the ScratchDir whose folder the parent still
        // uses.
        basloSetConsoleHandler([](const char*, void*) {}, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that crashed gives -1, which matches neither the 0 nor the 1 that callers expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ExpectOneHolder()
{
    ScratchDir dir;
    const std::string path = PackPath(dir.path());
    ASSERT_TRUE(Creates(path, 1));
    ZandorPack* holder = ZandorPackOpen(path.c_str(), 0);
    ASSERT_NE(holder, nullptr);
    const Files before = FolderFiles(dir.path());

    // Closes what it opened before it answers, so a successful try does not itself become the
    // holder that blocks the next one. The pointer is only compared with null after that.
    auto opens = [&] {
        ZandorPack* second = ZandorPackOpen(path.c_str(), 0);
        ZandorPackClose(second);
        return second ? 1 : 0;
    };
    {
        Reports reports;
        EXPECT_EQ(opens(), 0) << "a second open in this process";
        EXPECT_TRUE(reports.HasLine({path, "уже открыт"_cp1251.view()}));
        // Mode 0 replaces a pack that nobody holds, so here it is the lock alone that stops it.
        EXPECT_EQ(ZandorPackCreate(path.c_str(), 0), nullptr) << "a replacement";
        EXPECT_EQ(FolderFiles(dir.path()), before);
    }
    // The child is forked while the pack is open and inherits the holder's memory and descriptors;
    // even so, it must not get the pack.
    EXPECT_EQ(InChild(opens), 0) << "an open in another process";
    EXPECT_EQ(InChild([&] { return ZandorPackCreate(path.c_str(), 0) ? 1 : 0; }), 0);
    EXPECT_EQ(FolderFiles(dir.path()), before);

    ZandorPackClose(holder);
    // The other process goes first: its own close must free the pack again for the open in this
    // process that follows.
    EXPECT_EQ(InChild(opens), 1) << "once it is closed";
    EXPECT_EQ(opens(), 1);
}

TEST(PackFiles, OpenPackHasOneHolder)
{
    for (const bool nfs : kLockSettings) {
        SCOPED_TRACE(LockSettingName(nfs));
        // Lives for one round of the loop, so the whole check, child processes included, runs
        // under one lock setting.
        const NfsLocks locks(nfs);
        ExpectOneHolder();
    }
}

// A FIFO in place of any file of a pack would stop its open for ever (in the
// open, or in the first read of a file opened for writing too): each is
// refused at once, and nothing is written in its place.
TEST(PackFiles, AFifoInPlaceOfAnyFileIsRefusedAtOnce)
{
    for (const char* suffix : {"zandor", "$00", "$05", "$10", "$11", "$jn"}) {
        ScratchDir dir;
        const std::string path = PackPath(dir.path());
        ASSERT_TRUE(Creates(path, 1));
        const std::string file = PackFile(dir.path(), suffix);
        std::filesystem::remove(file);
        ASSERT_TRUE(engine_testing::makeFifo(file));
        // The open runs under a time limit, so a hang becomes a failed expectation instead of
        // stopping the whole test run.
        const auto opened = engine_testing::resultWithin(std::chrono::seconds(1), [&] {
            Reports reports;
            ZandorPack* pack = ZandorPackOpen(path.c_str(), 0);
            ZandorPackClose(pack);
            return pack ? 1 : 0;
        });
        EXPECT_EQ(opened, 0) << suffix << " (1: opened; none: hung)";
        // Matters most for $00, which an open makes again when it is missing: a FIFO there must
        // not be taken for a missing file and replaced.
        EXPECT_TRUE(std::filesystem::is_fifo(file)) << suffix;
    }
}

} // namespace
