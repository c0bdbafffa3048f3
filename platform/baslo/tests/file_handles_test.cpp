#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "baslo/baslo.h"
#include "engine_testing/child_run.h"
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

// Every reader and writer of the engine opens through basloOpen: a FIFO
// there would stop it in the open for ever (or in the first read), a device
// would never end, a folder reads nothing. Each is refused at once, whatever
// the flags; all but the folder with a console line that says what stands
// there.
TEST_F(FileHandles, NamesThatAreNoRegularFileAreRefusedAtOnceAndSaidWhy)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(engine_testing::makeFifo(scratch.path() / "form.korvat"));
    ASSERT_TRUE(engine_testing::makeSocketFile(scratch.path() / "socket.bin"));
    fs::create_symlink("/dev/zero", scratch.path() / "zero.bin");
    fs::create_directory(scratch.path() / "folder.bin");
    struct Case {
        std::string path;
        const char* said;
    };
    const Case cases[] = {
        {path("form.korvat"), "is a FIFO"},
        {scratch.path().string() + "\\FORM.KORVAT", "is a FIFO"}, // found by the Windows-style name
        {path("socket.bin"), "is a socket"},
        {path("zero.bin"), "is a device"},
        {path("folder.bin"), nullptr},
    };
    const int flagSets[] = {0x8000, 0x8301, 0x8002, 0x8109, 0x0000};
    for (const Case& c : cases) {
        const auto wrong = engine_testing::resultWithin(std::chrono::seconds(1), [&] {
            std::vector<std::string> lines;
            const auto keep = [](const char* line, void* to) {
                static_cast<std::vector<std::string>*>(to)->push_back(line);
            };
            basloSetConsoleHandler(keep, &lines, BASLO_CONSOLE_HANDLER_ONLY);
            int opened = 0;
            for (const int flags : flagSets)
                if (basloOpen(c.path.c_str(), flags, 0) >= 0)
                    ++opened;
            const bool said = c.said
                ? lines.size() == std::size(flagSets) && lines.front().find(c.said) != std::string::npos
                : lines.empty();
            const std::string copy = path("copy.bin");
            const bool copied = basloCopyFile(copy.c_str(), c.path.c_str()) != 0 || fs::exists(copy);
            return (opened ? 1 : 0) | (said ? 0 : 2) | (copied ? 4 : 0);
        });
        EXPECT_EQ(wrong, 0) << c.path << " (1: opened, 2: reason not said, 4: copied; none: hung)";
    }
    EXPECT_TRUE(fs::is_fifo(scratch.path() / "form.korvat")) << "no write replaced it";
}

} // namespace
