// A writer process killed at random points, hundreds of times: after each
// kill the pack opens, passes the checker, and holds what the last
// acknowledged commit left, or what the commit in flight was making.
//
// The writer takes the pack's content from the checker, then reports each
// commit on a pipe before it begins ("B" and its operations) and once it is
// done ("E"). It dies by SIGKILL: from the test after a random delay, or
// from the write seam just before or just after its n-th write, or with
// that write torn. Now and then the first open after a kill is itself
// killed during its rollback, once or twice, and now and then, on copies of
// what the writer left, at each of its steps in each of the three ways.
// Between commits the writer now and then closes and opens the pack again.
//
// After each round the links and frames the open pack answers through its
// calls must be those its files hold.
//
// ZANDOR_CRASH_SEED and ZANDOR_CRASH_ROUNDS repeat or lengthen a run.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>

#include <zandor/zandor.h>

#include "fork_server.h"
#include "pack_checker.h"
#include "pack_model.h"
#include "pack_writer.h"
#include "write_seam.h"
#include "zandor_pack2.h"
#include "zandor_testing.h"

namespace {

using namespace zandor_testing;

constexpr int kCommitsPerLife = 40;
constexpr int kWritesPerLife = 300;

enum class Death : uint32_t {
    kBeforeWrite, // just before the n-th write
    kAfterWrite,  // just after it
    kTornWrite,   // with part of it written
    kAfterCut,    // just after the n-th cut of a file's length: a commit done, not yet reported
    kAfterDelay,  // at a random time after the pack opened
};
constexpr int kWriterDeaths = 5;
// The ways a recovering open dies: at each of its steps, which are writes,
// cuts and deletions.
constexpr Death kOpenDeaths[] = {Death::kBeforeWrite, Death::kAfterWrite, Death::kTornWrite};

// Who dies: the writer, or an open of the pack (whose rollback of a journal
// left behind makes its steps).
enum class Role : uint32_t { kWriter, kOpen };

struct Request {
    Death death;
    uint32_t seed;
    uint64_t n;
    Role role = Role::kWriter;
};

// Stops the process at its n-th write, or cut, from now.
class Killer final : public zandor::WriteSeam {
public:
    explicit Killer(const Request& request) : request(request), rng(request.seed) {}

    int Allow(uint64_t, int length) override
    {
        cut = length == 0;
        if (request.death == Death::kAfterCut ? !cut : ++writes != request.n)
            return length;
        // Torn inside: at least one byte lands, and not all of them.
        if (request.death == Death::kTornWrite && length > 1)
            return 1 + static_cast<int>(rng() % static_cast<uint32_t>(length - 1));
        if (request.death == Death::kBeforeWrite || request.death == Death::kTornWrite)
            ::raise(SIGKILL);
        return length;
    }
    void Torn(uint64_t) override { ::raise(SIGKILL); }
    void After(uint64_t) override
    {
        if (request.death == Death::kAfterWrite ? writes == request.n
                                                 : request.death == Death::kAfterCut && cut && ++cuts == request.n)
            ::raise(SIGKILL);
    }

private:
    Request request;
    std::mt19937 rng;
    uint64_t writes = 0;
    uint64_t cuts = 0;
    bool cut = false; // the step under way
};

void Send(int fd, char tag, const std::string& payload = {})
{
    std::string message(1, tag);
    const uint32_t length = static_cast<uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), sizeof length);
    message += payload;
    for (size_t done = 0; done < message.size();) {
        const ssize_t n = ::write(fd, message.data() + done, message.size() - done);
        if (n <= 0)
            ::_exit(4);
        done += static_cast<size_t>(n);
    }
}

// The writer's life: exits 0 after its commits, 2 when the pack does not
// open, 3 when an operation fails.
[[noreturn]] void WriterLife(const std::string& path, const std::string& sourcePath, const Request& request, int out)
{
    PackModel model = CheckPack(path).content;
    Killer killer(request);
    if (request.death != Death::kAfterDelay)
        zandor::SetWriteSeam(&killer);
    ZandorPack* source = ZandorPackOpen(sourcePath.c_str(), nullptr);
    ZandorPack2 pack;
    if (!source || !pack.Open(path.c_str(), 0))
        ::_exit(2);
    Send(out, 'O');
    std::mt19937 rng(request.seed);
    PackWriter writer(pack, source);
    for (int commit = 0; commit < kCommitsPerLife; ++commit) {
        if (rng() % 10 == 0 && (!pack.Close() || !pack.Open(path.c_str(), 0)))
            ::_exit(6);
        std::vector<Op> ops;
        const int count = 1 + static_cast<int>(rng() % 3);
        for (int i = 0; i < count; ++i) {
            ops.push_back(RandomOp(model, rng));
            Apply(model, ops.back());
        }
        Send(out, 'B', Encode(ops));
        {
            ZandorPack::Commit outer(pack); // each operation's own commit joins it
            for (const Op& op : ops) {
                if (!writer.Apply(op))
                    ::_exit(3);
            }
        }
        Send(out, 'E');
    }
    ::_exit(pack.Close() ? 0 : 5);
}

// An open of the pack killed at its n-th step, as a rollback may be.
[[noreturn]] void KilledOpen(const std::string& path, const Request& request)
{
    Killer killer(request);
    zandor::SetWriteSeam(&killer);
    ::_exit(ZandorPackClose(ZandorPackOpen(path.c_str(), 0)) == 1 ? 0 : 1);
}

struct Life {
    bool opened = false;
    std::vector<std::vector<Op>> done; // acknowledged commits, in order
    std::optional<std::vector<Op>> inFlight;
};

Life Parse(const std::string& report)
{
    Life life;
    size_t at = 0;
    while (report.size() - at >= 5) {
        const char tag = report[at];
        uint32_t length;
        std::memcpy(&length, report.data() + at + 1, sizeof length);
        if (report.size() - at - 5 < length)
            break; // cut off by the kill
        const std::string payload = report.substr(at + 5, length);
        at += 5 + length;
        if (tag == 'O') {
            life.opened = true;
        } else if (tag == 'B') {
            life.inFlight = Decode(payload);
        } else if (tag == 'E' && life.inFlight) {
            life.done.push_back(*life.inFlight);
            life.inFlight.reset();
        }
    }
    return life;
}

// The request, and for an open the pack it opens.
std::string Encoded(const Request& request, const std::string& path = {})
{
    return std::string(reinterpret_cast<const char*>(&request), sizeof request) + path;
}

uint32_t FromEnvironment(const char* name, uint32_t fallback)
{
    const char* value = std::getenv(name);
    return value ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : fallback;
}

// The crash test's source of merges: one unnamed page type with one
// unnamed field, one page with one value.
void MakeSource(const std::string& path)
{
    ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
    ASSERT_NE(pack, nullptr);
    const unsigned char descr[1024] = {};
    ASSERT_EQ(ZandorAddPageType(pack, descr), 1u);
    ASSERT_EQ(ZandorAddField(pack, 1, descr, 0), 1u);
    ASSERT_EQ(ZandorCreatePage(pack, 1, 0), 1u);
    unsigned char geometry[16];
    GeometryOf(kMergedSeed, geometry);
    {
        Reports reports; // the page has no image for the value's frame
        ASSERT_EQ(ZandorSetFieldValue(pack, 1, 1, kMergedText, geometry), 0);
    }
    ASSERT_EQ(ZandorPackClose(pack), 1);
}

// The links and frames the pack's calls give, against its files.
void ExpectLinksAndFramesAsStored(const std::string& path, const PackModel& stored)
{
    ZandorPack* pack = ZandorPackOpen(path.c_str(), nullptr);
    ASSERT_NE(pack, nullptr);
    auto walk = [](auto next) {
        std::vector<uint32_t> found;
        for (uint32_t h = next(0); h != 0 && found.size() < 1000; h = next(h))
            found.push_back(h);
        return found;
    };
    for (uint32_t g = 1; g <= stored.pages; ++g) {
        EXPECT_EQ(walk([&](uint32_t i) { return ZandorGetNextImage(pack, i, 10, g); }), ImagesOfPage(stored, g))
            << "images of page " << g;
    }
    size_t unlinked = 0;
    for (uint32_t i = 1; i <= stored.images; ++i) {
        const std::vector<uint32_t> pages = PagesOfImage(stored, i);
        unlinked += pages.empty() ? 1 : 0;
        EXPECT_EQ(walk([&](uint32_t g) { return ZandorGetNextPage(pack, g, 10, i); }), pages) << "pages of image " << i;
        tagZandorFrameQuery query{2, 2, 0, 0, i};
        EXPECT_EQ(walk([&](uint32_t n) { return ZandorGetNextFrame(pack, n, &query, nullptr); }),
                  FramesOfImage(stored, i))
            << "frames of image " << i;
    }
    EXPECT_EQ(ZandorGetImagesCount(pack, 1, 0), static_cast<int32_t>(unlinked));
    ZandorPackClose(pack);
}

bool KilledBySigkill(int status)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Rounds after which the recovering open is killed at each of its steps.
constexpr int kSweepEvery = 16;

// The files of `from`, in a new folder.
class Copy {
public:
    explicit Copy(const std::map<std::string, Bytes>& from)
    {
        for (const auto& [name, bytes] : from)
            engine_testing::writeBytes(dir.file(name), bytes);
    }
    std::string Path() const { return PackPath(dir.path()); }
    ScratchDir dir;
};

// The open that recovers what the writer left in `folder`, killed at each
// of its steps in each way, on a copy each time; every other time a second
// open is killed on what the first left, at a random step. The open after
// them must finish the rollback: the pack opens, sound, holding what an open
// that was not killed gives. Gives the number of kills.
int SweepRecoveries(ForkServer& server, const std::filesystem::path& folder, uint32_t seed)
{
    const auto left = FolderFiles(folder);
    PackModel recovered;
    {
        const Copy copy(left);
        ZandorPack* pack = ZandorPackOpen(copy.Path().c_str(), nullptr);
        EXPECT_NE(pack, nullptr);
        if (!pack)
            return 0;
        ZandorPackClose(pack);
        recovered = CheckPack(copy.Path()).content;
    }
    std::mt19937 rng(seed);
    int killed = 0;
    for (const Death death : kOpenDeaths) {
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE("recovering open killed at step " + std::to_string(n) + " way " +
                         std::to_string(static_cast<int>(death)));
            const Copy copy(left);
            const std::string path = copy.Path();
            const auto result = server.Run(Encoded(Request{death, static_cast<uint32_t>(rng()), n, Role::kOpen}, path));
            if (WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0)
                break; // past the open's last step
            EXPECT_TRUE(KilledBySigkill(result.status)) << "the open ended with status " << result.status;
            ++killed;
            if (n % 2 == 0) {
                const Death again = kOpenDeaths[rng() % std::size(kOpenDeaths)];
                server.Run(Encoded(Request{again, static_cast<uint32_t>(rng()), 1 + rng() % n, Role::kOpen}, path));
            }
            Reports reports;
            ZandorPack* pack = ZandorPackOpen(path.c_str(), nullptr);
            EXPECT_NE(pack, nullptr) << (reports.lines.empty() ? "no line" : reports.lines.front());
            if (!pack)
                return killed;
            ZandorPackClose(pack);
            EXPECT_EQ(FolderNames(copy.dir.path()).size(), 14u) << "a pack's files and nothing else";
            const CheckedPack found = CheckPack(path);
            EXPECT_TRUE(found.violations.empty()) << found.violations.front();
            EXPECT_TRUE(found.content == recovered) << Difference(found.content, recovered);
            if (::testing::Test::HasFailure())
                return killed;
        }
    }
    return killed;
}

TEST(CrashSafety, KilledWriterLeavesThePackAtACommit)
{
    const uint32_t seed = FromEnvironment("ZANDOR_CRASH_SEED", 20240611);
    const int rounds = static_cast<int>(FromEnvironment("ZANDOR_CRASH_ROUNDS", 200));
    SCOPED_TRACE("ZANDOR_CRASH_SEED=" + std::to_string(seed));
    ScratchDir dir;
    const std::string path = PackPath(dir.path());
    ASSERT_EQ(ZandorPackClose(ZandorPackCreate(path.c_str(), 1)), 1);
    ScratchDir sourceDir;
    const std::string sourcePath = PackPath(sourceDir.path());
    MakeSource(sourcePath);
    if (HasFatalFailure())
        return;
    ForkServer server([&path, &sourcePath](const std::string& bytes, int out) {
        basloSetConsoleHandler([](const char*, void*) {}, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
        Request request;
        std::memcpy(&request, bytes.data(), sizeof request);
        if (request.role == Role::kOpen)
            KilledOpen(bytes.size() > sizeof request ? bytes.substr(sizeof request) : path, request);
        WriterLife(path, sourcePath, request, out);
    });

    std::mt19937 rng(seed);
    PackModel model;
    int recoveries = 0;
    int kills = 0;
    int undone = 0;
    int kept = 0;
    int commits = 0;
    std::map<Op::Kind, int> kinds; // acknowledged operations of each kind
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Death death = static_cast<Death>(round % kWriterDeaths);
        const Request request{death, static_cast<uint32_t>(rng()),
                              1 + rng() % (death == Death::kAfterCut ? kCommitsPerLife / 2 : kWritesPerLife)};
        const auto delay = std::chrono::microseconds(rng() % 4000);
        const auto result = server.Run(Encoded(request), [&](const std::string& report) {
            return request.death == Death::kAfterDelay && !report.empty()
                ? std::optional(ForkServer::Clock::now() + delay)
                : std::nullopt;
        });
        ASSERT_TRUE(KilledBySigkill(result.status) || (WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0))
            << "writer ended with status " << result.status;
        kills += KilledBySigkill(result.status) ? 1 : 0;
        const Life life = Parse(result.report);
        commits += static_cast<int>(life.done.size());
        for (const auto& ops : life.done) {
            for (const Op& op : ops) {
                Apply(model, op);
                ++kinds[op.kind];
            }
        }
        PackModel ahead = model;
        if (life.inFlight) {
            for (const Op& op : *life.inFlight)
                Apply(ahead, op);
        }

        if (round % kSweepEvery == 1) {
            recoveries += SweepRecoveries(server, dir.path(), static_cast<uint32_t>(rng()));
            if (HasFailure())
                return;
        }
        // Once or twice, the open after the kill is killed itself.
        for (int open = 0; round % 4 == 1 && open < 1 + round % 8 / 4; ++open) {
            const Death death = kOpenDeaths[rng() % std::size(kOpenDeaths)];
            server.Run(Encoded(Request{death, static_cast<uint32_t>(rng()), 1 + rng() % 12, Role::kOpen}));
        }
        ZandorPack* pack = ZandorPackOpen(path.c_str(), 0);
        ASSERT_NE(pack, nullptr);
        ASSERT_EQ(ZandorPackClose(pack), 1);
        ASSERT_EQ(FolderNames(dir.path()).size(), 14u) << "a pack's files and nothing else";

        const CheckedPack found = CheckPack(path);
        ASSERT_TRUE(found.violations.empty()) << found.violations.front();
        ExpectLinksAndFramesAsStored(path, found.content);
        if (HasFailure())
            return;
        if (found.content == model) {
            undone += life.inFlight ? 1 : 0;
        } else {
            ASSERT_TRUE(life.inFlight && found.content == ahead)
                << "neither the last commit nor the one in flight:\n" << Difference(found.content, model);
            ++kept;
            model = ahead;
        }
    }
    // The fixture script's reader finds what every pack must hold too.
    const ReadBack read = ReadWithScript(path);
    EXPECT_TRUE(read.ok) << read.failure;
    // The run reached what it is for: kills inside commits, both ways out.
    EXPECT_GT(kills, rounds / 2);
    EXPECT_GT(undone, 0);
    EXPECT_GT(kept, 0);
    EXPECT_GT(recoveries, 0);
    for (Op::Kind kind : {Op::kLink, Op::kUnlink, Op::kSetFramedValue, Op::kMerge, Op::kSetPageImage})
        EXPECT_GT(kinds[kind], 0) << "operations of kind " << int{kind};
    std::printf("crash test: %d rounds, %d kills, %d commits done, in flight %d undone and %d kept; %d links, %d "
                "unlinks, %d framed values, %d merges; %d recovering opens killed on copies\n",
                rounds, kills, commits, undone, kept, kinds[Op::kLink], kinds[Op::kUnlink], kinds[Op::kSetFramedValue],
                kinds[Op::kMerge], recoveries);
}

struct CreateRequest {
    Request kill;
    int32_t mode;
};

// The pack at `path` given something to lose: a page type, a page and a
// value.
void AddContent(const std::string& path)
{
    ZandorPack* pack = ZandorPackOpen(path.c_str(), nullptr);
    ASSERT_NE(pack, nullptr);
    const unsigned char descr[1024] = {'T'};
    const uint32_t type = ZandorAddPageType(pack, descr);
    ASSERT_NE(ZandorAddField(pack, type, descr, 0), 0u);
    const uint32_t page = ZandorCreatePage(pack, type, 0);
    ASSERT_EQ(ZandorSetFieldValue(pack, page, ZandorGetFieldsCount(pack, 0, 0), "kept", nullptr), 1);
    ASSERT_EQ(ZandorPackClose(pack), 1);
}

// A create killed at each of its writes, deletions and cuts in turn, made
// over what the kill before left or, every other time, over a pack that
// holds something. After each kill, on a copy of what it left, the pack
// either opens, as it was or new, or a create with mode 1 or 2 makes it
// again without a report.
TEST(CrashSafety, KilledCreateLeavesAPackOrOneToMakeAgain)
{
    ScratchDir dir;
    const std::string path = PackPath(dir.path());
    ForkServer server([&path](const std::string& bytes, int) {
        basloSetConsoleHandler([](const char*, void*) {}, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
        CreateRequest request;
        std::memcpy(&request, bytes.data(), sizeof request);
        Killer killer(request.kill);
        zandor::SetWriteSeam(&killer);
        ZandorPack* pack = ZandorPackCreate(path.c_str(), request.mode);
        ::_exit(pack && ZandorPackClose(pack) == 1 ? 0 : 2);
    });
    bool whole = false; // a pack that opens lies at the path
    int kills = 0;
    int opened = 0;
    int madeAgain = 0;
    const Death deaths[] = {Death::kBeforeWrite, Death::kAfterWrite, Death::kTornWrite};
    for (uint64_t d = 0; d < std::size(deaths); ++d) {
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE("death " + std::to_string(d) + ", step " + std::to_string(n));
            if ((n + d) % 2 == 0) {
                if (!whole) {
                    ASSERT_EQ(ZandorPackClose(ZandorPackCreate(path.c_str(), 1)), 1);
                }
                whole = true;
                AddContent(path);
            }
            const PackModel before = whole ? CheckPack(path).content : PackModel{};
            const CreateRequest request{{deaths[d], static_cast<uint32_t>(n), n},
                                        whole ? 0 : static_cast<int32_t>(n / 2 % 3)};
            const auto result = server.Run(std::string(reinterpret_cast<const char*>(&request), sizeof request));
            if (WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0) {
                whole = true;
                break; // past the create's last step
            }
            ASSERT_TRUE(KilledBySigkill(result.status)) << "the create ended with status " << result.status;
            ++kills;

            ScratchDir copy;
            for (const auto& [name, bytes] : FolderFiles(dir.path()))
                engine_testing::writeBytes(copy.file(name), bytes);
            const std::string copied = PackPath(copy.path());
            Reports reports;
            ZandorPack* pack = ZandorPackOpen(copied.c_str(), nullptr);
            whole = pack != nullptr;
            if (whole) {
                ++opened;
                ASSERT_EQ(ZandorPackClose(pack), 1);
                const CheckedPack found = CheckPack(copied);
                ASSERT_TRUE(found.violations.empty()) << found.violations.front();
                EXPECT_TRUE(found.content == before || found.content == PackModel{});
            } else {
                ++madeAgain;
                reports.Clear();
                pack = ZandorPackCreate(copied.c_str(), 1 + static_cast<int32_t>(n % 2));
                ASSERT_NE(pack, nullptr) << (reports.lines.empty() ? "" : reports.lines.front());
                ASSERT_EQ(ZandorPackClose(pack), 1);
                EXPECT_TRUE(reports.Empty())
                    << (reports.lines.empty() ? reports.assertions.front() : reports.lines.front());
            }
            EXPECT_EQ(FolderNames(copy.path()).size(), 14u) << "a pack's files and nothing else";
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(opened, 0);
    EXPECT_GT(madeAgain, 0);
    std::printf("create crash test: %d kills, %d packs opened, %d made again\n", kills, opened, madeAgain);
}

} // namespace
