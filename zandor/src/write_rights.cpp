/*
 * Decides from a file's owner, group and mode whether a given user could write it.
 * CouldHaveWritten settles root and the owner first, and only then asks the user database about
 * the group. The answer picks the one permission bit that counts, or both where the user is
 * unknown.
 */
#include "write_rights.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace zandor {

namespace {

enum class Membership { kMember, kNotMember, kUnknown };

bool ListsGroup(const struct passwd& entry, gid_t group)
{
    // getgrouplist says how many groups there are where the room is short.
    std::vector<gid_t> groups(16);
    int count = static_cast<int>(groups.size());
    // A short buffer grows to the reported count or to double its size, whichever is larger, so
    // each retry has more room. On success count is the number filled in, and the rest is trimmed.
    while (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
        groups.resize(std::max(static_cast<size_t>(count), groups.size() * 2));
        count = static_cast<int>(groups.size());
    }
    groups.resize(static_cast<size_t>(count));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

Membership MembershipOf(uid_t user, gid_t group)
{
    const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> text(hint > 0 ? static_cast<size_t>(hint) : 1024);
    struct passwd entry;
    struct passwd* found = nullptr;
    int error;
    // The strings in entry point into text, which must therefore stay alive and unresized while
    // ListsGroup uses the name.
    while ((error = ::getpwuid_r(user, &entry, text.data(), text.size(), &found)) == ERANGE)
        text.resize(text.size() * 2);
    // A database that cannot be asked names no group either.
    if (error != 0 || !found)
        return Membership::kUnknown;
    return ListsGroup(entry, group) ? Membership::kMember : Membership::kNotMember;
}

} // namespace

bool CouldHaveWritten(uid_t user, const struct stat& file)
{
    if (user == 0)
        return true;
    // The owner's bit alone decides: with mode 0466 the owner gets false although group and others
    // may write.
    if (user == file.st_uid)
        return (file.st_mode & S_IWUSR) != 0;
    const bool group = (file.st_mode & S_IWGRP) != 0;
    const bool others = (file.st_mode & S_IWOTH) != 0;
    // With mode 0664 a member gets true, while a non-member and an unknown user get false.
    switch (MembershipOf(user, file.st_gid)) {
    case Membership::kMember: return group;
    case Membership::kNotMember: return others;
    case Membership::kUnknown: break;
    }
    return group && others;
}

} // namespace zandor
