/*
 * Builds a pack folder and pack files with chosen owners, groups and modes, then reports how an
 * open by a given user ends. A test first picks its users from the system's user database, makes
 * the folder, makes the pack in it, and then opens the pack under different credentials. The
 * makers return an empty string for success and a short message for failure, so the first step
 * that goes wrong can be shown by the test.
 */
#include "shared_packs.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <zandor/zandor.h>

#include "value_pack.h"
#include "zandor_testing.h"

namespace zandor_testing {

namespace {

std::vector<gid_t> GroupsOf(const passwd& entry)
{
    // With room for zero groups the first call just stores the number needed in `count`; the
    // second call fills a vector of that size.
    int count = 0;
    ::getgrouplist(entry.pw_name, entry.pw_gid, nullptr, &count);
    std::vector<gid_t> groups(static_cast<size_t>(count));
    ::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count);
    return groups;
}

bool InGroup(const Credentials& user, gid_t group)
{
    return std::find(user.groups.begin(), user.groups.end(), group) != user.groups.end();
}

// Gives the pack's files their owner, group and modes.
std::string ShareThePack(const std::filesystem::path& packs, mode_t mainMode, gid_t group)
{
    for (const auto& [name, bytes] : FolderFiles(packs)) {
        const std::string file = (packs / name).string();
        // The main file alone gets the mode under test, so an open's result can be tied to that
        // one file.
        const mode_t mode = file == PackFile(packs, "zandor") ? mainMode : 0664;
        if (::chown(file.c_str(), kOwner, group) != 0 || ::chmod(file.c_str(), mode) != 0)
            return "cannot share " + name;
    }
    return "";
}

} // namespace

// Stops at the first fit. The ids are copied into `found`, so the result stays valid after the
// database is closed.
std::optional<Credentials> DatabaseUser(const std::function<bool(const Credentials&)>& fits)
{
    std::optional<Credentials> found;
    ::setpwent();
    while (const passwd* entry = ::getpwent()) {
        Credentials user{entry->pw_uid, entry->pw_gid, GroupsOf(*entry)};
        if (fits(user)) {
            found = user;
            break;
        }
    }
    ::endpwent();
    return found;
}

bool Known(uid_t user)
{
    return ::getpwuid(user) != nullptr;
}

DatabaseUsers::DatabaseUsers()
{
    member = DatabaseUser([](const Credentials& user) {
        return user.uid != 0 && user.uid != kOwner && user.gid != 0 && user.gid != kOwner;
    });
    // The outsider is defined by the member's group, so without a member there is nothing to
    // search for and `Found` stays false.
    if (member)
        outsider = DatabaseUser([&](const Credentials& user) {
            return user.uid != 0 && user.uid != kOwner && !InGroup(user, member->gid);
        });
}

Credentials Owner(gid_t group)
{
    return {kOwner, kOwner, {group}};
}

std::string MakeSharedFolder(const std::filesystem::path& packs, mode_t mode, gid_t group)
{
    // The mode is set last, by chmod, because the umask would cut bits from a mode given to mkdir.
    if (::chmod(packs.parent_path().c_str(), 0711) != 0 || ::mkdir(packs.c_str(), 0700) != 0 ||
        ::chown(packs.c_str(), kFolderOwner, group) != 0 || ::chmod(packs.c_str(), mode) != 0)
        return "no folder";
    return "";
}

std::string MakeSharedPack(const std::filesystem::path& packs, mode_t mainMode, gid_t group)
{
    const std::string path = PackPath(packs);
    const std::string made = AsUser(Owner(group), [&]() -> std::string {
        ZandorPack* pack = ZandorPackCreate(path.c_str(), 1);
        const bool written = pack && WriteOneValue(pack, "kept");
        ZandorPackClose(pack);
        return written ? "" : "no pack";
    });
    // The files are created by the owner first and shared afterwards; a failed create skips the
    // sharing and returns its own message.
    return made.empty() ? ShareThePack(packs, mainMode, group) : made;
}

std::string OpenedAs(const Credentials& who, const std::string& path)
{
    return AsUser(who, [&]() -> std::string {
        Reports reports;
        ZandorPack* pack = ZandorPackOpen(path.c_str(), nullptr);
        if (!pack)
            return reports.lines.empty() ? "refused without a line" : reports.lines.front();
        const std::string values = ValuesText(ValuesOf(pack));
        ZandorPackClose(pack);
        return "opened, holding " + values;
    });
}

} // namespace zandor_testing
