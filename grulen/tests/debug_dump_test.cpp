#include "debug_dump.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine_testing/scratch_dir.h"
#include "reports.h"

namespace {

using engine_testing::ScratchDir;
using grulen_testing::GrulenTest;
using grulen_testing::Reports;
using Bytes = std::vector<unsigned char>;

class DebugDump : public GrulenTest {
protected:
    void SetUp() override
    {
        GrulenTest::SetUp();
        if (const char* home = std::getenv("BASLO_HOME"))
            savedHome = home;
        ChkDumpSetFile(dumpPath().c_str());
    }
    void TearDown() override
    {
        if (savedHome)
            setenv("BASLO_HOME", savedHome->c_str(), 1);
        else
            unsetenv("BASLO_HOME");
        ChkDumpSetFile(nullptr);
        GrulenTest::TearDown();
    }

    std::string dumpPath() const { return scratch.file("dump.tmp"); }

    // One call; the differences it reported, or -1 when it failed.
    static int check(const Bytes& buffer)
    {
        unsigned short diffs = 0xFFFF;
        if (!ChkDump(buffer.data(), static_cast<unsigned short>(buffer.size()), &diffs))
            return -1;
        return diffs;
    }

    ScratchDir scratch;
    std::optional<std::string> savedHome;
    const Bytes four = {1, 2, 3, 4};
    const Bytes six = {5, 6, 7, 8, 9, 10};
    const Bytes eight = {11, 12, 13, 14, 15, 16, 17, 18};
};

TEST_F(DebugDump, TheFirstRunRecordsAndLaterRunsCompare)
{
    EXPECT_EQ(ChkDumpExists(), 0);
    EXPECT_EQ(check(four), 0);
    EXPECT_EQ(check(six), 0);
    EXPECT_EQ(check(eight), 0);
    Bytes all = four;
    all.insert(all.end(), six.begin(), six.end());
    all.insert(all.end(), eight.begin(), eight.end());
    EXPECT_EQ(engine_testing::readBytes(dumpPath()), all);

    ChkDumpSetFile(dumpPath().c_str()); // a new run
    EXPECT_EQ(check(four), 0);
    EXPECT_EQ(check(six), 0);
    EXPECT_EQ(check(eight), 0);
    EXPECT_EQ(engine_testing::readBytes(dumpPath()).size(), 18u) << "comparing writes nothing";

    ChkDumpSetFile(dumpPath().c_str());
    Bytes changed = six;
    changed[0] ^= 0xFF;
    changed[5] = 0;
    EXPECT_EQ(check(four), 0);
    EXPECT_EQ(check(changed), 2);
    EXPECT_EQ(check(eight), 0);
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(DebugDump, AReadPastTheDumpFailsAndKeepsThePosition)
{
    check(four);
    check(six);
    ChkDumpSetFile(dumpPath().c_str());
    EXPECT_EQ(check(four), 0);
    EXPECT_EQ(check(Bytes(7, 0)), -1) << "only 6 bytes are left";
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);
    // The failed read, the file dying with its code pending, the comparison.
    EXPECT_THAT(Reports::asserts, ::testing::ElementsAre("0", "isOk()", "res"));
    EXPECT_EQ(check(six), 0) << "the next call reads where the failed one began";
}

TEST_F(DebugDump, ByDefaultTheDumpGoesToTheHomeScratchFolder)
{
    setenv("BASLO_HOME", scratch.path().c_str(), 1);
    ChkDumpSetFile(nullptr);
    const std::string expected = scratch.file("tmp/dump.tmp");
    EXPECT_EQ(std::string(ChkDumpGetFile()), expected);
    EXPECT_EQ(check(four), 0);
    EXPECT_EQ(engine_testing::readBytes(expected), four);
    EXPECT_FALSE(std::filesystem::exists("dump.tmp")) << "nothing in the current folder";
}

TEST_F(DebugDump, WithoutAHomeTheDumpGoesToAPrivateTemporaryFolder)
{
    setenv("BASLO_HOME", scratch.file("no such folder").c_str(), 1);
    ChkDumpSetFile(nullptr);
    const std::filesystem::path dump = ChkDumpGetFile();
    ASSERT_EQ(dump.filename(), "dump.tmp");
    EXPECT_EQ(dump.parent_path().parent_path(), std::filesystem::temp_directory_path());
    EXPECT_EQ(dump.parent_path().filename().string().rfind("grulen-", 0), 0u) << dump;
    EXPECT_EQ(check(four), 0);
    EXPECT_EQ(engine_testing::readBytes(dump.string()), four);
    ChkDumpSetFile(nullptr);
    std::filesystem::remove(dump);
}

TEST_F(DebugDump, ANullBufferIsRefused)
{
    unsigned short diffs = 9;
    EXPECT_EQ(ChkDump(nullptr, 4, &diffs), 0);
    EXPECT_THAT(Reports::asserts, ::testing::ElementsAre("0"));
    EXPECT_EQ(ChkDumpExists(), 0);
}

TEST(ChkDumpDiff, CountsEveryDifferingPosition)
{
    Bytes a(40), b(40);
    for (int i = 0; i < 40; ++i)
        a[i] = b[i] = static_cast<unsigned char>(i * 3);
    for (int i : {0, 15, 16, 31, 32, 39}) // group edges and the remainder
        b[i] ^= 0x80;
    struct Case {
        unsigned short len, diffs;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{15, 1}, Case{16, 2}, Case{17, 3}, Case{32, 4},
                          Case{33, 5}, Case{40, 6}})
        EXPECT_EQ(ChkDumpDiff(a.data(), b.data(), c.len), c.diffs) << c.len;
}

} // namespace
