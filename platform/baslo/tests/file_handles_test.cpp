#include <sys/stat.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "baslo/baslo.h"
#include "test_support.h"

namespace {

using baslo_testing::readText;
using baslo_testing::ScopedUmask;
using baslo_testing::writeText;

class FileHandles : public testing::Test {
protected:
    std::string path(const char* name) const { return scratch.file(name); }

    engine_testing::ScratchDir scratch;
};

mode_t permissions(const std::string& path)
{
    struct stat info;
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST_F(FileHandles, CreatedFilesGet0666LessTheUmaskWhateverModeIsPassed)
{
    struct Case {
        mode_t umask;
        int pmode;
        mode_t expected;
    };
    const Case cases[] = {{022, 0, 0644}, {0, 0, 0666}, {077, 0x180, 0600}, {0, 0x100, 0666}};
    int n = 0;
    for (const auto& c : cases) {
        ScopedUmask mask(c.umask);
        std::string file = path(("f" + std::to_string(n++)).c_str());
        int h = basloOpen(file.c_str(), 0x8301, c.pmode);
        ASSERT_GE(h, 0);
        EXPECT_EQ(basloClose(h), 0);
        EXPECT_EQ(permissions(file), c.expected) << "umask " << c.umask;
    }
}

TEST_F(FileHandles, WriteThenReadBackWithSeeksFromEachOrigin)
{
    std::string file = path("data.bin");
    int h = basloOpen(file.c_str(), 0x8102, 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(basloWrite(h, "0123456789", 10), 10);
    EXPECT_EQ(basloTell(h), 10);
    EXPECT_EQ(basloFileLength(h), 10);

    EXPECT_EQ(basloSeek(h, 2, BASLO_SEEK_SET), 2);
    EXPECT_EQ(basloSeek(h, 3, BASLO_SEEK_CUR), 5);
    EXPECT_EQ(basloSeek(h, -4, 2), 6);
    char buffer[8] = {};
    EXPECT_EQ(basloRead(h, buffer, 8), 4) << "a short count at the end of the file";
    EXPECT_STREQ(buffer, "6789");
    EXPECT_EQ(basloRead(h, buffer, 8), 0);

    EXPECT_EQ(basloSeek(h, 0, 3), -1) << "no such origin";
    EXPECT_EQ(basloSeek(h, -1, BASLO_SEEK_SET), -1);
    EXPECT_EQ(basloTell(h), 10) << "a refused seek leaves the position";
    EXPECT_EQ(basloClose(h), 0);

    EXPECT_EQ(basloRead(h, buffer, 1), -1) << "closed handle";
    EXPECT_EQ(basloWrite(h, buffer, 1), -1);
    EXPECT_EQ(basloFileLength(h), -1);
    EXPECT_EQ(basloClose(h), -1);
}

TEST_F(FileHandles, OpenFlagsBehaveAsTheRunTimeDefinesThem)
{
    std::string file = path("flags.txt");
    EXPECT_EQ(basloOpen(file.c_str(), 0x8000, 0), -1) << "reading a missing file";

    writeText(file, "abc");
    int h = basloOpen(file.c_str(), 0x8009, 0); // append, write only
    ASSERT_GE(h, 0);
    EXPECT_EQ(basloSeek(h, 0, BASLO_SEEK_SET), 0);
    EXPECT_EQ(basloWrite(h, "de", 2), 2);
    char c;
    EXPECT_EQ(basloRead(h, &c, 1), -1) << "write-only handle";
    basloClose(h);
    EXPECT_EQ(readText(file), "abcde") << "append writes at the end whatever the position";

    EXPECT_EQ(basloOpen(file.c_str(), 0x8502, 0), -1) << "exclusive create of an existing file";
    std::string fresh = path("fresh.txt");
    h = basloOpen(fresh.c_str(), 0x8502, 0);
    EXPECT_GE(h, 0);
    basloClose(h);

    h = basloOpen(file.c_str(), 0x8000, 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(basloWrite(h, "x", 1), -1) << "read-only handle";
    basloClose(h);

    h = basloOpen(file.c_str(), 0x8301, 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(basloFileLength(h), 0) << "truncated";
    basloClose(h);

    EXPECT_EQ(basloOpen(file.c_str(), 0x0003, 0), -1);
    EXPECT_EQ(basloOpen(nullptr, 0x8000, 0), -1);
}

TEST_F(FileHandles, WindowsPathFindsTheFileWhateverItsCase)
{
    writeText(scratch.path() / "Forms" / "ZP12_print.korvat", "form");
    std::string windowsPath = scratch.path().string() + "\\forms\\zp12_PRINT.KORVAT";
    int h = basloOpen(windowsPath.c_str(), 0x8000, 0);
    ASSERT_GE(h, 0);
    char buffer[5] = {};
    EXPECT_EQ(basloRead(h, buffer, 4), 4);
    EXPECT_STREQ(buffer, "form");
    basloClose(h);
}

} // namespace
