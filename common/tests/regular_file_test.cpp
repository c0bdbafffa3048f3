#include "common/regular_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine_testing/child_run.h"
#include "engine_testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every kind of name that is not a regular file, with the errno it gets.
struct Special {
    const char* name;
    common::FileKind kind;
    int error;
};

class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine_testing::makeFifo(dir.path() / "fifo"));
        ASSERT_TRUE(engine_testing::makeSocketFile(dir.path() / "socket"));
        fs::create_directory(dir.path() / "folder");
        fs::create_symlink("/dev/zero", dir.path() / "zero");
        fs::create_symlink(dir.path() / "fifo", dir.path() / "link-to-fifo");
    }

    static constexpr Special kSpecials[] = {
        {"fifo", common::FileKind::Fifo, EINVAL},         {"link-to-fifo", common::FileKind::Fifo, EINVAL},
        {"socket", common::FileKind::Socket, EINVAL},     {"zero", common::FileKind::Device, EINVAL},
        {"folder", common::FileKind::Folder, EISDIR},
    };

    engine_testing::ScratchDir dir;
};

TEST_F(SpecialFiles, AreRefusedAtOnceForEveryWayOfOpening)
{
    const int ways[] = {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, O_RDWR, O_WRONLY | O_APPEND | O_CREAT};
    for (const Special& special : kSpecials) {
        const std::string path = dir.file(special.name);
        EXPECT_EQ(common::fileKindAt(path.c_str()), special.kind) << special.name;
        for (const int flags : ways) {
            const auto error = engine_testing::resultWithin(1s, [&] {
                const int fd = common::openRegularFile(path.c_str(), flags);
                return fd >= 0 ? 0 : errno;
            });
            EXPECT_EQ(error, special.error) << special.name << " flags " << flags;
        }
        const auto streamError = engine_testing::resultWithin(1s, [&] {
            return common::openRegularFileForReading(path.c_str()) ? 0 : errno;
        });
        EXPECT_EQ(streamError, special.error) << special.name;
        const auto readError = engine_testing::resultWithin(1s, [&] {
            std::string bytes;
            return common::readRegularFile(path.c_str(), bytes, 1 << 20);
        });
        EXPECT_EQ(readError, special.error) << special.name;
    }
}

TEST(RegularFile, OpensBlockingAndCreatesWhatIsMissing)
{
    engine_testing::ScratchDir dir;
    const std::string path = dir.file("new.bin");
    const int created = common::openRegularFile(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(created, 0);
    EXPECT_EQ(::fcntl(created, F_GETFL) & O_NONBLOCK, 0) << "the caller gets an ordinary descriptor";
    EXPECT_NE(::fcntl(created, F_GETFD) & FD_CLOEXEC, 0);
    ASSERT_EQ(::write(created, "abc", 3), 3);
    ::close(created);

    const int missing = common::openRegularFile(dir.file("none.bin").c_str(), O_RDONLY);
    EXPECT_EQ(missing, -1);
    EXPECT_EQ(errno, ENOENT);

    std::string bytes;
    EXPECT_EQ(common::readRegularFile(path.c_str(), bytes, 3), 0);
    EXPECT_EQ(bytes, "abc");
    EXPECT_EQ(common::readRegularFile(path.c_str(), bytes, 2), EFBIG);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(common::readRegularFile(dir.file("none.bin").c_str(), bytes, 2), ENOENT);
    EXPECT_TRUE(bytes.empty());
}

} // namespace
