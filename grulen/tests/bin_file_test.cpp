#include "grulen/bin_file.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine_testing/child_run.h"
#include "engine_testing/scratch_dir.h"
#include "file_spy.h"
#include "reports.h"

namespace {

using Bytes = std::vector<unsigned char>;
using engine_testing::ScratchDir;
using grulen_testing::FileSpy;
using grulen_testing::GrulenTest;
using grulen_testing::Reports;

Bytes bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

Bytes pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

class BinFileTest : public GrulenTest {
protected:
    ScratchDir scratch;
};

// Hands the next open a descriptor the test made itself. The engine opens
// only regular files by name, and these tests need a pipe and a full device
// under the base library's reads and writes; the open is the only call
// taken from the services table.
class GivenHandle {
public:
    explicit GivenHandle(int fd) : saved_(grulen::detail::fileServices())
    {
        handle() = fd;
        grulen::detail::fileServices().open = [](const char*, grulen::detail::OpenHow) { return handle(); };
    }
    ~GivenHandle() { grulen::detail::fileServices() = saved_; }
    GivenHandle(const GivenHandle&) = delete;
    GivenHandle& operator=(const GivenHandle&) = delete;

private:
    static int& handle()
    {
        static int fd = -1;
        return fd;
    }
    grulen::detail::FileServices saved_;
};

TEST_F(BinFileTest, FourOpenModes)
{
    struct Case {
        const char* label;
        OPMODE mode;
        const char* before; // nullptr: no file
        const char* written;
        const char* after;
        bool canRead, canWrite;
    };
    const Case cases[] = {
        {"read keeps", OP_READ, "hello", "", "hello", true, false},
        {"write truncates", OP_WRITE, "hello", "ab", "ab", false, true},
        {"write creates", OP_WRITE, nullptr, "ab", "ab", false, true},
        {"read-write keeps", OP_READWRITE, "hello", "J", "Jello", true, true},
        {"read-write creates", OP_READWRITE, nullptr, "ab", "ab", true, true},
        {"append goes to the end", OP_APPEND, "hello", "!", "hello!", false, true},
        {"append creates", OP_APPEND, nullptr, "!", "!", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = scratch.file(std::string(c.label) + ".bin");
        if (c.before)
            engine_testing::writeBytes(path, bytesOf(c.before));
        {
            BinFile f(path.c_str(), c.mode);
            ASSERT_TRUE(f.IsReady());
            const std::string written = c.written;
            ASSERT_EQ(f.blSeek(0, 0), 1);
            if (c.canWrite) {
                EXPECT_EQ(f.bWrite(written.data(), Word16(written.size())), 1);
            } else {
                EXPECT_EQ(f.bWrite("x", 1), 0);
                EXPECT_EQ(GrulenObject::GetError(), ER_WRITE);
            }
            char buffer[16] = {};
            f.blSeek(0, 0);
            if (c.canRead) {
                const std::string after = c.after;
                EXPECT_EQ(f.bRead(buffer, Word16(after.size())), 1);
                EXPECT_EQ(std::string(buffer), after);
            } else {
                EXPECT_EQ(f.bRead(buffer, 1), 0);
                EXPECT_EQ(GrulenObject::GetError(), ER_READ);
            }
            EXPECT_EQ(f.Close(), 1);
        }
        EXPECT_EQ(engine_testing::readBytes(path), bytesOf(c.after));
    }
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(BinFileTest, WindowsStyleNamesFindTheFileWhateverTheCase)
{
    std::filesystem::create_directory(scratch.file("forms"));
    engine_testing::writeBytes(scratch.file("forms/zp12.korvat"), bytesOf("K"));
    std::string name = scratch.file("FORMS\\ZP12.KORVAT");
    BinFile f(name.c_str(), OP_READ);
    char c = 0;
    f >> c;
    EXPECT_EQ(c, 'K');
    EXPECT_EQ(GrulenObject::GetError(), ER_NONE);
}

// A FIFO by name would stop the open for ever, a device would never end:
// every mode refuses both at once.
TEST_F(BinFileTest, AFifoOrADeviceByNameIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo(scratch.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", scratch.file("zero"));
    for (const char* name : {"pipe", "zero"}) {
        const std::string path = scratch.file(name);
        const auto opened = engine_testing::resultWithin(std::chrono::seconds(1), [&] {
            int opened = 0;
            for (const OPMODE mode : {OP_READ, OP_WRITE, OP_READWRITE, OP_APPEND}) {
                BinFile f(path.c_str(), mode);
                const short error = GrulenObject::GetError();
                opened += f.IsReady() || error != ER_OPEN ? 1 : 0;
            }
            return opened;
        });
        EXPECT_EQ(opened, 0) << name << " (how many modes opened it; none: hung)";
    }
}

TEST_F(BinFileTest, CreatedFilesGetReadAndWriteForAllLessTheUmask)
{
    const mode_t mask = umask(0);
    umask(mask);
    const std::string path = scratch.file("made.bin");
    BinFile f(path.c_str(), OP_WRITE);
    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST_F(BinFileTest, AFileThatCannotBeReadLeavesTheOpenErrorPending)
{
    std::filesystem::create_directory(scratch.file("folder"));
    for (const std::string& path : {scratch.file("missing.bin"), scratch.file("folder")}) {
        SCOPED_TRACE(path);
        Reports::clear();
        {
            BinFile f(path.c_str(), OP_READ);
            EXPECT_EQ(f.IsReady(), 0);
            EXPECT_EQ(!f, 1);
            EXPECT_EQ(pendingCode(), ER_OPEN);
            EXPECT_TRUE(Reports::asserts.empty());
        }
        EXPECT_EQ(Reports::asserts, std::vector<std::string>{"isOk()"});
        EXPECT_EQ(GrulenObject::GetError(), ER_OPEN);
    }
}

TEST_F(BinFileTest, ABadModeIsReportedWithoutACode)
{
    BinFile f;
    for (int mode : {-1, 4}) {
        Reports::clear();
        EXPECT_EQ(f.Open(scratch.file("x.bin").c_str(), OPMODE(mode)), 0);
        EXPECT_EQ(Reports::asserts, std::vector<std::string>{"0"});
        EXPECT_EQ(GrulenObject::GetError(), ER_NONE);
    }
}

std::size_t openDescriptors()
{
    std::size_t count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

TEST_F(BinFileTest, OpeningAnOpenFileClosesTheEarlierOne)
{
    engine_testing::writeBytes(scratch.file("a.bin"), bytesOf("A"));
    engine_testing::writeBytes(scratch.file("b.bin"), bytesOf("B"));
    const std::size_t before = openDescriptors();
    {
        BinFile f(scratch.file("a.bin").c_str(), OP_READ);
        EXPECT_EQ(f.Open(scratch.file("b.bin").c_str(), OP_READ), 1);
        EXPECT_EQ(Reports::asserts, std::vector<std::string>{"hF == -1"});
        char c = 0;
        f >> c;
        EXPECT_EQ(c, 'B');
        EXPECT_EQ(openDescriptors(), before + 1);
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(BinFileTest, LongTransfersMoveAtMost65520BytesPerCall)
{
    const std::string path = scratch.file("long.bin");
    const Bytes data = pattern(200000);
    const std::vector<unsigned> chunks = {65520, 65520, 65520, 3440};
    {
        FileSpy spy;
        BinFile f(path.c_str(), OP_WRITE);
        EXPECT_EQ(f.lWrite(data.data(), 200000), 200000u);
        EXPECT_EQ(FileSpy::writes(), chunks);
    }
    EXPECT_EQ(engine_testing::readBytes(path), data);

    FileSpy spy;
    BinFile f(path.c_str(), OP_READ);
    Bytes back(200000);
    EXPECT_EQ(f.blRead(back.data(), 200000), 1);
    EXPECT_EQ(FileSpy::reads(), chunks);
    EXPECT_EQ(back, data);
    EXPECT_EQ(GrulenObject::GetError(), ER_NONE);
}

TEST_F(BinFileTest, AShortFileGivesTheCountAndTheReadError)
{
    const std::string path = scratch.file("short.bin");
    engine_testing::writeBytes(path, pattern(100000));
    BinFile f(path.c_str(), OP_READ);
    Bytes back(200000);
    EXPECT_EQ(f.lRead(back.data(), 200000), 100000u);
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);
    f.blSeek(0, 0);
    EXPECT_EQ(f.blRead(back.data(), 100001), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);
}

TEST_F(BinFileTest, AFullDiskIsAWriteError)
{
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0)
        GTEST_SKIP() << "no /dev/full";
    GivenHandle given(full);
    BinFile f("/dev/full", OP_WRITE);
    ASSERT_TRUE(f.IsReady());
    const Bytes data = pattern(70000);
    EXPECT_EQ(f.bWrite(data.data(), 100), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_WRITE);
    EXPECT_EQ(f.lWrite(data.data(), 70000), 0u);
    EXPECT_EQ(GrulenObject::GetError(), ER_WRITE);
    EXPECT_EQ(f.WriteWord("abc"), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_WRITE);
    f << Word32(1);
    EXPECT_EQ(GrulenObject::GetError(), ER_WRITE);
}

TEST_F(BinFileTest, AFailedCallIsNeverTakenForAFullTransfer)
{
    BinFile closed;
    std::vector<char> buffer(0xFFFF);
    EXPECT_EQ(closed.Read(buffer.data(), 0xFFFF), 0xFFFF); // the failure value
    EXPECT_EQ(closed.bRead(buffer.data(), 0xFFFF), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);
    EXPECT_EQ(closed.bWrite(buffer.data(), 0xFFFF), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_WRITE);
    EXPECT_EQ(closed.lRead(buffer.data(), 10), 0u);
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);
}

TEST_F(BinFileTest, NullBuffersAreReportedAndFail)
{
    const std::string path = scratch.file("n.bin");
    engine_testing::writeBytes(path, bytesOf("data"));
    BinFile f(path.c_str(), OP_READ);
    EXPECT_EQ(f.bRead(nullptr, 2), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);
    EXPECT_EQ(f.ReadWord(nullptr, 8), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_VALUE);
    EXPECT_EQ(Reports::asserts, (std::vector<std::string>{"ptr", "ptr"}));
}

// A pipe hands data over in pieces; a block must still arrive whole.
TEST_F(BinFileTest, PiecemealDataArrivesWhole)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    const Bytes data = pattern(200000);
    std::thread writer([&] {
        for (std::size_t done = 0; done < data.size(); done += 1000) {
            ASSERT_EQ(write(ends[1], data.data() + done, 1000), 1000);
            if (done % 50000 == 0)
                usleep(1000);
        }
        close(ends[1]);
    });
    GivenHandle given(ends[0]);
    BinFile f("pipe", OP_READ);
    Bytes back(data.size());
    EXPECT_EQ(f.lRead(back.data(), uint32_t(back.size())), data.size());
    writer.join();
    EXPECT_EQ(back, data);
    EXPECT_EQ(GrulenObject::GetError(), ER_NONE);
}

TEST_F(BinFileTest, ValuesTravelInLittleEndianBytes)
{
    const std::string path = scratch.file("values.bin");
    {
        BinFile f(path.c_str(), OP_WRITE);
        f << Word8(0x12) << int16_t(-2) << Word32(0xA1B2C3D4) << 'Z';
    }
    EXPECT_EQ(engine_testing::readBytes(path), (Bytes{0x12, 0xFE, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0x5A}));

    BinFile f(path.c_str(), OP_READ);
    Word8 a = 0;
    int16_t b = 0;
    Word32 c = 0;
    char d = 0;
    f >> a >> b >> c >> d;
    EXPECT_EQ(GrulenObject::GetError(), ER_NONE);
    EXPECT_EQ(a, 0x12);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 0xA1B2C3D4u);
    EXPECT_EQ(d, 'Z');
    Word16 pastTheEnd = 0x5555;
    f >> pastTheEnd;
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);
    EXPECT_EQ(pastTheEnd, 0x5555);
}

TEST_F(BinFileTest, SeekTellAndLength)
{
    const std::string path = scratch.file("seek.bin");
    engine_testing::writeBytes(path, pattern(1000));
    BinFile f(path.c_str(), OP_READ);
    EXPECT_EQ(f.FileLength(), 1000);
    EXPECT_EQ(f.lSeek(-10, 2), 990);
    EXPECT_EQ(f.Tell(), 990);
    EXPECT_EQ(f.lSeek(5, 1), 995);
    EXPECT_EQ(f.blSeek(-1, 0), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);
    BinFile closed;
    EXPECT_EQ(closed.FileLength(), -1);
    EXPECT_EQ(closed.Tell(), -1);
}

TEST_F(BinFileTest, WordsAreALengthByteAndTheirCharacters)
{
    const std::string path = scratch.file("words.bin");
    const std::string longest(255, 'w');
    {
        BinFile f(path.c_str(), OP_WRITE);
        for (const char* word : {"abc", "", "xy"})
            EXPECT_EQ(f.WriteWord(word), 1);
        EXPECT_EQ(f.WriteWord(longest.c_str()), 1);
    }
    // Filled in place: growing a vector by the longest word here made GCC 12
    // see a copy out of bounds inside the standard library that never happens.
    const Bytes leading = {3, 'a', 'b', 'c', 0, 2, 'x', 'y', 255};
    Bytes expected(leading.size() + longest.size(), 'w');
    std::copy(leading.begin(), leading.end(), expected.begin());
    EXPECT_EQ(engine_testing::readBytes(path), expected);
}

TEST_F(BinFileTest, ReadWordKeepsWhatFitsAndMovesPastTheWholeWord)
{
    const std::string path = scratch.file("words.bin");
    const std::string longest(255, 'w');
    {
        BinFile f(path.c_str(), OP_WRITE);
        for (const std::string& word : {std::string("abc"), std::string("abc"), std::string("abc"),
                                        std::string(""), longest, longest})
            f.WriteWord(word.c_str());
        f << Word8(0x7E);
    }
    struct Case {
        unsigned char size;
        std::string expected;
    };
    const Case cases[] = {
        {3, "ab"}, {4, "abc"}, {1, ""}, {8, ""}, {0, longest}, {200, longest.substr(0, 199)},
    };
    BinFile f(path.c_str(), OP_READ);
    for (const Case& c : cases) {
        char buffer[256];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(f.ReadWord(buffer, c.size), 1) << int(c.size);
        EXPECT_EQ(std::string(buffer), c.expected) << int(c.size);
    }
    Word8 marker = 0;
    f >> marker;
    EXPECT_EQ(marker, 0x7E);
    EXPECT_EQ(GrulenObject::GetError(), ER_NONE);
}

TEST_F(BinFileTest, AWordCutByTheEndOfTheFileIsAReadError)
{
    const std::string path = scratch.file("cut.bin");
    engine_testing::writeBytes(path, Bytes{5, 'a', 'b'});
    BinFile f(path.c_str(), OP_READ);
    char buffer[16];
    EXPECT_EQ(f.ReadWord(buffer, sizeof buffer), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(f.ReadWord(buffer, sizeof buffer), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);
    EXPECT_STREQ(buffer, "");
}

TEST_F(BinFileTest, AWordLongerThan255IsRefusedWhole)
{
    const std::string path = scratch.file("refused.bin");
    BinFile f(path.c_str(), OP_WRITE);
    EXPECT_EQ(f.WriteWord(std::string(300, 'x').c_str()), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_VALUE);
    EXPECT_EQ(f.WriteWord(std::string(256, 'x').c_str()), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_VALUE);
    EXPECT_EQ(f.FileLength(), 0);
}

// Each checked operation takes a code left pending by an earlier failure,
// reports where, and then does its own work.
TEST_F(BinFileTest, AnUnprocessedCodeIsReportedAndClearedBeforeTheOperation)
{
    const std::string path = scratch.file("pending.bin");
    engine_testing::writeBytes(path, Bytes{2, 'o', 'k'});
    struct Case {
        const char* label;
        std::function<bool(BinFile&)> run;
    };
    char buffer[8];
    const Case cases[] = {
        {"Open", [&](BinFile& f) { return f.Close() && f.Open(path.c_str(), OP_READWRITE) == 1; }},
        {"lRead", [&](BinFile& f) { return f.lRead(buffer, 3) == 3; }},
        {"ReadWord", [&](BinFile& f) { return f.ReadWord(buffer, sizeof buffer) == 1; }},
        {"lWrite", [&](BinFile& f) { return f.lWrite("abc", 3) == 3; }},
        {"WriteWord", [&](BinFile& f) { return f.WriteWord("ok") == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BinFile f(path.c_str(), OP_READWRITE);
        Reports::clear();
        GrulenObject::SetError(ER_READ);
        EXPECT_TRUE(c.run(f));
        EXPECT_EQ(GrulenObject::GetError(), ER_NONE);
        ASSERT_EQ(Reports::console.size(), 1u);
        EXPECT_THAT(Reports::console[0],
                    testing::MatchesRegex("\nUnprocessed error code -7 detected at bin_file\\.cpp line [0-9]+"));
        EXPECT_EQ(Reports::asserts, std::vector<std::string>{"__prev_err == ER_NONE"});
    }
}

} // namespace
