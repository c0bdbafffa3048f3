// The converter's pack: made where there is none, taken where there is one,
// never made over one that holds values; made again after a create killed
// at any of its steps; taken by both of two converters that make one new
// pack at the same moment; and never reached through a link.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <brekka/brekka.h>
#include <engine_testing/console_lines.h>
#include <engine_testing/scratch_dir.h>
#include <zandor/zandor.h>

#include "nfs_locks.h"
#include "step_seams.h"
#include "value_pack.h"

namespace {

namespace fs = std::filesystem;
using engine_testing::ConsoleLines;
using engine_testing::ScratchDir;
using namespace zandor_testing;
using Files = std::map<std::string, std::vector<unsigned char>>;

std::string PackAt(const ScratchDir& dir)
{
    return dir.file("ideal.zandor");
}

int CreateZandor(const std::string& path)
{
    char state[60] = {};
    char scratch[256] = {};
    return Brekka_CreateZandor("", path.c_str(), state, scratch);
}

Files FolderFiles(const fs::path& folder)
{
    Files files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = engine_testing::readBytes(entry.path().string());
    return files;
}

std::vector<std::string> Names(const Files& files)
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files)
        names.push_back(name);
    return names;
}

// A closed pack at `path` holding one page with the value "kept".
void MakePackWithValue(const std::string& path)
{
    ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(WriteOneValue(pack, "kept"));
    ZandorPackClose(pack);
}

// The names of a pack's files, as a new pack at `path` has them.
std::vector<std::string> PackFileNames()
{
    ScratchDir dir;
    ZandorPackClose(ZandorPackCreate(PackAt(dir).c_str(), 1));
    return Names(FolderFiles(dir.path()));
}

void Patch(const std::string& file, std::streamoff offset, unsigned char byte)
{
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(offset);
    out.put(static_cast<char>(byte));
}

TEST(CreateZandor, TakesAPackThatOpensAndMakesOneWhereNoneIs)
{
    struct Case {
        const char* name;
        std::function<void(const ScratchDir&)> before;
        int result;
        std::vector<std::string> values; // for result 1: those of the pack afterwards
    };
    const Case cases[] = {
        {"nothing", [](const ScratchDir&) {}, 1, {}},
        {"a pack with a value", [](const ScratchDir& dir) { MakePackWithValue(PackAt(dir)); }, 1, {"kept"}},
        // What a create killed part-way left when creates made the main file
        // first and wrote its header last: an empty main file beside record
        // files with their headers.
        {"an unfinished create of before",
         [](const ScratchDir& dir) {
             ZandorPackClose(ZandorPackCreate(PackAt(dir).c_str(), 1));
             fs::resize_file(PackAt(dir), 0);
             for (const char* suffix : {"$04", "$05", "$06", "$07", "$08", "$09", "$10", "$11", "$12"})
                 fs::remove(dir.file(std::string("ideal.") + suffix));
         },
         1,
         {}},
        {"a pack with a value whose main header has another version",
         [](const ScratchDir& dir) {
             MakePackWithValue(PackAt(dir));
             Patch(PackAt(dir), 16, 2);
         },
         0,
         {}},
        {"a pack with a value whose value file lost its records",
         [](const ScratchDir& dir) {
             MakePackWithValue(PackAt(dir));
             fs::resize_file(dir.file("ideal.$07"), 16);
         },
         0,
         {}},
        {"a file that is no pack", [](const ScratchDir& dir) { std::ofstream(PackAt(dir)) << "not a pack"; }, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        c.before(dir);
        const Files before = FolderFiles(dir.path());
        ConsoleLines console;
        EXPECT_EQ(CreateZandor(PackAt(dir)), c.result);
        if (c.result == 1) {
            EXPECT_EQ(ValuesAt(PackAt(dir)), c.values);
            EXPECT_EQ(Names(FolderFiles(dir.path())), PackFileNames());
        } else {
            EXPECT_EQ(FolderFiles(dir.path()), before) << "a pack that does not open is left as it is";
            EXPECT_TRUE(std::any_of(console.lines.begin(), console.lines.end(), [](const std::string& line) {
                return line.find("is there but does not open") != std::string::npos;
            }));
        }
    }
}

// A link under the pack's name is no pack, whatever it leads to: not a pack
// that another holder has open elsewhere (which would pass for this pack
// held), nor nothing (where no pack is made). The converter refuses, in
// sight, and what the link leads to stays as it was.
TEST(CreateZandor, TakesNoPackThroughALink)
{
    ScratchDir dir;
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directory(elsewhere);
    const std::string held = (elsewhere / "held.zandor").string();
    MakePackWithValue(held);
    ZandorPack* holder = ZandorPackOpen(held.c_str(), nullptr);
    ASSERT_NE(holder, nullptr);
    const Files heldFiles = FolderFiles(elsewhere);
    for (const std::string& target : {held, (elsewhere / "nothing.zandor").string()}) {
        SCOPED_TRACE("a link to " + target);
        ScratchDir packs;
        fs::create_symlink(target, PackAt(packs));
        ConsoleLines console;
        EXPECT_EQ(CreateZandor(PackAt(packs)), 0);
        EXPECT_TRUE(std::any_of(console.lines.begin(), console.lines.end(), [](const std::string& line) {
            return line.find("pack converter: pack") != std::string::npos;
        }));
        EXPECT_TRUE(fs::is_symlink(PackAt(packs)));
        EXPECT_EQ(Names(FolderFiles(packs.path())), std::vector<std::string>{"ideal.zandor"});
        EXPECT_EQ(FolderFiles(elsewhere), heldFiles);
    }
    ZandorPackClose(holder);
}

// Runs `body` in a child process killed at its n-th step of writing in the
// given way: true when it was killed there, false when it ended first.
bool KilledAt(StepKiller::Way way, uint64_t n, const std::function<void()>& body)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        basloSetConsoleHandler([](const char*, void*) {}, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
        StepKiller killer(way, n);
        zandor::SetWriteSeam(&killer);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << status;
    return WIFSIGNALED(status);
}

// A create killed at each of its steps, in each way: the converter's own on
// a new path, and another program's replacing a pack that holds a value.
// The converter called next gives 1 every time, with a pack that opens: the
// one that was there while its main file stands, else a new, empty one.
TEST(CreateZandor, GoesOnAfterACreateKilledAtAnyStep)
{
    struct Killed {
        const char* name;
        bool overPack;
        std::function<void(const std::string&)> create;
    };
    const Killed creates[] = {
        {"the converter's create", false, [](const std::string& path) { CreateZandor(path); }},
        {"a create replacing a pack", true,
         [](const std::string& path) { ZandorPackClose(ZandorPackCreate(path.c_str(), 0)); }},
    };
    const std::vector<std::string> packFiles = PackFileNames();
    Files withValue;
    {
        ScratchDir dir;
        MakePackWithValue(PackAt(dir));
        withValue = FolderFiles(dir.path());
    }
    int kills = 0;
    for (const Killed& killed : creates) {
        for (const StepKiller::Way way : StepKiller::kWays) {
            for (uint64_t n = 1;; ++n) {
                SCOPED_TRACE(std::string(killed.name) + ", way " + std::to_string(static_cast<int>(way)) +
                             ", killed at step " + std::to_string(n));
                ScratchDir dir;
                const std::string path = PackAt(dir);
                for (const auto& [name, bytes] : killed.overPack ? withValue : Files{})
                    engine_testing::writeBytes(dir.file(name), bytes);
                const auto oldMain = engine_testing::readBytes(path);
                if (!KilledAt(way, n, [&] { killed.create(path); }))
                    break;
                ++kills;
                const bool oldPackStands = killed.overPack && engine_testing::readBytes(path) == oldMain;

                ConsoleLines console;
                ASSERT_EQ(CreateZandor(path), 1) << (console.lines.empty() ? "" : console.lines.front());
                EXPECT_EQ(ValuesAt(path),
                          oldPackStands ? std::vector<std::string>{"kept"} : std::vector<std::string>{});
                EXPECT_EQ(Names(FolderFiles(dir.path())), packFiles) << "a pack's files and nothing else";
                if (HasFailure())
                    return;
            }
        }
    }
    EXPECT_GT(kills, 60);
}

// The steps `run` takes.
CreateSteps StepsOf(const std::function<void(const std::string& path)>& run)
{
    ScratchDir dir;
    StepCounter counter;
    zandor::SetWriteSeam(&counter);
    run(PackAt(dir));
    zandor::SetWriteSeam(nullptr);
    return counter.steps;
}

// The converter that comes while another is held up in its create (before
// its first deletion, at its first write, before and after its new main
// file takes its name), in the commit of the image root it sets, or at the
// last step of its close.
TEST(CreateZandor, TwoConvertersMakingOnePackAtOnceBothGetIt)
{
    const CreateSteps create =
        StepsOf([](const std::string& path) { ZandorPackClose(ZandorPackCreate(path.c_str(), 1)); });
    const uint64_t all = StepsOf([](const std::string& path) { CreateZandor(path); }).count;
    ASSERT_GT(all, create.count + 1);
    for (const bool nfs : kLockSettings) {
        const NfsLocks locks(nfs);
        for (const uint64_t step :
             {uint64_t{1}, create.firstWrite, create.count - 1, create.count, create.count + 1, all}) {
            SCOPED_TRACE(std::string(LockSettingName(nfs)) + ", held at step " + std::to_string(step));
            ScratchDir dir;
            const std::string path = PackAt(dir);
            int toHeld[2], fromHeld[2];
            ASSERT_EQ(::pipe(toHeld), 0);
            ASSERT_EQ(::pipe(fromHeld), 0);
            std::fflush(nullptr);
            const pid_t held = ::fork();
            if (held == 0) {
                basloSetConsoleHandler([](const char*, void*) {}, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
                HoldUp hold(step, fromHeld[1], toHeld[0]);
                zandor::SetWriteSeam(&hold);
                ::_exit(CreateZandor(path) == 1 ? 0 : 1);
            }
            ASSERT_EQ(ReceiveByte(fromHeld[0]), 'H') << "the held converter never reached its step";
            SendByte(toHeld[1], 'S');
            ConsoleLines console;
            EXPECT_EQ(CreateZandor(path), 1) << (console.lines.empty() ? "" : console.lines.front());
            int status = 0;
            ::waitpid(held, &status, 0);
            for (int fd : {toHeld[0], toHeld[1], fromHeld[0], fromHeld[1]})
                ::close(fd);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the held converter: status " << status;
            EXPECT_EQ(ValuesAt(path), std::vector<std::string>{});
            if (HasFailure())
                return;
        }
    }
}

} // namespace
