// The special files that reader tests are handed: a socket lies where the
// test asked, however long the temporary folder's path is (a socket's
// address holds 108 bytes, and a Cyrillic letter takes two), and making it
// leaves this process's working folder where it was.

#include "engine_testing/child_run.h"
#include "engine_testing/scoped_cwd.h"
#include "engine_testing/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

bool isSocket(const fs::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

TEST(SpecialFiles, SocketLiesAtThePathGivenHoweverLongItIsAndNowhereElse)
{
    const engine_testing::ScratchDir scratch;
    const fs::path deep = scratch.path() / "очень длинная папка временных файлов" / "it's & $ # ещё одна папка";
    fs::create_directories(deep / "sub");
    ASSERT_GT(deep.string().size() + sizeof "/socket", 108u) << "the case needs a path no socket address holds";
    std::ofstream(deep / "taken") << "a file";

    struct Case {
        fs::path asked;  // as the test names it
        fs::path placed; // where the socket must lie, empty where none can
    };
    const Case cases[] = {
        {deep / "socket", deep / "socket"},
        {deep / "сокет с пробелом", deep / "сокет с пробелом"},
        {"sub/socket.bin", deep / "sub" / "socket.bin"},
        {"bare.sock", deep / "bare.sock"},
        {deep / "taken", {}},
        {deep / "no such folder" / "socket", {}},
        {deep / std::string(108, 'x'), {}},
    };
    const engine_testing::ScopedCwd inside(deep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.string());
        EXPECT_EQ(engine_testing::makeSocketFile(c.asked), !c.placed.empty());
        EXPECT_TRUE(c.placed.empty() || isSocket(c.placed));
        EXPECT_EQ(fs::current_path(), deep);
    }
    EXPECT_EQ(engine_testing::readBytes((deep / "taken").string()).size(), 6u) << "a file in the way is left alone";
}

} // namespace
