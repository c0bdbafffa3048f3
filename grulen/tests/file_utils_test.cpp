#include "grulen/file_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine_testing/long_names.h"
#include "engine_testing/scratch_dir.h"
#include "host.h"
#include "reports.h"

namespace {

using Bytes = std::vector<unsigned char>;
using engine_testing::readBytes;
using engine_testing::ScratchDir;
using engine_testing::writeBytes;
using grulen_testing::GrulenTest;
using grulen_testing::Reports;

Bytes pattern(std::size_t size, unsigned seed)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((i * 13 + seed) & 0xFF);
    return bytes;
}

class FileUtils : public GrulenTest {
protected:
    ScratchDir scratch;

    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FileUtils, CopyMakesAWholeCopyAndLeavesNoTemporaryFile)
{
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(32767), std::size_t(100000)}) {
        SCOPED_TRACE(size);
        const std::string src = scratch.file("src.bin"), dst = scratch.file("dst.bin");
        writeBytes(src, pattern(size, 1));
        writeBytes(dst, pattern(50, 9)); // replaced whole
        EXPECT_EQ(grulenFCpy(dst.c_str(), src.c_str()), 1);
        EXPECT_EQ(readBytes(dst), pattern(size, 1));
        EXPECT_EQ(readBytes(src), pattern(size, 1));
        EXPECT_EQ(folderEntries(), (std::vector<std::string>{"dst.bin", "src.bin"}));
    }
    EXPECT_TRUE(Reports::asserts.empty());
    EXPECT_EQ(GrulenObject::GetError(), ER_NONE);
}

TEST_F(FileUtils, CopyOntoItselfIsRefusedAndLosesNothing)
{
    const std::string file = scratch.file("same.bin");
    const std::string link = scratch.file("link.bin");
    writeBytes(file, pattern(1000, 3));
    ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
    const std::string spellings[] = {file, scratch.file("./same.bin"), link};
    for (const std::string& other : spellings) {
        SCOPED_TRACE(other);
        Reports::clear();
        EXPECT_EQ(grulenFCpy(other.c_str(), file.c_str()), 0);
        EXPECT_EQ(GrulenObject::GetError(), ER_WRONGCALL);
        // The refusal, then the source file object dying with the code pending.
        EXPECT_EQ(Reports::asserts, (std::vector<std::string>{"0", "isOk()"}));
        EXPECT_EQ(readBytes(file), pattern(1000, 3));
    }
    EXPECT_EQ(grulenFMovSafe(file.c_str(), file.c_str()), 0);
    GrulenObject::GetError();
    EXPECT_EQ(readBytes(file), pattern(1000, 3));
}

TEST_F(FileUtils, AMissingSourceChangesNothing)
{
    const std::string dst = scratch.file("dst.bin");
    writeBytes(dst, pattern(10, 5));
    EXPECT_EQ(grulenFCpy(dst.c_str(), scratch.file("missing.bin").c_str()), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_OPEN);
    EXPECT_EQ(grulenFMovSafe(dst.c_str(), scratch.file("missing.bin").c_str()), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_OPEN);
    EXPECT_EQ(readBytes(dst), pattern(10, 5));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"dst.bin"});
}

TEST_F(FileUtils, ADestinationThatCannotBeMadeKeepsTheSource)
{
    const std::string src = scratch.file("src.bin");
    writeBytes(src, pattern(10, 6));
    EXPECT_EQ(grulenFMovSafe(scratch.file("no/such/folder/dst.bin").c_str(), src.c_str()), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_OPEN);
    EXPECT_EQ(readBytes(src), pattern(10, 6));
}

// A read that fails half-way must leave the old destination as it was.
int failingRead(int, void*, unsigned)
{
    return -1;
}

TEST_F(FileUtils, AFailedCopyNeverLeavesAPartialDestination)
{
    const std::string src = scratch.file("src.bin"), dst = scratch.file("dst.bin");
    writeBytes(src, pattern(100000, 2));
    writeBytes(dst, pattern(20, 8));
    auto& io = grulen::detail::fileServices();
    const auto saved = io;
    static int readsLeft;
    static decltype(io.read) realRead;
    readsLeft = 1;
    realRead = saved.read;
    io.read = [](int handle, void* buffer, unsigned count) {
        return readsLeft-- > 0 ? realRead(handle, buffer, count) : failingRead(handle, buffer, count);
    };
    const int copied = grulenFMovSafe(dst.c_str(), src.c_str());
    io = saved;
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);
    EXPECT_EQ(readBytes(dst), pattern(20, 8));
    EXPECT_EQ(readBytes(src), pattern(100000, 2));
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"dst.bin", "src.bin"}));
}

TEST_F(FileUtils, MoveCopiesThenDeletesTheSource)
{
    const std::string src = scratch.file("src.bin"), dst = scratch.file("dst.bin");
    writeBytes(src, pattern(70000, 4));
    EXPECT_EQ(grulenFMovSafe(dst.c_str(), src.c_str()), 1);
    EXPECT_EQ(readBytes(dst), pattern(70000, 4));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"dst.bin"});
}

// A copy, and a move, to a name as long as a file's name may be.
TEST_F(FileUtils, CopyAndMoveWriteADestinationOfTheLongestName)
{
    const std::string src = scratch.file("src.bin");
    const std::vector<std::string> copies = engine_testing::longNames(".cpy");
    const std::vector<std::string> moves = engine_testing::longNames(".mov");
    for (std::size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(copies[i].size());
        const std::string copied = scratch.file(copies[i]), moved = scratch.file(moves[i]);
        writeBytes(src, pattern(70000, 5));
        EXPECT_EQ(grulenFCpy(copied.c_str(), src.c_str()), 1);
        EXPECT_EQ(grulenFMovSafe(moved.c_str(), src.c_str()), 1);
        EXPECT_EQ(readBytes(copied), pattern(70000, 5));
        EXPECT_EQ(readBytes(moved), pattern(70000, 5));
        EXPECT_FALSE(std::filesystem::exists(src));
    }
    EXPECT_EQ(folderEntries().size(), copies.size() + moves.size()) << "no temporary file is left";
    EXPECT_EQ(GrulenObject::GetError(), ER_NONE);
}

TEST_F(FileUtils, CopyBufCopiesFromThePositionToTheEnd)
{
    const std::string src = scratch.file("src.bin"), dst = scratch.file("dst.bin");
    writeBytes(src, pattern(1000, 7));
    {
        BinFile in(src.c_str(), OP_READ), out(dst.c_str(), OP_WRITE);
        ASSERT_EQ(in.blSeek(100, 0), 1);
        char buffer[64];
        EXPECT_EQ(grulenFCpyBuf(out, in, buffer, sizeof buffer), 1);
        EXPECT_EQ(grulenFCpyBuf(out, in, buffer, 0), 0);     // a buffer of nothing would never end
        EXPECT_EQ(grulenFCpyBuf(out, in, nullptr, 64), 0);
    }
    const Bytes all = pattern(1000, 7);
    EXPECT_EQ(readBytes(dst), Bytes(all.begin() + 100, all.end()));
    EXPECT_EQ(Reports::asserts, (std::vector<std::string>{"0", "0"}));
}

TEST_F(FileUtils, KillDeletesFilesOnly)
{
    const std::string file = scratch.file("gone.bin");
    writeBytes(file, pattern(3, 0));
    EXPECT_EQ(grulenFKill(file.c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(grulenFKill(file.c_str()), 0);
    std::filesystem::create_directory(scratch.file("folder"));
    EXPECT_EQ(grulenFKill(scratch.file("folder").c_str()), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_NONE);
}

TEST_F(FileUtils, CanOpenAnswersAndLeavesTheCodeClear)
{
    const std::string file = scratch.file("here.bin");
    writeBytes(file, pattern(3, 0));
    std::filesystem::create_directory(scratch.file("folder"));
    struct Case {
        std::string path;
        int expected;
    };
    const Case cases[] = {{file, 1}, {scratch.file("missing.bin"), 0}, {scratch.file("folder"), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(grulenFCanOpen(c.path.c_str()), c.expected) << c.path;
        EXPECT_EQ(GrulenObject::GetError(), ER_NONE) << c.path;
    }
    EXPECT_TRUE(Reports::console.empty());
    EXPECT_TRUE(Reports::asserts.empty());
}

} // namespace
