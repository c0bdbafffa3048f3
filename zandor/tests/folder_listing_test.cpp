// An open or a create of a pack lists the pack's folder once at most,
// however crowded the folder is and however many of the pack's names are
// missing as given, each of which is looked up without regard to case in
// that one listing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <common/cp1251_literal.h>
#include <zandor/zandor.h>

#include "folder_listings.h"
#include "value_pack.h"
#include "zandor_testing.h"

namespace {

namespace fs = std::filesystem;
using namespace zandor_testing;

constexpr int kOtherFiles = 300;
using namespace common::literals;
constexpr auto kCp1251Name = "Отчёт.zandor"_cp1251;
constexpr auto kCp1251Upper = "ОТЧЁТ.zandor"_cp1251;

void Touch(const fs::path& file)
{
    std::ofstream(file) << "x";
}

// A pack with one value, "kept", made and closed at `path`.
std::string MakeKept(const std::string& path)
{
    ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
    const bool written = pack && WriteOneValue(pack, "kept");
    ZandorPackClose(pack);
    return written ? "" : "no pack made";
}

std::string ValuesSaid(const std::string& path, const std::vector<std::string>& expected)
{
    const std::vector<std::string> values = ValuesAt(path);
    return values == expected ? "" : "read back as " + ValuesText(values);
}

struct Case {
    const char* what;
    // Sets the folder up, unwatched: "" when all went well.
    std::function<std::string(const fs::path& folder)> prepare;
    // The call watched: "" when it did what it should.
    std::function<std::string(const fs::path& folder)> call;
};

TEST(PackFolderListing, AnOpenOrACreateListsThePacksFolderOnceAtMost)
{
    auto nothing = [](const fs::path&) { return std::string(); };
    auto packAt = [](const char* name) { return [name](const fs::path& folder) { return MakeKept(folder / name); }; };
    const Case cases[] = {
        {"a create of a new pack", nothing,
         [](const fs::path& folder) {
             ZandorPack* pack = ZandorPackCreate((folder / "pack.zandor").c_str(), 1);
             ZandorPackClose(pack);
             return pack ? "" : "not created";
         }},
        {"a create that replaces a pack", packAt("pack.zandor"),
         [](const fs::path& folder) {
             ZandorPack* pack = ZandorPackCreate((folder / "pack.zandor").c_str(), 0);
             ZandorPackClose(pack);
             return pack ? "" : "not created";
         }},
        {"an open", packAt("pack.zandor"),
         [](const fs::path& folder) { return ValuesSaid(folder / "pack.zandor", {"kept"}); }},
        {"an open by the pack's name in other letter case", packAt("Pack.zandor"),
         [](const fs::path& folder) { return ValuesSaid(folder / "pACK.ZANDOR", {"kept"}); }},
        // Cyrillic letters fold in names of either encoding, as the standard
        // services fold them; the name is read one way or the other whole.
        {"an open by a UTF-8 Cyrillic name in other letter case", packAt("Отчёт.zandor"),
         [](const fs::path& folder) { return ValuesSaid(folder / "ОТЧЁТ.zandor", {"kept"}); }},
        {"an open by a Windows-1251 Cyrillic name in other letter case", packAt(kCp1251Name.c_str()),
         [](const fs::path& folder) { return ValuesSaid(folder / kCp1251Upper.c_str(), {"kept"}); }},
        // A folder made on Windows and unpacked here spells the pack's names
        // in UTF-8, as the standard services find them.
        {"an open by the Windows-1251 name of a pack spelled in UTF-8", packAt("Отчёт.zandor"),
         [](const fs::path& folder) { return ValuesSaid(folder / kCp1251Upper.c_str(), {"kept"}); }},
        // The journal bears the main file's name, which the writer gave.
        {"an open that undoes a killed writer's commit, by a name in other letter case",
         [](const fs::path& folder) {
             const std::string made = MakeKept(folder / "Pack.zandor");
             if (!made.empty())
                 return made;
             return KilledWriting(folder / "Pack.zandor") ? std::string() : "the writer was not killed";
         },
         [](const fs::path& folder) {
             const std::string said = ValuesSaid(folder / "PACK.zandor", {"kept"});
             return !said.empty() ? said : fs::exists(folder / "Pack.$jn") ? "the journal is left" : std::string();
         }},
        {"an open that makes missing files again and clears a killed rebuild's file",
         [](const fs::path& folder) {
             const std::string made = MakeKept(folder / "pack.zandor");
             for (const char* file : {"pack.$00", "pack.$11", "pack.$12"})
                 fs::remove(folder / file);
             Touch(folder / "pack.$11.tmp77-0");
             return made;
         },
         [](const fs::path& folder) {
             const std::string said = ValuesSaid(folder / "pack.zandor", {"kept"});
             if (!said.empty())
                 return said;
             if (fs::exists(folder / "pack.$11.tmp77-0"))
                 return std::string("the killed rebuild's file is left");
             const bool made = fs::exists(folder / "pack.$00") && fs::exists(folder / "pack.$12");
             return made ? std::string() : "a file is not made";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        for (int n = 0; n < kOtherFiles; ++n)
            Touch(dir.path() / ("other-" + std::to_string(n) + ".dat"));
        ASSERT_EQ(c.prepare(dir.path()), "");
        FolderListings listings(dir.path());
        // The watch sees a listing, as the standard library takes one.
        ASSERT_EQ((fs::directory_iterator(dir.path()), listings.Take()), 1);
        EXPECT_EQ(c.call(dir.path()), "");
        EXPECT_LE(listings.Take(), 1);
    }
}

} // namespace
