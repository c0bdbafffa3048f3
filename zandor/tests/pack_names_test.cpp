// Whatever another user may put under a name of a pack in a shared folder
// (a symbolic link to a file, to a folder or to nothing, a FIFO, a folder)
// is never followed, opened or written through: a create or an open either
// refuses, naming the file and what stands there, or deletes the name and
// makes a file of its own. What a link leads to stays as it was, nothing is
// made where a dangling one points, and a hard link is a plain file like
// any other, whose bytes nothing here changes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <engine_testing/child_run.h>
#include <engine_testing/scoped_locale.h>
#include <engine_testing/utf8_reader.h>
#include <zandor/zandor.h>

#include "messages.h"
#include "zandor_testing.h"

namespace {

namespace fs = std::filesystem;
using namespace zandor_testing;
namespace messages = zandor::messages;

// Every name a create or an open makes or opens beside the main file.
const char* const kSuffixes[] = {"zandor", "$00", "$01", "$02", "$03", "$04", "$05", "$06", "$07",
                                 "$08",    "$09", "$10", "$11", "$12", "$jn", "$lk", "$nw"};

enum class Kind { kLinkToFile, kLinkToFolder, kDanglingLink, kFifo, kFolder, kHardLink };

struct Stranger {
    Kind kind;
    const char* what;
};

const Stranger kStrangers[] = {
    {Kind::kLinkToFile, "a link to an empty file"},
    {Kind::kLinkToFolder, "a link to a folder"},
    {Kind::kDanglingLink, "a link to nothing"},
    {Kind::kFifo, "a FIFO"},
    {Kind::kFolder, "a folder"},
    {Kind::kHardLink, "a hard link to a file of another owner"},
};

constexpr uid_t kAnotherOwner = 65534;
constexpr const char* kKeptBytes = "old";

// What the strangers lead to, in a folder beside the pack's: an empty file
// (which a record file's open would give its header), a folder, a name with
// nothing under it, and a file of another owner (when the test runs as
// root: otherwise its own).
class Elsewhere {
public:
    explicit Elsewhere(const fs::path& folder)
        : empty(folder / "empty"), inside(folder / "folder"), nowhere(folder / "nowhere"), kept(folder / "kept")
    {
        fs::create_directory(folder);
        std::ofstream(empty).flush();
        fs::create_directory(inside);
        std::ofstream(kept) << kKeptBytes;
        if (::geteuid() == 0 && ::chown(kept.c_str(), kAnotherOwner, kAnotherOwner) != 0)
            throw std::runtime_error("the kept file cannot be given to another owner");
    }

    // Puts `kind` under the name `at`.
    bool Plant(Kind kind, const fs::path& at) const
    {
        std::error_code error;
        switch (kind) {
        case Kind::kLinkToFile: fs::create_symlink(empty, at, error); break;
        case Kind::kLinkToFolder: fs::create_directory_symlink(inside, at, error); break;
        case Kind::kDanglingLink: fs::create_symlink(nowhere, at, error); break;
        case Kind::kFifo: return engine_testing::makeFifo(at);
        case Kind::kFolder: fs::create_directory(at, error); break;
        case Kind::kHardLink: fs::create_hard_link(kept, at, error); break;
        }
        return !error;
    }

    // What is no longer as it was; "" when nothing.
    std::string Changed() const
    {
        std::error_code error;
        if (!fs::is_regular_file(empty) || fs::file_size(empty, error) != 0)
            return "the linked file was written";
        if (!fs::is_empty(inside, error))
            return "a file was made in the linked folder";
        if (fs::exists(fs::symlink_status(nowhere)))
            return "a file was made where the dangling link points";
        const Bytes kept = readBytes(this->kept.string());
        if (std::string(kept.begin(), kept.end()) != kKeptBytes)
            return "the hard-linked file was written";
        return "";
    }

private:
    fs::path empty;
    fs::path inside;
    fs::path nowhere;
    fs::path kept;
};

const char* KindWord(Kind kind)
{
    switch (kind) {
    case Kind::kFifo: return messages::kFifo.c_str();
    case Kind::kFolder: return messages::kFolder.c_str();
    default: return messages::kSymbolicLink.c_str();
    }
}

enum class Outcome {
    kMade,            // the call succeeds
    kRefusedNamingIt, // it fails, and a line names the file and what stands there
    kAny,             // a plain file under the name: read as what it holds
};

struct Setting {
    bool create;
    const char* suffix;
    Stranger stranger;
};

// A create locks its lock file and the main file, and deletes every other
// name, which only a folder withstands; an open opens every name but the
// lock file and the new main file.
Outcome Expected(const Setting& s)
{
    const std::string suffix = s.suffix;
    const bool plain = s.stranger.kind == Kind::kHardLink;
    if (s.create) {
        if (suffix == "$lk")
            return plain ? Outcome::kMade : Outcome::kRefusedNamingIt;
        if (suffix == "zandor")
            return plain ? Outcome::kAny : Outcome::kRefusedNamingIt;
        return s.stranger.kind == Kind::kFolder ? Outcome::kRefusedNamingIt : Outcome::kMade;
    }
    if (suffix == "$lk" || suffix == "$nw")
        return Outcome::kMade;
    return plain ? Outcome::kAny : Outcome::kRefusedNamingIt;
}

// The call in a folder where the stranger stands under the pack's name:
// what went otherwise than expected, "" when nothing did.
std::string Run(const Setting& s)
{
    ScratchDir dir;
    const Elsewhere elsewhere(dir.path() / "elsewhere");
    const fs::path packs = dir.path() / "packs";
    fs::create_directory(packs);
    const std::string path = PackPath(packs);
    const std::string file = PackFile(packs, s.suffix);
    if (!s.create) {
        if (ZandorPackClose(ZandorPackCreate(path.c_str(), 1)) != 1 || !fs::exists(path))
            return "no pack to open";
        fs::remove(file);
    }
    if (!elsewhere.Plant(s.stranger.kind, file))
        return "cannot plant";
    Reports reports;
    ZandorPack* pack = s.create ? ZandorPackCreate(path.c_str(), 1) : ZandorPackOpen(path.c_str(), nullptr);
    ZandorPackClose(pack);
    std::string wrong = elsewhere.Changed();
    switch (Expected(s)) {
    case Outcome::kMade:
        if (!pack)
            wrong += " not made or opened: " + (reports.lines.empty() ? std::string() : reports.lines.front());
        break;
    case Outcome::kRefusedNamingIt:
        if (pack)
            wrong += " not refused";
        else if (!reports.HasLine({file, KindWord(s.stranger.kind)}))
            wrong += " refused without naming it: " + (reports.lines.empty() ? std::string() : reports.lines.front());
        break;
    case Outcome::kAny: break;
    }
    return wrong;
}

void ExpectNothingFollowed(bool create)
{
    for (const char* suffix : kSuffixes) {
        for (const Stranger& stranger : kStrangers) {
            SCOPED_TRACE(std::string(stranger.what) + " at pack." + suffix);
            EXPECT_EQ(Run({create, suffix, stranger}), "");
        }
    }
}

TEST(PackNames, ACreateFollowsNothingThatStandsUnderThePacksNames)
{
    ExpectNothingFollowed(true);
}

TEST(PackNames, AnOpenFollowsNothingThatStandsUnderThePacksNames)
{
    ExpectNothingFollowed(false);
}

// The refusal's line on standard error, for an operator at a terminal or
// reading a redirected log: the pack's folder as the file system spells it,
// the store's own text in the user's character set.
TEST(PackNames, ARefusalReachesStandardErrorInTheUsersCharacterSetWithTheFolderIntact)
{
    using engine_testing::ScopedLocale;
    struct Case {
        const char* name;
        ScopedLocale::Settings settings;
        bool utf8;
    };
    const Case cases[] = {
        {"C", {}, false},
        {"Russian", {{"LANG", "ru_RU.UTF-8"}}, true},
        {"TurkishLettersRussianRest", {{"LANG", "ru_RU.UTF-8"}, {"LC_CTYPE", "tr_TR.UTF-8"}}, true},
        {"COverRussian", {{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "C"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedLocale locale(c.settings);
        ASSERT_TRUE(locale.active()) << locale.why();
        ScratchDir dir;
        const fs::path packs = dir.path() / "Пакеты «входящие»";
        fs::create_directory(packs);
        const std::string path = PackPath(packs);
        const std::string file = PackFile(packs, "$lk");
        fs::create_directory(file);

        testing::internal::CaptureStderr();
        ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
        const std::string written = testing::internal::GetCapturedStderr();
        ZandorPackClose(pack);
        EXPECT_EQ(pack, nullptr);

        if (c.utf8) {
            const std::string decoded = engine_testing::decodedAsUtf8(written);
            EXPECT_NE(decoded.find(file + ": под этим именем стоит не файл пакета, а папка"), std::string::npos)
                << written;
        } else {
            char refusal[1024];
            std::snprintf(refusal, sizeof refusal, messages::kNotAFile.c_str(), file.c_str(),
                          messages::kFolder.c_str());
            EXPECT_NE(written.find(refusal), std::string::npos) << written;
        }
    }
}

} // namespace
