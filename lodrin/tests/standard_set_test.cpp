// The standard vocabulary set in a home folder of its own, and the
// synchronisation list that brings its files up to date.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <lodrin/lodrin.h>
#include <lodrin/lodrin_std.h>

#include "lodrin_testing.h"
#include "voc_sync_list.h"

namespace fs = std::filesystem;
using lodrin_testing::ReadFile;
using lodrin_testing::Reports;
using lodrin_testing::W;
using lodrin_testing::WriteFile;

namespace {

class StandardSet : public lodrin_testing::VocTest {
protected:
    fs::path Vocs() const { return scratch() / "VOCS"; }
};

TEST_F(StandardSet, OpensOnceAndFreesEverythingAtTheLastClose)
{
    Fixture("../VOCS/std/month.di1", W("январь\r\nфевраль\r\n"));
    Fixture("../VOCS/std/month_sh.di1", W("янв\r\nфев\r\n"));
    Fixture("voc/vopa/VidDeyt.di1", "trade\r\n");
    Fixture("client.di2", "c\r\nb\r\na\r\n");
    Reports reports;

    ASSERT_EQ(LodrinOpenVoc(), 1);
    ASSERT_EQ(LodrinOpenVoc(), 1);
    EXPECT_TRUE(reports.messageBoxes.empty());

    // "Month" is a word list and "#month" the whole text of another file.
    const int32_t words = LodrinGetVoc("Month");
    const int32_t text = LodrinGetVoc("#month");
    ASSERT_NE(words, 0);
    ASSERT_NE(text, 0);
    EXPECT_NE(words, text);
    EXPECT_EQ(CLodrinVoc::GiveVoc(words), &month_sh);
    EXPECT_EQ(CLodrinVoc::GiveVoc(text), &month);
    EXPECT_EQ(LodrinGetWordCount(words), 2);
    EXPECT_EQ(LodrinGetWordCount(text), -1);
    EXPECT_EQ(month.NextLine(), W("январь"));
    // VidDeyt lies inside the home folder; missing files load empty.
    EXPECT_EQ(LodrinGetWordCount(LodrinGetVoc("VidDeyt")), 1);
    EXPECT_EQ(LodrinGetWordCount(LodrinGetVoc("Street")), 0);
    EXPECT_NE(LodrinGetVoc("#oblasti"), 0);
    // A client's releasing the library's own list deletes nothing.
    EXPECT_EQ(LodrinCloseVoc(words), 1);
    EXPECT_EQ(LodrinCloseVoc(words), 1);
    EXPECT_EQ(LodrinGetWordCount(words), 2);

    tagLodrinLoadVocParm parm {};
    std::snprintf(parm.path, sizeof(parm.path), "client.di2");
    std::snprintf(parm.name, sizeof(parm.name), "Client");
    parm.version = 1;
    const int32_t client = LodrinLoadVoc(&parm);
    ASSERT_NE(client, 0);

    LodrinCloseAllVoc(); // one opening remains
    EXPECT_EQ(LodrinGetWordCount(words), 2);
    EXPECT_EQ(LodrinGetWordCount(client), 3);

    LodrinCloseAllVoc();
    EXPECT_EQ(LodrinGetVoc("Month"), 0);
    EXPECT_EQ(LodrinGetVoc("#month"), 0);
    // The client's list lost its handle and was freed (the leak checker of
    // the sanitizer build sees it otherwise).
    EXPECT_EQ(LodrinGetWordCount(client), 0);
    EXPECT_EQ(CLodrinVoc::GiveVoc(client), nullptr);
    EXPECT_EQ(month_sh.GetWordCount(), 0);
    EXPECT_EQ(month.NextLine(), nullptr);

    LodrinCloseAllVoc(); // not open: nothing happens
    ASSERT_EQ(LodrinOpenVoc(), 1);
    EXPECT_EQ(LodrinGetWordCount(LodrinGetVoc("Month")), 2);
    LodrinCloseAllVoc();
    EXPECT_EQ(LodrinGetVoc("Month"), 0);
}

class SyncList : public StandardSet {
protected:
    // Writes the list and runs it: Run's result, the code and the message.
    int32_t RunList(const std::string& rows)
    {
        Fixture("../VOCS/sync_lst.txt", rows);
        CVocSyncList list("..\\VOCS\\sync_lst.txt");
        const int32_t result = list.Run();
        char text[CVocSyncList::kMessageSize];
        code = list.GetResult(text, sizeof(text));
        message = text;
        return result;
    }

    void SetTime(const fs::path& path, int secondsAgo)
    {
        fs::last_write_time(path, now_ - std::chrono::seconds(secondsAgo));
    }

    int32_t code = 0;
    std::string message;

private:
    const fs::file_time_type now_ = fs::file_time_type::clock::now();
};

TEST_F(SyncList, CopiesWhatDiffersAndLeavesWhatMatches)
{
    struct Case {
        const char* what;
        const char* target; // null: missing
        int targetAge;
        const char* source; // null: missing
        int sourceAge;
        bool copied;
    };
    const Case cases[] = {
        {"target missing", nullptr, 0, "new", 100, true},
        {"target older", "old", 200, "new", 100, true},
        {"target newer", "old", 50, "new", 100, true},
        {"other length, same time", "longer", 100, "new", 100, true},
        {"same length and time", "old", 100, "new", 100, false},
        {"source missing", "old", 100, nullptr, 0, false},
    };
    const std::string row = "..\\VOCS\\a.di1 ..\\VOCS\\b.di1\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Vocs() / "a.di1");
        fs::remove(Vocs() / "b.di1");
        if (c.target) {
            WriteFile(Vocs() / "a.di1", c.target);
            SetTime(Vocs() / "a.di1", c.targetAge);
            fs::permissions(Vocs() / "a.di1", fs::perms::owner_read | fs::perms::group_read);
        }
        if (c.source) {
            WriteFile(Vocs() / "b.di1", c.source);
            SetTime(Vocs() / "b.di1", c.sourceAge);
        }
        ASSERT_EQ(RunList(row), 1);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(message, "");
        const bool exists = fs::exists(Vocs() / "a.di1");
        EXPECT_EQ(exists, c.target || c.copied);
        if (exists) {
            EXPECT_EQ(ReadFile(Vocs() / "a.di1"), c.copied ? c.source : c.target);
            // A target left alone is still made writable for its owner.
            if (!c.copied) {
                EXPECT_NE(fs::status(Vocs() / "a.di1").permissions() & fs::perms::owner_write, fs::perms::none);
            }
        }
    }
}

TEST_F(SyncList, BadRowsFailAndTheOthersStillRun)
{
    WriteFile(Vocs() / "b.di1", "new");
    WriteFile(Vocs() / "d.di1", "other");
    // A row of one path, a blank line, then two good rows.
    EXPECT_EQ(RunList("..\\VOCS\\x.di1\n\n..\\VOCS\\a.di1\t..\\VOCS\\b.di1\r\n..\\VOCS\\c.di1 ..\\VOCS\\d.di1"), 0);
    EXPECT_EQ(code, CVocSyncList::kBadFormat);
    EXPECT_EQ(message, "Incorrect list file format");
    EXPECT_EQ(ReadFile(Vocs() / "a.di1"), "new");
    EXPECT_EQ(ReadFile(Vocs() / "c.di1"), "other");

    // Two spaces make an empty source: nothing to copy, and no failure.
    EXPECT_EQ(RunList("..\\VOCS\\e.di1  ..\\VOCS\\b.di1\n"), 1);
    EXPECT_FALSE(fs::exists(Vocs() / "e.di1"));

    // A missing list.
    CVocSyncList missing("..\\VOCS\\none.txt");
    EXPECT_EQ(missing.Run(), CVocSyncList::kListMissing);
    char text[CVocSyncList::kMessageSize];
    EXPECT_EQ(missing.GetResult(text, sizeof(text)), CVocSyncList::kListMissing);
    EXPECT_STREQ(text, "list file not found");

    // Opening the set shows the failure once and loads anyway.
    Fixture("../VOCS/sync_lst.txt", "..\\VOCS\\x.di1\n");
    Fixture("../VOCS/std/month_sh.di1", "jan\r\n");
    Reports reports;
    ASSERT_EQ(LodrinOpenVoc(), 1);
    ASSERT_EQ(reports.messageBoxes.size(), 1u);
    EXPECT_EQ(reports.messageBoxes[0],
              "Unable to synchronize vocabularies. Some vocabularies may be disabled. Check ..\\VOCS\\sync_lst.txt "
              "file for valid format and file names.");
    EXPECT_EQ(LodrinGetWordCount(LodrinGetVoc("Month")), 1);
    LodrinCloseAllVoc();
}

TEST_F(SyncList, TargetsOutsideHomeAndVocsAreRefused)
{
    const fs::path outside = scratch() / "outside";
    fs::create_directories(outside);
    WriteFile(outside / "victim.di1", "keep");
    WriteFile(Vocs() / "b.di1", "new");
    fs::create_directory_symlink(outside, Vocs() / "link");
    fs::create_symlink(outside / "victim.di1", Vocs() / "file_link.di1");

    const std::string targets[] = {
        "..\\outside\\victim.di1",
        (outside / "victim.di1").string(),
        "..\\VOCS\\link\\victim.di1",
        "..\\VOCS\\link\\new.di1",
        "..\\VOCS\\file_link.di1",
        "..\\VOCS\\..\\outside\\new.di1",
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        EXPECT_EQ(RunList(target + " ..\\VOCS\\b.di1\n"), 0);
        EXPECT_EQ(code, CVocSyncList::kSyncFailed);
        EXPECT_EQ(message, "Error while synchronizing file");
    }
    EXPECT_EQ(ReadFile(outside / "victim.di1"), "keep");
    EXPECT_FALSE(fs::exists(outside / "new.di1"));

    // Inside the home folder and inside VOCS, a target may be written.
    EXPECT_EQ(RunList("sub.di1 ..\\VOCS\\b.di1\n..\\VOCS\\std\\..\\c.di1 ..\\VOCS\\b.di1\n"), 1);
    EXPECT_EQ(ReadFile(home() / "sub.di1"), "new");
    EXPECT_EQ(ReadFile(Vocs() / "c.di1"), "new");
}

} // namespace
