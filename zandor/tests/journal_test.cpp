// Commits: what the journal keeps while one is in progress, what an open
// does with a journal left behind, and what a clean close leaves.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <zandor/zandor.h>

#include "crc32.h"
#include "fork_server.h"
#include "journal.h"
#include "zandor_pack2.h"
#include "zandor_testing.h"

namespace {

using namespace zandor_testing;
using Files = std::map<std::string, Bytes>;

constexpr size_t kHeader = sizeof(zandor::tagJournalHeader);

size_t EntrySize(size_t bytes)
{
    return sizeof(zandor::tagJournalEntry) + bytes + 4;
}

class OpenPack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ZandorPackClose(ZandorPackCreate(PackPath(dir.path()).c_str(), 1)), 1);
        ASSERT_EQ(pack.Open(PackPath(dir.path()).c_str(), 0), 1);
    }

    size_t JournalSize() const
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(PackFile(dir.path(), "$jn"), error);
        return error ? 0 : static_cast<size_t>(size);
    }

    ScratchDir dir;
    ZandorPack2 pack;
};

TEST(Crc32, KnownValues)
{
    EXPECT_EQ(zandor::Crc32(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(zandor::Crc32(0, "", 0), 0u);
    // In pieces as in one go.
    EXPECT_EQ(zandor::Crc32(zandor::Crc32(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

TEST_F(OpenPack, WritesOutsideACommitAreRefused)
{
    const Bytes before = readBytes(PackFile(dir.path(), "$05"));
    Reports reports;
    const tagZandorDoc doc{};
    EXPECT_EQ(pack.Records(5).Append(&doc), 0);
    EXPECT_EQ(pack.WriteHeader(), 0);
    EXPECT_TRUE(reports.HasAssertion("a write to an open pack belongs to a commit"));
    EXPECT_EQ(readBytes(PackFile(dir.path(), "$05")), before);
}

// Before each write lands the journal notes it: over bytes that existed
// when the commit began, their old bytes the first time and the new bytes
// every time; past them (an append) the length and a checksum.
TEST_F(OpenPack, JournalKeepsEachOldRangeOnceAndNotesEachWrite)
{
    const size_t note = EntrySize(8);
    tagZandorDoc doc{};
    {
        ZandorPack::Commit commit(pack);
        ASSERT_EQ(pack.Records(5).Append(&doc), 1);
        ASSERT_EQ(pack.Records(5).Append(&doc), 2);
    }
    EXPECT_EQ(JournalSize(), 0u) << "cut when the commit is done";
    {
        ZandorPack::Commit outer(pack);
        ASSERT_EQ(pack.Records(5).Append(&doc), 3);
        EXPECT_EQ(JournalSize(), kHeader + note) << "appends keep no old bytes";
        {
            ZandorPack::Commit inner(pack);
            doc.nPages = 7;
            ASSERT_EQ(pack.Records(5).Write(&doc, 1), 1);
            ASSERT_EQ(pack.Records(5).Write(&doc, 1), 1);
            ASSERT_EQ(pack.Records(5).Write(&doc, 3), 1); // appended in this commit
        }
        EXPECT_EQ(JournalSize(), kHeader + note + 3 * EntrySize(128) + note)
            << "an inner commit joins the outer one";
        ASSERT_EQ(pack.Records(5).Write(&doc, 2), 1); // next to record 1's range
        ASSERT_EQ(pack.Heap().New("text", -1), 1);    // the text and its entry
        ASSERT_EQ(pack.WriteHeader(), 1);
        EXPECT_EQ(JournalSize(), kHeader + 4 * note + 5 * EntrySize(128) + 2 * EntrySize(2048));
    }
    EXPECT_EQ(JournalSize(), 0u);
    ASSERT_EQ(pack.Close(), 1);
    EXPECT_EQ(FolderFiles(dir.path()).size(), 14u) << "the journal goes with a clean close";
}

// A copy of the folder taken in the middle of a commit is what a process
// killed there leaves: opening it must give the pack as it was before.
TEST_F(OpenPack, CopyTakenMidCommitOpensAsBefore)
{
    {
        ZandorPack::Commit commit(pack);
        const tagZandorDoc doc{};
        ASSERT_EQ(pack.Records(5).Append(&doc), 1);
        ASSERT_EQ(pack.Heap().New("first text", -1), 1);
    }
    const Files before = FolderFiles(dir.path());
    ScratchDir copy;
    {
        ZandorPack::Commit commit(pack);
        tagZandorDoc doc{};
        doc.nPages = 3;
        ASSERT_EQ(pack.Records(5).Write(&doc, 1), 1);
        ASSERT_EQ(pack.Records(5).Append(&doc), 2);
        ASSERT_EQ(pack.Heap().Update(1, "other", -1, nullptr, -1), 1);
        ASSERT_EQ(pack.Heap().New("second", -1), 2);
        pack.Header().nDocs = 2;
        ASSERT_EQ(pack.WriteHeader(), 1);
        for (const auto& [name, bytes] : FolderFiles(dir.path()))
            engine_testing::writeBytes(copy.file(name), bytes);
    }
    ASSERT_NE(FolderFiles(copy.path()), before);
    ZandorPack* reopened = ZandorPackOpen(PackPath(copy.path()).c_str(), 0);
    ASSERT_NE(reopened, nullptr);
    ZandorPackClose(reopened);
    Files restored = FolderFiles(copy.path());
    Files expected = before;
    expected.erase("pack.$jn"); // the journal of the first commit, cut to 0
    EXPECT_EQ(restored, expected);
}

// Journals written by the independent writer, as a killed process leaves
// them: the open undoes what they record and nothing else.
TEST(LeftJournal, OpenUndoesTheUnfinishedCommit)
{
    const std::vector<std::string> variants{"journal-rollback",    "journal-torn-entry",  "journal-cut-entry",
                                            "journal-stale-entry", "journal-torn-header", "journal-absent-file"};
    ScratchDir dir;
    WriteFixtures(dir, variants);
    for (const std::string& variant : variants) {
        SCOPED_TRACE(variant);
        const std::filesystem::path folder = dir.path() / variant;
        Reports reports;
        ZandorPack* pack = ZandorPackOpen(PackPath(folder).c_str(), 0);
        ASSERT_NE(pack, nullptr) << (reports.lines.empty() ? "" : reports.lines.front());
        ZandorPackClose(pack);
        EXPECT_TRUE(reports.Empty());
        const Files files = FolderFiles(folder);
        EXPECT_EQ(files.count("pack.$jn"), 0u);
        EXPECT_EQ(files, FolderFiles(folder / "expected"));
    }
}

// An open that rolls back a commit left half-way is killed at each of its
// steps, before it, after it and in the middle of a write: the old bytes it
// writes back may be all, some or none in place, and one range may be half
// put back. The next open finishes the rollback.
TEST(LeftJournal, RollbackKilledAtAnyStepIsFinishedByTheNextOpen)
{
    ScratchDir dir;
    const std::string path = PackPath(dir.path());
    ZandorPack2 pack;
    ASSERT_EQ(ZandorPackClose(ZandorPackCreate(path.c_str(), 1)), 1);
    ASSERT_EQ(pack.Open(path.c_str(), 0), 1);
    ZandorAddDocType(&pack, Block<1024>("d").data());
    ZandorAddPageType(&pack, Block<1024>("p").data());
    for (int f = 0; f < 3; ++f)
        ZandorAddField(&pack, 1, Block<256>("F").data(), 0);
    ZandorCreateDoc(&pack, 1, 0);
    for (uint32_t g = 1; g <= 2; ++g) {
        ASSERT_EQ(ZandorCreatePage(&pack, 1, 0), g);
        for (uint32_t f = 1; f <= 3; ++f)
            ASSERT_EQ(ZandorSetFieldValue(&pack, g, f, "a value of some length", nullptr), 1);
    }
    Files expected = FolderFiles(dir.path());
    expected.erase("pack.$jn");
    Files killed;
    {
        // Values written in place and moved, pages moved into a document,
        // a description: old bytes kept in many ranges of several files.
        ZandorPack::Commit commit(pack);
        for (uint32_t g = 1; g <= 2; ++g) {
            ASSERT_EQ(ZandorSetFieldValue(&pack, g, 1, "shorter", nullptr), 1);
            ASSERT_EQ(ZandorSetFieldValue(&pack, g, 2, "a value of a greater length", nullptr), 1);
            ASSERT_EQ(ZandorInsertPage2Doc(&pack, 1, g, 0), 1);
        }
        ASSERT_EQ(ZandorSetDocDescr(&pack, 1, Block<64>("changed").data()), 1);
        killed = FolderFiles(dir.path());
    }
    ASSERT_EQ(pack.Close(), 1);

    ScratchDir copy;
    const std::string copied = PackPath(copy.path());
    ForkServer server([&copied](const std::string& request, int) {
        basloSetConsoleHandler([](const char*, void*) {}, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
        int way = 0;
        unsigned long long n = 0;
        std::sscanf(request.c_str(), "%d %llu", &way, &n);
        StepKiller killer(StepKiller::kWays[way], n);
        zandor::SetWriteSeam(&killer);
        ::_exit(ZandorPackClose(ZandorPackOpen(copied.c_str(), nullptr)) == 1 ? 0 : 1);
    });
    int kills = 0;
    for (int way = 0; way < static_cast<int>(std::size(StepKiller::kWays)); ++way) {
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE("way " + std::to_string(way) + ", step " + std::to_string(n));
            std::filesystem::remove_all(copy.path());
            std::filesystem::create_directories(copy.path());
            for (const auto& [name, bytes] : killed)
                engine_testing::writeBytes(copy.file(name), bytes);
            const auto result = server.Run(std::to_string(way) + " " + std::to_string(n));
            if (WIFEXITED(result.status)) {
                ASSERT_EQ(WEXITSTATUS(result.status), 0);
                EXPECT_EQ(FolderFiles(copy.path()), expected);
                break; // past the open's last step
            }
            ASSERT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGKILL);
            ++kills;
            Reports reports;
            ZandorPack* reopened = ZandorPackOpen(copied.c_str(), nullptr);
            ASSERT_NE(reopened, nullptr) << (reports.lines.empty() ? "no line" : reports.lines.front());
            ZandorPackClose(reopened);
            EXPECT_EQ(FolderFiles(copy.path()), expected);
        }
    }
    EXPECT_GT(kills, 30) << "rollbacks of many steps";
    std::printf("rollback killed %d times, each finished by the next open\n", kills);
}

} // namespace
