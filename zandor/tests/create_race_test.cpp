// Two creators of one pack, new or replaced, each in its own process, the
// second coming while the first is held up inside its create: exactly one
// of them gets a pack, the other is refused with a line that says why, and
// every call the pack acknowledged to the one that won is in the pack
// afterwards.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <zandor/zandor.h>

#include "messages.h"
#include "nfs_locks.h"
#include "zandor_testing.h"

namespace {

using namespace zandor_testing;
using namespace common::literals;
namespace messages = zandor::messages;

// Pages each creator writes, one value on each.
constexpr uint32_t kPages = 20;

std::string ValueText(char who, uint32_t page)
{
    return std::string(1, who) + "-value-" + std::to_string(page);
}

// A page type with one field, then pages with a value each: the number of
// pages whose value the pack took, every call before it acknowledged.
uint32_t Write(ZandorPack* pack, char who)
{
    const unsigned char descr[1024] = {'T'};
    if (ZandorAddPageType(pack, descr) != 1 || ZandorAddField(pack, 1, descr, 0) != 1)
        return 0;
    for (uint32_t g = 1; g <= kPages; ++g) {
        if (ZandorCreatePage(pack, 1, 0) != g ||
            ZandorSetFieldValue(pack, g, 1, ValueText(who, g).c_str(), nullptr) != 1)
            return g - 1;
    }
    return kPages;
}

// A closed pack with something in it, at `path`.
void MakeOldPack(const std::string& path)
{
    ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(Write(pack, 'O'), kPages);
    ZandorPackClose(pack);
}

CreateSteps StepsOfCreate(int32_t mode, bool overPack)
{
    ScratchDir dir;
    if (overPack)
        MakeOldPack(PackPath(dir.path()));
    StepCounter counter;
    zandor::SetWriteSeam(&counter);
    ZandorPack* pack = ZandorPackCreate(PackPath(dir.path()).c_str(), mode);
    zandor::SetWriteSeam(nullptr);
    EXPECT_NE(pack, nullptr);
    ZandorPackClose(pack);
    return counter.steps;
}

// What the held creator reports: 'R' refused, or 'W' and the number of
// pages it wrote.
struct Outcome {
    bool created = false;
    uint32_t written = 0;
};

// A creator in a process of its own keeps its lines to itself.
void Quiet()
{
    basloSetConsoleHandler([](const char*, void*) {}, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
    basloSetReportHandler([](const BasloReport* report, void*) { return report->defaultAnswer; }, nullptr);
}

// Reports what a creator's create gave, writing into its pack where it got
// one and `writes` says so, and keeps the pack open until the other side
// has ended.
[[noreturn]] void ReportAndHold(ZandorPack* pack, bool writes, int out, int in)
{
    if (!pack) {
        SendByte(out, 'R');
        ::_exit(0);
    }
    const uint32_t written = writes ? Write(pack, 'B') : 0;
    SendByte(out, 'W');
    if (::write(out, &written, sizeof written) != sizeof written)
        ::_exit(9);
    if (ReceiveByte(in) != 'G')
        ::_exit(8);
    ::_exit(ZandorPackClose(pack) == 1 ? 0 : 7);
}

// The held creator: creates, held up at its `step`-th step, writes, and
// keeps the pack open until the other side has ended.
[[noreturn]] void HeldCreator(const std::string& path, int32_t mode, uint64_t step, int out, int in)
{
    Quiet();
    HoldUp hold(step, out, in);
    zandor::SetWriteSeam(&hold);
    ZandorPack* pack = ZandorPackCreate(path.c_str(), mode);
    zandor::SetWriteSeam(nullptr);
    ReportAndHold(pack, true, out, in);
}

Outcome ReadOutcome(int fd)
{
    Outcome outcome;
    const char tag = ReceiveByte(fd);
    outcome.created = tag == 'W';
    EXPECT_TRUE(tag == 'W' || tag == 'R') << "the held creator said " << int{tag};
    if (outcome.created && ::read(fd, &outcome.written, sizeof outcome.written) != sizeof outcome.written)
        ADD_FAILURE() << "the held creator's count did not come";
    return outcome;
}

// Every value acknowledged to `who`, and not a page more.
void ExpectWritten(const std::string& path, char who, uint32_t written)
{
    ZandorPack* pack = ZandorPackOpen(path.c_str(), nullptr);
    ASSERT_NE(pack, nullptr);
    std::vector<std::string> found, expected;
    for (uint32_t g = 1; g <= written; ++g) {
        const char* text = ZandorGetFieldValue(pack, g, 1, nullptr);
        found.push_back(text ? text : "<none>");
        expected.push_back(ValueText(who, g));
    }
    EXPECT_EQ(ZandorGetPagesCount(pack, 0, 0), static_cast<int32_t>(written));
    EXPECT_EQ(found, expected);
    ZandorPackClose(pack);
}

// The creator named `held` held up at its `step`-th step, and meanwhile a
// create through `other`, both with `mode`: exactly one gets the pack, whose
// files bear the name `files`, and the other is refused in sight.
void ExpectOneWinner(const std::filesystem::path& folder, const std::string& held, const std::string& other,
                     const std::string& files, int32_t mode, uint64_t step)
{
    const std::string heldPath = (folder / held).string();
    const std::string path = (folder / other).string();
    int toHeld[2], fromHeld[2];
    const pid_t pid =
        StartChild(toHeld, fromHeld, [&](int out, int in) { HeldCreator(heldPath, mode, step, out, in); });
    ASSERT_GE(pid, 0);

    ASSERT_EQ(ReceiveByte(fromHeld[0]), 'H') << "the held creator never reached its step";
    SendByte(toHeld[1], 'S');
    Reports reports;
    ZandorPack* pack = ZandorPackCreate(path.c_str(), mode);
    const uint32_t written = pack ? Write(pack, 'A') : 0;
    ZandorPackClose(pack);
    const Outcome outcome = ReadOutcome(fromHeld[0]);
    SendByte(toHeld[1], 'G');
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int fd : {toHeld[0], toHeld[1], fromHeld[0], fromHeld[1]})
        ::close(fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    EXPECT_NE(pack != nullptr, outcome.created) << "exactly one creator gets the pack";
    const std::string packPath = (folder / files).string();
    if (pack) {
        EXPECT_EQ(written, kPages);
        ExpectWritten(packPath, 'A', written);
    } else {
        EXPECT_EQ(outcome.written, kPages);
        ExpectWritten(packPath, 'B', outcome.written);
        // Refused in sight: the pack is named as in use or as there.
        const bool named = reports.HasLine({path, "уже открыт"_cp1251.view()}) ||
                           reports.HasLine({path, messages::kExists.view()}) ||
                           reports.HasAssertion("no pack at the path of a new pack");
        EXPECT_TRUE(named) << (reports.lines.empty() ? "no line" : reports.lines.front());
    }
}

// Where the held creator holds the other up: before its first deletion
// (the main file's) and its second, its first write, its new main file's
// taking its name, and its last step (the deletion of its lock file).
// None where a create did not count so many.
std::vector<uint64_t> HoldingSteps(int32_t mode, bool overPack)
{
    const CreateSteps steps = StepsOfCreate(mode, overPack);
    EXPECT_GT(steps.firstWrite, 2u);
    if (steps.firstWrite <= 2)
        return {};
    return {1, 2, steps.firstWrite, steps.count - 1, steps.count};
}

TEST(CreateRace, OfTwoCreatorsOfOnePackOneWinsAndKeepsAllItWasToldItWrote)
{
    // A new pack in each mode, and a pack replaced, with a local file
    // system's locks and a network share's.
    const std::tuple<int32_t, bool, bool> kinds[] = {{0, false, false}, {1, false, false}, {2, false, false},
                                                     {0, true, false},  {0, false, true},  {1, false, true},
                                                     {2, false, true},  {0, true, true}};
    for (const auto& [mode, overPack, nfs] : kinds) {
        const NfsLocks locks(nfs);
        for (const uint64_t step : HoldingSteps(mode, overPack)) {
            SCOPED_TRACE(std::string(LockSettingName(nfs)) + ", mode " + std::to_string(mode) +
                         (overPack ? " over a pack" : "") + ", held at step " + std::to_string(step));
            ScratchDir dir;
            if (overPack)
                MakeOldPack(PackPath(dir.path()));
            ExpectOneWinner(dir.path(), "pack.zandor", "pack.zandor", "pack.zandor", mode, step);
        }
    }
}

// The same where the two creators name the pack otherwise, one as its
// files are named, the other in Windows-1251 or in other letters, over a
// pack or making a new one: both wait for one lock file, and the one that
// waited finds the other's pack. (A new pack named in Windows-1251 is no
// file that a UTF-8 name finds.)
TEST(CreateRace, OfTwoCreatorsOfOnePackUnderTwoNamesOneWins)
{
    const std::string utf8 = "Отчёт.zandor";
    const std::string cp1251(("Отчёт.zandor"_cp1251).view());
    struct Naming {
        bool overPack;
        std::string held;
        std::string other;
        std::string files;
    };
    const Naming namings[] = {
        {true, cp1251, utf8, utf8},
        {true, utf8, cp1251, utf8},
        {true, "pack.zandor", "PACK.zandor", "pack.zandor"},
        {false, utf8, cp1251, utf8},
        {false, "pack.zandor", "PACK.zandor", "pack.zandor"},
    };
    for (const Naming& naming : namings) {
        const int32_t mode = naming.overPack ? 0 : 1;
        for (const uint64_t step : HoldingSteps(mode, naming.overPack)) {
            SCOPED_TRACE(naming.held + " held, " + naming.other + " meanwhile" +
                         (naming.overPack ? ", over a pack" : "") + ", held at step " + std::to_string(step));
            ScratchDir dir;
            if (naming.overPack)
                MakeOldPack((dir.path() / naming.files).string());
            ExpectOneWinner(dir.path(), naming.held, naming.other, naming.files, mode, step);
            EXPECT_EQ(FolderNames(dir.path()).size(), 14u) << "one pack's files and nothing else";
        }
    }
}

// A creator that starts when told to, with mode 1, and reports as the held
// creator does, writing nothing.
[[noreturn]] void StartedCreator(const std::string& path, int out, int in)
{
    Quiet();
    if (ReceiveByte(in) != 'S')
        ::_exit(8);
    ReportAndHold(ZandorPackCreate(path.c_str(), 1), false, out, in);
}

// Two creators of a new pack, each naming it in other letter case, started
// at one moment, round after round: in every round one of them makes it and
// the other is refused, as two creators of one name are. Neither waits for
// the other here at a step of its own: the two meet wherever they meet.
TEST(CreateRace, OfTwoCreatorsOfANewPackStartedAtOnceUnderNamesOfOtherCaseOneWins)
{
    constexpr int kRounds = 20;
    const std::pair<std::string, std::string> namings[] = {{"pack.zandor", "PACK.zandor"},
                                                           {"Отчёт.zandor", "ОТЧЁТ.zandor"}};
    for (const auto& [first, second] : namings) {
        SCOPED_TRACE(first + " and " + second);
        int twoPacks = 0;
        for (int round = 0; round < kRounds && !::testing::Test::HasFatalFailure(); ++round) {
            ScratchDir dir;
            int to[2][2], from[2][2];
            pid_t pids[2];
            for (int k = 0; k < 2; ++k) {
                const std::string path = (dir.path() / (k == 0 ? first : second)).string();
                pids[k] = StartChild(to[k], from[k], [&](int out, int in) { StartedCreator(path, out, in); });
                ASSERT_GE(pids[k], 0);
            }
            for (int k = 0; k < 2; ++k)
                SendByte(to[k][1], 'S');
            int made = 0;
            for (int k = 0; k < 2; ++k)
                made += ReadOutcome(from[k][0]).created ? 1 : 0;
            for (int k = 0; k < 2; ++k) {
                SendByte(to[k][1], 'G');
                int status = 0;
                ::waitpid(pids[k], &status, 0);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
                for (int fd : {to[k][0], to[k][1], from[k][0], from[k][1]})
                    ::close(fd);
            }
            EXPECT_GE(made, 1) << "neither made the pack in round " << round;
            twoPacks += made == 2 ? 1 : 0;
            if (made == 1) {
                EXPECT_EQ(FolderNames(dir.path()).size(), 14u) << "one pack's files and nothing else";
            }
        }
        EXPECT_EQ(twoPacks, 0) << "rounds of " << kRounds << " that made two packs";
    }
}

} // namespace
